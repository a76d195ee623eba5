#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang) and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

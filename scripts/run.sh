#!/usr/bin/env bash
# Builds the calculator and starts it in a window. Arguments go to the program (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target calc
exec ./build/bin/calc "$@"

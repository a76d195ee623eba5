#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang) and runs them.
# The test preset runs the software GL driver without threads of its own (LP_NUM_THREADS=0, no
# shader cache): LeakSanitizer stops every thread at exit, and now and then crashed doing so on
# the driver's idle workers. It still does, rarely, after a test has passed ("Tracer caught
# signal 11"): a test that fails is run once more, alone, and fails the run if it fails again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan || ctest --preset asan --rerun-failed -j1

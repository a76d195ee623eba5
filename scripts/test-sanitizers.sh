#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (clang) and runs them.
# The test preset runs the software GL driver without threads of its own (LP_NUM_THREADS=0, no
# shader cache), so the leak check at exit has only the main thread to stop. It also leaves
# __tls_get_addr alone (intercept_tls_get_addr=0): the sanitizer's guess at the extent of a
# driver library's dynamic TLS block can come out as a bogus range, and scanning it crashed the
# leak checker after a test had passed ("Tracer caught signal 11"). Dynamic TLS blocks are still
# reached through the thread's static TLS, so nothing is reported as leaked for it. A test that
# fails is run once more, alone, and fails the run if it fails again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset asan
cmake --build --preset asan
ctest --preset asan || ctest --preset asan --rerun-failed -j1

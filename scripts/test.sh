#!/usr/bin/env bash
# Builds everything and runs every test, the web app's browser tests included.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default
./scripts/web.sh --no-serve
node web/tests/browser-tests.mjs build-web/site

#!/usr/bin/env bash
# Builds the program and runs it. Arguments go to the program; without any, a short demo.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target calc-cli
if [ $# -eq 0 ]; then
    set -- keys '12.5*4+10%='
fi
exec ./build/bin/calc-cli "$@"

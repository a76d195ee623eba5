#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build for a while: fuzz.sh [SECONDS_EACH]
# The calculator's key fuzzer always gets at least 30 s. The glTF fuzzer runs under a tight
# malloc limit, so a small file that expands to huge allocations is reported as a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
default_seconds=${1:-20}
./scripts/deps.sh
cmake --preset asan >/dev/null
cmake --build --preset asan --target fuzzers
shopt -s nullglob
status=0
for f in build-asan/bin/fuzz_*; do
    name=$(basename "$f")
    seconds=$default_seconds
    if [ "$name" = fuzz_calculator_keys ] && [ "$seconds" -lt 30 ]; then seconds=30; fi
    corpus="build-asan/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds="tests/fuzz/seeds/${name#fuzz_}"
    dirs=("$corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    limits=(-rss_limit_mb=2048)
    if [ "$name" = fuzz_gltf ]; then limits=(-rss_limit_mb=1536 -malloc_limit_mb=256); fi
    echo "== $name for ${seconds}s"
    if ! "$f" -max_total_time="$seconds" -timeout=10 "${limits[@]}" -print_final_stats=1 \
        -artifact_prefix="build-asan/$name-" "${dirs[@]}"; then
        status=1
    fi
done
exit $status

#!/usr/bin/env bash
# Soak run: many mixed keys through the headless calculator while its resident memory is sampled.
#   soak.sh [KEYS] [SEED]     (defaults: 20000 keys, seed 1)
# Prints the resident memory at start-up, after warm-up (the first tenth of the keys) and at the
# end, its peak and its growth after warm-up, and the number of error lines the app logged.
# Figures only: nothing here passes or fails.
set -euo pipefail
cd "$(dirname "$0")/.."
keys=${1:-20000}
seed=${2:-1}
program=build/bin/calc
[ -x "$program" ] || { echo "soak: build $program first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"

# A returning user (no intro), then the keys: digits, operators, equals, delete, clear, percent,
# sign, each followed by one frame; a marker line after warm-up and at the end.
awk -v n="$keys" -v seed="$seed" 'BEGIN {
    srand(seed)
    print "wait 3"
    split("0 1 2 3 4 5 6 7 8 9", digits, " ")
    for (i = 1; i <= n; i++) {
        r = rand()
        if (r < 0.50)      printf "type %s\n", digits[int(rand() * 10) + 1]
        else if (r < 0.62) printf "type %s\n", substr("+-*/", int(rand() * 4) + 1, 1)
        else if (r < 0.72) print "type ="
        else if (r < 0.80) print "key Backspace"
        else if (r < 0.84) print "key Escape"
        else if (r < 0.91) print "type %"
        else               print "key - option"
        print "wait 0.017"
    }
    print "wait 1"
    print "quit"
}' > "$work/script.txt"

# The app record of a returning user, so the run starts in normal use.
printf '%s' '{"currentThemeId":"graphite","isFirstRun":false,"playSoundAndMusic":true,'\
'"sessionCount":3,"tutorial":{"hasEditedNumber":true}}' > "$work/record.json"
CALC_CONFIG_DIR="$work/config" build/bin/calc-cli defaults write calculator-appstate \
    --data-file "$work/record.json" >/dev/null

start=$(date +%s.%N)
CALC_CONFIG_DIR="$work/config" CALC_LOG_LEVEL=notice "$program" --headless \
    --script "$work/script.txt" --size 320x568 --scale 1 2> "$work/stderr.txt" > /dev/null &
pid=$!
: > "$work/rss.txt"
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(date +%s.%N) $rss" >> "$work/rss.txt"
    sleep 0.2
done
status=0
wait "$pid" || status=$?
end=$(date +%s.%N)

errors=$(grep -c 'error' "$work/stderr.txt" || true)
awk -v keys="$keys" -v status="$status" -v errors="$errors" -v seconds="$(echo "$end - $start" | bc)" '
    { t[NR] = $1; r[NR] = $2; if ($2 > peak) peak = $2 }
    END {
        if (NR == 0) { print "soak: no samples"; exit 1 }
        warm = int(NR / 10) + 1
        printf "keys=%d exit=%d seconds=%.1f samples=%d\n", keys, status, seconds, NR
        printf "rss_start_mb=%.1f rss_after_warmup_mb=%.1f rss_end_mb=%.1f rss_peak_mb=%.1f\n",
            r[1] / 1024, r[warm] / 1024, r[NR] / 1024, peak / 1024
        printf "growth_after_warmup_mb=%.1f error_lines=%d\n", (r[NR] - r[warm]) / 1024, errors
    }' "$work/rss.txt"

#!/usr/bin/env bash
# The app's own figures, each the median of several runs:
#   - typing in calc-preview (headless, 390x844 points at scale 2, a key every 100 ms for 10 s);
#   - typing in calc (headless, graphite, a key every 50 ms for 20 s), with peak resident memory;
#   - typing in calc on each of the eleven themes (headless, 390x844 at scale 2, a key every
#     50 ms for 8 s), and the animated frames of a launch (its first 1.5 s);
#   - the settings sheet scrolled up and down (headless, 390x844 at scale 2);
#   - start-up of calc, headless and (when xvfb-run is there) in a window: the
#     `startup: first_frame_ms=X keypad_ready_ms=Y` line of a second launch;
#   - idling in a window (when xvfb-run is there): the processor time calc takes, as a share of
#     one core, over IDLE_SECONDS (default 60) left alone after its launch has settled; the
#     idle animation 20 s in falls inside it;
#   - against GNOME Calculator on one Xvfb display, both measured the same way from outside:
#     the time from process start until its window is mapped, and its peak resident memory two
#     seconds after that; the ratios calc / GNOME Calculator are printed (installs the peer and
#     xdotool when run as root and they are missing);
#   - what a key costs as the expression grows (typing_bench at 10, 500 and 2,500 terms);
#   - with CLEAN_BUILD=1, the time of a clean build with every test (the README's test command).
# Usage: scripts/bench-app.sh [RUNS] (default 5). BUILD=folder measures another build's programs
# (default build); CORES=0,1 runs every program on those processors only, with as many
# rasteriser threads (a machine of that size); THEMES="graphite opal" picks the themes;
# IDLE_SECONDS sets the idling time; CLEAN_BUILD=1 adds the clean build.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
build=${BUILD:-build}
if [[ -z ${BUILD:-} ]]; then
    cmake --build --preset default --target calc calc-preview calc-cli typing_bench >/dev/null
fi
bin="$build/bin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
if [[ -n ${CORES:-} ]]; then
    pin=(taskset -c "$CORES")
    LP_NUM_THREADS=$(awk -F, '{ n = 0; for (i = 1; i <= NF; ++i) { split($i, r, "-"); n += (r[2] == "" ? 1 : r[2] - r[1] + 1) } print n }' <<< "$CORES")
    export LP_NUM_THREADS
    echo "bench: on processors $CORES, $LP_NUM_THREADS rasteriser threads"
fi

# A script typing `count` keys `interval` seconds apart (each key takes one frame of 1/60 s).
typing() {
    local interval=$1 count=$2 keys="1234567890+-*/"
    local wait
    wait=$(awk -v i="$interval" 'BEGIN { printf "%.4f", i - 1 / 60 }')
    echo "wait 1"
    for ((k = 0; k < count; ++k)); do
        echo "type ${keys:k % ${#keys}:1}"
        echo "wait $wait"
        # Keep the number short enough to stay on screen: clear every 12 keys.
        if ((k % 12 == 11)); then echo "key Escape"; fi
    done
    echo "quit"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

# A settings folder past its first run, so launches go through the short launch path.
config="$work/config"
mkdir -p "$config"
printf 'wait 1\ntap 195 777\nwait 1\ntap 195 400\nwait 13\nquit\n' > "$work/first.txt"
CALC_CONFIG_DIR="$config" "$bin"/calc --headless --script "$work/first.txt" 2>/dev/null

typing 0.1 100 > "$work/type100.txt"
typing 0.05 400 > "$work/type50.txt"

report_typing() {
    local label=$1
    shift
    : > "$work/stats"
    for ((r = 0; r < runs; ++r)); do
        /usr/bin/time -f "maxrss_kb=%M" -o "$work/rss" "${pin[@]}" "$@" 2>/dev/null | grep frame_stats \
            | tr '\n' ' ' >> "$work/stats"
        cat "$work/rss" >> "$work/stats"
    done
    printf '%s: median_ms=%s p95_ms=%s peak_rss_mib=%s (medians of %d runs)\n' "$label" \
        "$(field median_ms < "$work/stats" | median)" "$(field p95_ms < "$work/stats" | median)" \
        "$(field maxrss_kb < "$work/stats" | median | awk '{ printf "%.1f", $1 / 1024 }')" "$runs"
}

report_typing "calc-preview typing 100 ms" env CALC_CONFIG_DIR="$config" \
    "$bin"/calc-preview --theme graphite --headless --size 390x844 --scale 2 --frame-stats \
    --script "$work/type100.txt"
report_typing "calc typing 50 ms" env CALC_CONFIG_DIR="$config" \
    "$bin"/calc --headless --size 390x844 --scale 2 --frame-stats --script "$work/type50.txt"
typing_peak_kb=$(field maxrss_kb < "$work/stats" | median)

# Each theme worn by a returning user: typing, then a launch's animated frames alone.
themed() {
    local theme=$1
    mkdir -p "$work/theme-$theme"
    printf '{"currentThemeId":"%s","isFirstRun":false,"playSoundAndMusic":true,"sessionCount":3,"tutorial":{"hasEditedNumber":true}}' \
        "$theme" > "$work/record.json"
    CALC_CONFIG_DIR="$work/theme-$theme" "$bin"/calc-cli defaults write calculator-appstate \
        --data-file "$work/record.json" >/dev/null
}
typing 0.05 160 > "$work/type8.txt"
printf 'wait 1.5\nquit\n' > "$work/launch-frames.txt"
for theme in ${THEMES:-graphite tuffet tinlark karat monster cedar normal chroma opal depth wireframe}; do
    themed "$theme"
    report_typing "typing $theme" env CALC_CONFIG_DIR="$work/theme-$theme" \
        "$bin"/calc --headless --size 390x844 --scale 2 --frame-stats --script "$work/type8.txt"
    report_typing "launch frames $theme" env CALC_CONFIG_DIR="$work/theme-$theme" \
        "$bin"/calc --headless --size 390x844 --scale 2 --frame-stats \
        --script "$work/launch-frames.txt"
done

# The settings sheet opened and its page dragged up and down.
{
    printf 'wait 1\ntap-label Menu\nwait 1\n'
    for ((k = 0; k < 12; ++k)); do
        printf 'drag 195 700 195 300 0.5\nwait 0.3\ndrag 195 300 195 700 0.5\nwait 0.3\n'
    done
    printf 'quit\n'
} > "$work/sheet.txt"
report_typing "settings sheet scrolled" env CALC_CONFIG_DIR="$config" \
    "$bin"/calc --headless --size 390x844 --scale 2 --frame-stats --script "$work/sheet.txt"

printf 'wait 1\nquit\n' > "$work/launch.txt"
report_startup() {
    local label=$1
    shift
    : > "$work/startup"
    for ((r = 0; r < runs; ++r)); do
        CALC_STARTUP_REPORT=1 CALC_CONFIG_DIR="$config" "${pin[@]}" "$@" 2>&1 | grep '^startup:' \
            >> "$work/startup" || true
    done
    printf '%s: first_frame_ms=%s keypad_ready_ms=%s (medians of %d runs)\n' "$label" \
        "$(field first_frame_ms < "$work/startup" | median)" \
        "$(field keypad_ready_ms < "$work/startup" | median)" "$(wc -l < "$work/startup")"
}
report_startup "calc start-up, headless" "$bin"/calc --headless --script "$work/launch.txt"
if command -v xvfb-run >/dev/null; then
    # The window app runs until it is closed; a second is enough for both figures.
    report_startup "calc start-up, window" xvfb-run -a -s "-screen 0 1024x1024x24" \
        timeout -s INT 3 "$bin"/calc
fi

# Processor time of a process so far, in clock ticks (utime + stime of /proc/PID/stat; the
# fields after the command name, which may hold spaces).
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

if command -v xvfb-run >/dev/null; then
    idle_seconds=${IDLE_SECONDS:-60}
    settle=5
    : > "$work/idle"
    for ((r = 0; r < runs; ++r)); do
        rm -f "$work/pid"
        "${pin[@]}" xvfb-run -a -s "-screen 0 1024x1024x24" sh -c \
            'echo $$ > "$0"; exec env CALC_CONFIG_DIR="$1" "$3" --quit-after "$2"' \
            "$work/pid" "$config" "$((settle + idle_seconds + 2))" "$bin/calc" >/dev/null 2>&1 &
        runner=$!
        sleep "$settle"
        pid=$(cat "$work/pid" 2>/dev/null || true)
        if [[ -z "$pid" || ! -e "/proc/$pid/stat" ]]; then
            wait "$runner" || true
            continue
        fi
        start=$(cpu_ticks "$pid")
        sleep "$idle_seconds"
        end=$(cpu_ticks "$pid")
        wait "$runner" || true
        awk -v t=$((end - start)) -v hz="$(getconf CLK_TCK)" -v s="$idle_seconds" \
            'BEGIN { printf "%.2f\n", 100 * t / hz / s }' >> "$work/idle"
    done
    printf 'calc idle in a window: cpu_percent=%s over %d s after launch (median of %d runs)\n' \
        "$(median < "$work/idle")" "$idle_seconds" "$(wc -l < "$work/idle")"
fi

if [[ $EUID -eq 0 ]] && ! command -v gnome-calculator >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q gnome-calculator xdotool >/dev/null || true
fi
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
    command -v gnome-calculator >/dev/null; then
    display=:$((90 + RANDOM % 9))
    Xvfb "$display" -screen 0 1024x1024x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    # Milliseconds from launch until a window of the process is mapped, then its peak resident
    # memory in KiB two seconds later: "ms kib".
    window_figures() {
        local start pid tries=0 shown
        start=$(date +%s%N)
        DISPLAY=$display "${pin[@]}" "$@" >/dev/null 2>&1 &
        pid=$!
        until DISPLAY=$display xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
            sleep 0.002
            if ((++tries > 5000)) || ! kill -0 "$pid" 2>/dev/null; then break; fi
        done
        shown=$((($(date +%s%N) - start) / 1000000))
        sleep 2
        printf '%s %s\n' "$shown" "$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null)"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    }
    : > "$work/ours"
    : > "$work/peer"
    for ((r = 0; r < runs; ++r)); do
        window_figures env CALC_CONFIG_DIR="$config" "$bin"/calc >> "$work/ours"
        window_figures gnome-calculator >> "$work/peer"
    done
    kill "$xvfb" 2>/dev/null || true
    ours_ms=$(awk '{ print $1 }' "$work/ours" | median)
    peer_ms=$(awk '{ print $1 }' "$work/peer" | median)
    ours_kib=$(awk '{ print $2 }' "$work/ours" | median)
    peer_kib=$(awk '{ print $2 }' "$work/peer" | median)
    printf 'window shown: calc_ms=%s gnome_calculator_ms=%s ratio=%s (medians of %d runs)\n' \
        "$ours_ms" "$peer_ms" "$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.2f", a / b }')" "$runs"
    printf 'resident memory 2 s after: calc_mib=%s gnome_calculator_mib=%s ratio=%s\n' \
        "$(awk -v a="$ours_kib" 'BEGIN { printf "%.1f", a / 1024 }')" \
        "$(awk -v a="$peer_kib" 'BEGIN { printf "%.1f", a / 1024 }')" \
        "$(awk -v a="$ours_kib" -v b="$peer_kib" 'BEGIN { printf "%.2f", a / b }')"
    printf 'typing peak against the peer: calc_typing_peak_mib=%s gnome_calculator_mib=%s ratio=%s\n' \
        "$(awk -v a="$typing_peak_kb" 'BEGIN { printf "%.1f", a / 1024 }')" \
        "$(awk -v a="$peer_kib" 'BEGIN { printf "%.1f", a / 1024 }')" \
        "$(awk -v a="$typing_peak_kb" -v b="$peer_kib" 'BEGIN { printf "%.2f", a / b }')"
fi

# What a key costs at 10, 500 and 2,500 terms.
if [[ -x "$bin/typing_bench" ]]; then
    "${pin[@]}" "$bin"/typing_bench 2>/dev/null | grep '^typing_bench:' || true
fi

# A clean build of everything with every test, as the README's test command runs it, in a copy of
# the committed tree with the compiler cache off (CLEAN_BUILD=1; a single run, as it takes
# minutes); the test suite's own time is printed beside it.
if [[ -n ${CLEAN_BUILD:-} ]]; then
    git clone -q . "$work/clean"
    start=$(date +%s)
    if (cd "$work/clean" && CCACHE_DISABLE=1 "${pin[@]}" ./scripts/test.sh) > "$work/clean.log" 2>&1; then
        printf 'clean build and all tests: seconds=%d suite_seconds=%s\n' "$(($(date +%s) - start))" \
            "$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec.*/\1/p' "$work/clean.log" | head -1)"
    else
        echo "clean build and all tests: failed"
        tail -20 "$work/clean.log"
    fi
fi

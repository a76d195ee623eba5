#!/usr/bin/env bash
# Renders every theme's calculator screen showing "1,234.5" (calc-preview, headless, full render
# quality) into docs/screenshots/, and the contact sheet docs/themes.png of all of them.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target calc-preview calc-cli
themes=(graphite tuffet opal chroma tinlark monster karat cedar depth normal wireframe)
mkdir -p docs/screenshots
script=$(mktemp)
trap 'rm -f "$script"' EXIT
shots=()
for theme in "${themes[@]}"; do
    shot="docs/screenshots/$theme.png"
    printf 'wait 2\ntype 1234.5\nwait 2\nscreenshot %s\n' "$shot" > "$script"
    CALC_RENDER_QUALITY=full CALC_LOCALE=en_US ./build/bin/calc-preview --theme "$theme" \
        --headless --scale 2 --script "$script" 2>/dev/null
    shots+=("$shot")
done
./build/bin/calc-cli montage docs/themes.png "${shots[@]}" --columns 6 --cell 195x422

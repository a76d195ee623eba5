#!/usr/bin/env bash
# Renders every theme's calculator screen showing "1,234.5" (calc-preview, headless, full render
# quality) upright into docs/screenshots/ and in a wide window into docs/screenshots/wide/, the
# contact sheets docs/themes.png and docs/themes-wide.png of all of them, and the settings sheet.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target calc calc-preview calc-cli
themes=(graphite tuffet opal chroma tinlark monster karat cedar depth normal wireframe)
mkdir -p docs/screenshots/wide
script=$(mktemp)
trap 'rm -f "$script"' EXIT
shots=()
wide=()
for theme in "${themes[@]}"; do
    shot="docs/screenshots/$theme.png"
    printf 'wait 2\ntype 1234.5\nwait 2\nscreenshot %s\n' "$shot" > "$script"
    CALC_RENDER_QUALITY=full CALC_LOCALE=en_US ./build/bin/calc-preview --theme "$theme" \
        --headless --scale 2 --script "$script" 2>/dev/null
    shots+=("$shot")
    shot="docs/screenshots/wide/$theme.png"
    printf 'wait 2\ntype 1234.5\nwait 2\nscreenshot %s\n' "$shot" > "$script"
    CALC_RENDER_QUALITY=full CALC_LOCALE=en_US ./build/bin/calc-preview --theme "$theme" \
        --headless --size 844x390 --scale 2 --script "$script" 2>/dev/null
    wide+=("$shot")
done
./build/bin/calc-cli montage docs/themes.png "${shots[@]}" --columns 6 --cell 195x422
./build/bin/calc-cli montage docs/themes-wide.png "${wide[@]}" --columns 4 --cell 422x195

# The settings sheet and the skin browser, as a returning user sees them.
config=$(mktemp -d)
record=$(mktemp)
trap 'rm -rf "$script" "$config" "$record"' EXIT
printf '{"currentThemeId":"graphite","isFirstRun":false,"playSoundAndMusic":true,"sessionCount":3,"tutorial":{"hasEditedNumber":true}}' > "$record"
CALC_CONFIG_DIR=$config ./build/bin/calc-cli defaults write calculator-appstate --data-file "$record"
printf 'wait 1.5\ntap-label Menu\nwait 1\nscreenshot %s\nquit\n' docs/screenshots/settings.png > "$script"
CALC_RENDER_QUALITY=full CALC_LOCALE=en_US CALC_CONFIG_DIR=$config ./build/bin/calc --headless \
    --scale 2 --script "$script" 2>/dev/null

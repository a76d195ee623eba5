#!/usr/bin/env bash
# Installs the build into DESTDIR and checks the result as a user would meet it:
#   install-check.sh BUILD_DIR DESTDIR PREFIX APP_ID
# The installed programs run with an environment of their own (no CALC_RESOURCES_DIR), so they
# must find their bundle and modules from where they are installed.
set -euo pipefail
build=$1 destdir=$2 prefix=$3 app_id=$4
root=$destdir$prefix
work=$destdir.work
fail() { echo "install check: $*" >&2; exit 1; }

rm -rf "$destdir" "$work"
mkdir -p "$work/config"
# Stripped, as the package installs them: what is left of the build folder's path would be
# compiled in.
DESTDIR=$destdir cmake --install "$build" --strip >/dev/null

# Nothing of the build: the programs must work from the install alone.
if grep -rlF "$build" "$root"; then fail "files above name the build folder $build"; fi

# A plain environment: no variable of the build or of the test runner.
run() {
    env -i HOME="$work" PATH=/usr/bin:/bin CALC_CONFIG_DIR="$work/config" CALC_LOCALE=en_US "$@"
}

# calc-cli and the bundle it finds.
out=$(run "$root/bin/calc-cli" keys 12+3=) || fail "calc-cli keys failed: $out"
[[ $out == *'"result":"15"'* ]] || fail "calc-cli keys 12+3= printed: $out"
run "$root/bin/calc-cli" bundle-check >"$work/bundle-check.txt" 2>&1 ||
    fail "the installed bundle is incomplete: $(tail -n 20 "$work/bundle-check.txt")"

# calc: its version from the installed bundle, the same as the AppStream file's latest release.
version_line=$(run "$root/bin/calc" --version) || fail "calc --version failed"
metainfo=$root/share/metainfo/$app_id.metainfo.xml
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)
[[ $version_line == "calc $release "* ]] ||
    fail "calc --version says '$version_line', the AppStream file's latest release is $release"
run "$root/bin/calc" --help | grep -q -- '--headless' || fail "calc --help lacks the options"

# The app headless, first run: the intro video needs the FFmpeg module from the install.
headless() {
    local script=$1 log=$2
    printf '%b' "$script" >"$work/script"
    run "$root/bin/calc" --headless --script "$work/script" >"$log" 2>&1 ||
        fail "calc --headless failed: $(tail -n 20 "$log")"
    # Anything it cannot find (the intro video's module, a theme, a sound) is logged as an error.
    if grep -F '] error: ' "$log"; then fail "calc --headless logged errors"; fi
}
state() { run "$root/bin/calc-cli" json5 "$work/$1"; }
headless 'wait 1\nstate '"$work"'/intro.json\nquit\n' "$work/first.log"
[[ $(state intro.json) == *'"state":"FirstRunState"'* ]] ||
    fail "the first run is not playing its intro: $(state intro.json)"
# The next start goes straight to the calculator.
headless 'wait 1.5\ntype 12+3=\nwait 1\nstate '"$work"'/result.json\nquit\n' "$work/second.log"
[[ $(state result.json) == *'"row":"15"'* ]] ||
    fail "the calculator did not show 15: $(state result.json)"

# The desktop entry and the AppStream file, by the distribution's validators.
desktop=$root/share/applications/$app_id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $metainfo"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream file does not launch $app_id.desktop"

# The entry's keys point at installed things: its program, its icon in every size (a PNG of
# that size), and the window class calc sets (the bundle identifier).
entry() { grep -m 1 "^$1=" "$desktop" | cut -d= -f2-; }
[[ -x $root/bin/$(entry Exec | cut -d' ' -f1) ]] || fail "Exec=$(entry Exec) is not installed"
icon=$(entry Icon)
for size in 16 24 32 48 64 128 256 512; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ -f $png ]] || fail "Icon=$icon has no ${size}x${size} picture ($png)"
    read -r -a header <<<"$(od -An -tu1 -N24 -w24 "$png")"
    [[ ${header[1]}${header[2]}${header[3]} == 807871 ]] || fail "$png is not a PNG"
    width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
    height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
    [[ $width == "$size" && $height == "$size" ]] || fail "$png is ${width}x$height"
done
bundle_id=$(grep -o '"CFBundleIdentifier": *"[^"]*"' "$root/share/$app_id/Info.json" | cut -d'"' -f4)
[[ $(entry StartupWMClass) == "$bundle_id" ]] ||
    fail "StartupWMClass=$(entry StartupWMClass), the window's class is $bundle_id"

# The manual pages: calc's renders without warnings, calc-cli's points to it.
man_dir=$root/share/man/man1
warnings=$(zcat "$man_dir/calc.1.gz" | groff -man -ww -z 2>&1)
[[ -z $warnings ]] || fail "calc.1: $warnings"
[[ $(zcat "$man_dir/calc-cli.1.gz") == ".so man1/calc.1" ]] || fail "calc-cli.1 does not lead to calc.1"

rm -rf "$destdir" "$work"
echo "install check: ok"

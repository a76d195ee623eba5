#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Quick when they are already there.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ clang libclang-rt-14-dev pkg-config
    libicu-dev nlohmann-json3-dev libglm-dev libtinygltf-dev
    fonts-bebas-neue fonts-league-spartan fonts-inter fonts-jetbrains-mono fonts-dejavu-core
    # Chinese, Japanese and Korean text: Noto Sans CJK, cut to the string tables by fontTools
    fonts-noto-cjk python3-fonttools
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libstb-dev
    libopenal-dev
    libfreetype-dev libglu1-mesa-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
    libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
    libglfw3-dev
    # tests only: the window host under a virtual X server
    xvfb xauth
    # the install test's validators of the desktop entry, the AppStream file and the manual
    desktop-file-utils appstream groff-base
    # the Debian package: dpkg-shlibdeps, and file to find the programs it looks at
    dpkg-dev file
)

# The web build (scripts/web.sh): Emscripten with its JavaScript parser, and Chromium for
# the browser tests. Node.js and npm come with Debian's nodejs and npm unless already there.
if [ "${1:-}" = "--web" ]; then
    packages+=(emscripten node-acorn chromium)
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

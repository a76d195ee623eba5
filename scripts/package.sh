#!/usr/bin/env bash
# Builds what the install holds and makes the Debian package of it:
# build/package/calc_VERSION-BUILD_ARCH.deb (install it with `apt-get install ./FILE.deb`).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target installable
# The bundle goes in whole, as the build left it: refuse to package one that lacks something.
./build/bin/calc-cli bundle-check
# One package in the folder: the one CI installs.
rm -f build/package/*.deb
(cd build && cpack --config CPackConfig.cmake >/dev/null)
ls build/package/*.deb

#!/usr/bin/env bash
# Builds the web app (WebAssembly, Emscripten) into build-web/site and serves it on
# http://127.0.0.1:8080/ (PORT changes the port). With --no-serve it only builds.
# The bundle and the icons come from the native generators, so the native build's generators
# run first. Any static file server can serve build-web/site; see the README.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
for arg in "$@"; do
    case "$arg" in
        --no-serve) serve=0 ;;
        *) echo "usage: scripts/web.sh [--no-serve]" >&2; exit 2 ;;
    esac
done
./scripts/deps.sh --web
# Debian's Emscripten finds its JavaScript modules (acorn) there.
export NODE_PATH=/usr/share/nodejs

cmake --preset default >/dev/null
cmake --build --preset default --target web_inputs
cmake --preset web >/dev/null
cmake --build --preset web
# The browser tests' driver, at the version and digests of its lock file.
if [ ! -d web/tests/node_modules/playwright-core ]; then
    (cd web/tests && npm ci --no-audit --no-fund --ignore-scripts)
fi
[ "$serve" = 1 ] || exit 0
exec node web/tests/server.mjs build-web/site "${PORT:-8080}"

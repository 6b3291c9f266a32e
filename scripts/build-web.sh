#!/usr/bin/env bash
# Builds the browser version into build/web: the game in build/web/site, the glue smoke
# program in build/web/smoke. Extra arguments go to the build step (for example --target).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if ! command -v emcc >/dev/null 2>&1; then
  echo "build-web: emcc not found; install Debian's emscripten (bash scripts/setup.sh)" >&2
  exit 77
fi

# emcc's JS tools need Node modules from Debian's folder.
export NODE_PATH=/usr/share/nodejs

if [ ! -f build/web/CMakeCache.txt ]; then
  generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  cmake --preset web "${generator[@]}" >/dev/null
else
  cmake --preset web >/dev/null
fi
cmake --build build/web -j "$(nproc)" "$@"

#!/usr/bin/env bash
# Builds the browser version into build/web: the game in build/web/site, the glue smoke
# program in build/web/smoke. Extra arguments go to the build step (for example --target).
# Build-time tools that must run natively (the glyph atlas baker) come from build/web-tools.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if ! command -v emcc >/dev/null 2>&1; then
  echo "build-web: emcc not found; install Debian's emscripten (bash scripts/setup.sh)" >&2
  exit 77
fi

# emcc's JS tools need Node modules from Debian's folder.
export NODE_PATH=/usr/share/nodejs
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
jobs="${JOBS:-$(nproc)}"

web_args=()
if [ -f tools/fontbake/CMakeLists.txt ]; then
  tools_dir=build/web-tools
  if [ ! -f "$tools_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$tools_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DGAME_WITH_WINDOW=OFF >/dev/null
  fi
  cmake --build "$tools_dir" -j "$jobs" --target fontbake
  web_args+=("-DGAME_FONTBAKE=$root/$tools_dir/tools/fontbake/fontbake")
fi

if [ ! -f build/web/CMakeCache.txt ]; then
  cmake --preset web "${generator[@]}" "${web_args[@]}" >/dev/null
else
  cmake --preset web "${web_args[@]}" >/dev/null
fi
cmake --build build/web -j "$jobs" "$@"

#!/usr/bin/env bash
# Builds the game and starts it: in a window when the desktop app is built, otherwise the
# headless runner, which plays 30 seconds and prints the state. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
cmake --preset release -G Ninja >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/app/desktop/smashrunner ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/release/app/desktop/smashrunner "$@"
fi
exec build/release/app/headless/smashrunner-headless "$@"

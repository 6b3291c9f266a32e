#!/usr/bin/env bash
# Frame rate of the desktop window at 540 x 960 under Xvfb (Mesa llvmpipe, no GPU):
#  - the renderer demo with a full crowd (30 chasers, the largest crowd a stage draws) and
#    with 120, which isolates drawing;
#  - the game itself, started and steered by start.script, which adds the game's own work.
# Prints the median and the worst frame time of each; the target is >= 60 fps. Use a
# Release build: debug builds measure the compiler, not the renderer.
#
#   bench/desktop_fps/run.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build/release}"
frames="${2:-900}"
demo="$build/app/desktop/smashrunner-demo"
game="$build/app/desktop/smashrunner"
[ -x "$demo" ] || { echo "desktop_fps: no $demo (build the smashrunner-demo target first)"; exit 1; }
command -v xvfb-run >/dev/null || { echo "desktop_fps: needs xvfb-run (Debian package xvfb)"; exit 1; }
export ALSOFT_DRIVERS=null
x=(xvfb-run -a -s "-screen 0 1280x1024x24")
for crowd in 30 120; do
  "${x[@]}" "$demo" --bench --crowd "$crowd" --window 540x960 --frames "$frames"
done
if [ -x "$game" ]; then
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  "${x[@]}" "$game" --bench --window 540x960 --seed 1 --data-dir "$data" --frames "$frames" \
    --script "$here/start.script" 2>/dev/null | grep '^desktop_fps:'
fi

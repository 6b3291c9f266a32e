#!/usr/bin/env bash
# Frame rate of the desktop window at 540 x 960 under Xvfb (Mesa llvmpipe, no GPU), drawing
# the demo scene with a full crowd (30 chasers, the largest crowd a stage draws) and with a
# much larger one. Prints the median and the worst frame time; the target is >= 60 fps.
#
#   bench/desktop_fps/run.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/dev}"
frames="${2:-600}"
app="$build/app/desktop/smashrunner-demo"
[ -x "$app" ] || { echo "desktop_fps: no $app (build the smashrunner-demo target first)"; exit 1; }
command -v xvfb-run >/dev/null || { echo "desktop_fps: needs xvfb-run (Debian package xvfb)"; exit 1; }
export ALSOFT_DRIVERS=null
for crowd in 30 120; do
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$app" --bench --crowd "$crowd" --window 540x960 --frames "$frames"
done

#!/usr/bin/env bash
# Opens a desktop program under a virtual X server, draws frames, saves a screenshot and checks
# it shows a picture of the window's size (WINDOW_SIZE, default 540x960). Exits 77 (skipped)
# where no X server can be had.
#   window_smoke.sh PNG_CHECK OUT_PNG PROGRAM [ARGS...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
check="$1"; out="$2"; shift 2
mkdir -p "$(dirname "$out")"
rm -f "$out"
status=0
"$here/with_x_server.sh" timeout 120 "$@" --frames 30 --screenshot "$out" || status=$?
[ "$status" -eq 0 ] || exit "$status"
test -f "$out" || { echo "window_smoke: no screenshot written"; exit 1; }
size="${WINDOW_SIZE:-540x960}"
"$check" "$out" "${size%x*}" "${size#*x}"

#!/usr/bin/env bash
# Runs a command under a virtual X server (or the current display). Exits 77 (skipped)
# where neither can be had. XVFB_SCREEN sets the virtual screen (default 1280x1024x24).
set -euo pipefail
export ALSOFT_DRIVERS=null
# Mesa's GL driver is loaded and unloaded at run time and leaves allocations behind that the
# leak checker can only show as "<unknown module>"; address and UB checks stay on.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 ${XVFB_SCREEN:-1280x1024x24}" "$@"
elif [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
echo "SKIP: no xvfb-run and no X display"
exit 77

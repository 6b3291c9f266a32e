#!/usr/bin/env bash
# Serves the browser build on this machine only: http://localhost:8080/ by default.
#   bash scripts/serve-web.sh [PORT] [FOLDER]     (FOLDER defaults to build/web/site)
# Build it first with: bash scripts/build-web.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8080}"
folder="${2:-$root/build/web/site}"

case "$port" in
  ''|*[!0-9]*) echo "serve-web: the port must be a number, got '$port'" >&2; exit 2 ;;
esac
if [ ! -f "$folder/index.html" ]; then
  echo "serve-web: no build in $folder; run: bash scripts/build-web.sh" >&2
  exit 1
fi

echo "serve-web: http://localhost:$port/ (Ctrl+C stops)"
# http.server with the MIME types browsers insist on for wasm and the manifest.
exec python3 - "$folder" "$port" <<'PY'
import functools, http.server, sys
folder, port = sys.argv[1], int(sys.argv[2])

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".data": "application/octet-stream",
                      ".svg": "image/svg+xml"}

    def end_headers(self):
        # Always revalidate, so a rebuilt game shows on reload (the service worker does the caching).
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder)).serve_forever()
PY

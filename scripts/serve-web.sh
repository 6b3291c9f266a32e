#!/usr/bin/env bash
# Serves the browser build on this machine only: http://localhost:8080/ by default.
#   bash scripts/serve-web.sh [PORT] [FOLDER]     (FOLDER defaults to build/web/site)
# PORT 0 takes a free port; the first line printed names the address either way.
# Build it first with: bash scripts/build-web.sh
#
# Serves what a static host should: the pre-compressed copies the build writes beside each
# file (name.br, name.gz) with Content-Encoding and Vary, the MIME types browsers insist on,
# and validators (ETag) with "no-cache", so that a browser or the service worker asking again
# gets a 304 instead of a second download. One line per request goes to stderr:
#   serve-web: GET /game.wasm 200 br 301234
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

exec python3 -u - "$folder" "$port" <<'PY'
import http.server, os, sys, urllib.parse

folder, port = os.path.realpath(sys.argv[1]), int(sys.argv[2])

MIME = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
        ".wasm": "application/wasm", ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json", ".json": "application/json",
        ".svg": "image/svg+xml", ".png": "image/png", ".css": "text/css; charset=utf-8"}
# Best first: what the build writes beside a file, and the token a browser accepts it by.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key.strip() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "serve-web"

    def do_HEAD(self):
        self.serve(send_body=False)

    def do_GET(self):
        self.serve(send_body=True)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        file = os.path.realpath(os.path.join(folder, path.lstrip("/")))
        if not file.startswith(folder + os.sep) or not os.path.isfile(file):
            return None
        return file

    def serve(self, send_body):
        file = self.resolve()
        if file is None:
            self.reply_empty(404)
            return
        coding, variant = "identity", file
        offered = accepted(self.headers.get("Accept-Encoding"))
        has_variants = False
        for token, suffix in ENCODINGS:
            if os.path.isfile(file + suffix):
                has_variants = True
                if coding == "identity" and token in offered:
                    coding, variant = token, file + suffix
        stat = os.stat(variant)
        etag = '"%x-%x-%s"' % (stat.st_mtime_ns, stat.st_size, coding)
        headers = {"Content-Type": MIME.get(os.path.splitext(file)[1], "application/octet-stream"),
                   # Always revalidate, so a rebuilt game shows on reload; the ETag makes that
                   # a 304 when nothing changed.
                   "Cache-Control": "no-cache", "ETag": etag}
        if has_variants:
            headers["Vary"] = "Accept-Encoding"
        if coding != "identity":
            headers["Content-Encoding"] = coding
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.reply(304, headers, None, coding, send_body)
            return
        with open(variant, "rb") as f:
            body = f.read()
        self.reply(200, headers, body, coding, send_body)

    def reply_empty(self, status):
        self.reply(status, {"Content-Type": "text/plain"}, b"", "identity", True)

    def reply(self, status, headers, body, coding, send_body):
        self.send_response_only(status)
        self.send_header("Date", self.date_time_string())
        for key, value in headers.items():
            self.send_header(key, value)
        if body is not None:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        sent = 0
        if body and send_body:
            self.wfile.write(body)
            sent = len(body)
        sys.stderr.write("serve-web: %s %s %d %s %d\n" % (self.command, self.path, status, coding, sent))

    def log_message(self, format, *args):
        pass  # reply() logs one line per request


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
print("serve-web: http://localhost:%d/ (Ctrl+C stops)" % server.server_address[1], flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY

#!/usr/bin/env python3
"""Writes the pre-compressed copies of a built site beside each file: name.gz always, name.br
where a brotli program is given. scripts/serve-web.sh (and any static host set up for it)
serves them with Content-Encoding, so nothing is compressed per request.

    compress_site.py SITE [--brotli PROGRAM] NAME...

Copies that would not be smaller are not written, and a stale copy from an earlier build is
removed, so a host never serves an old compressed file beside a new plain one.
"""
import gzip
import os
import subprocess
import sys

# Formats that are compressed already gain nothing.
SKIP_EXTENSIONS = {".png", ".jpg", ".jpeg", ".webp", ".gz", ".br"}


def write_if_smaller(target, data, original_size):
    if len(data) < original_size:
        with open(target + ".tmp", "wb") as f:
            f.write(data)
        os.replace(target + ".tmp", target)
        return True
    if os.path.exists(target):
        os.remove(target)
    return False


def compress(path, brotli):
    with open(path, "rb") as f:
        raw = f.read()
    # mtime 0: the same input gives the same bytes, build after build.
    write_if_smaller(path + ".gz", gzip.compress(raw, compresslevel=9, mtime=0), len(raw))
    if brotli:
        packed = subprocess.run([brotli, "--best", "--stdout", path], check=True,
                                stdout=subprocess.PIPE).stdout
        write_if_smaller(path + ".br", packed, len(raw))
    elif os.path.exists(path + ".br"):
        os.remove(path + ".br")


def main(argv):
    if len(argv) < 2:
        print("usage: compress_site.py SITE [--brotli PROGRAM] NAME...", file=sys.stderr)
        return 2
    site, rest = argv[1], argv[2:]
    brotli = None
    if rest[:1] == ["--brotli"]:
        if len(rest) < 2:
            print("compress_site: --brotli needs a program", file=sys.stderr)
            return 2
        brotli, rest = rest[1], rest[2:]
    for name in rest:
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            print("compress_site: %s is missing" % path, file=sys.stderr)
            return 1
        if os.path.splitext(name)[1].lower() not in SKIP_EXTENSIONS:
            compress(path, brotli)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Stages the game's content for the browser build: what the first download holds (the
scene, the templates and the first levels, packed into game.data) and the later levels,
each a file of its own that the game fetches when it first wants it.

    stage_content.py CONTENT_DIR OUT_DIR LEVELS_IN_PACKAGE

OUT_DIR/package is packed; OUT_DIR/later/Resources/Levels/LevelN.json go on the site as they
are. JSON is written without the whitespace between its tokens (the text of every string and
number is kept as it is), and without the notes for content authors, as are the *.md files; the
glyph list (baked into the program) is left out.
"""
import os
import re
import shutil
import sys

LEAVE_OUT = {"Glyphs.txt"}
LEVEL = re.compile(r"^Resources/Levels/Level(\d+)\.json$")


def tokens(text):
    """Splits JSON into its strings, punctuation and the runs between them (numbers, true,
    false, null), leaving out the whitespace between tokens."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif c in " \t\r\n":
            i += 1
        elif c in "{}[],:":
            out.append(c)
            i += 1
        else:
            j = i
            while j < n and text[j] not in '{}[],:" \t\r\n':
                j += 1
            out.append(text[i:j])
            i = j
    return out


def staged(text):
    """The text without whitespace and without the notes for content authors ("comment" and
    "//..." members with a text value), which the loader skips wherever it meets them."""
    parts = tokens(text)
    out = []
    i, n = 0, len(parts)
    while i < n:
        key = parts[i]
        if (key.startswith('"') and i + 2 < n and parts[i + 1] == ":" and parts[i + 2].startswith('"')
                and (key == '"comment"' or key.startswith('"//'))):
            i += 3
            if i < n and parts[i] == ",":
                i += 1
            elif out and out[-1] == ",":
                out.pop()
            continue
        out.append(key)
        i += 1
    return "".join(out)


def write(source, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if source.endswith(".json"):
        with open(source, encoding="utf-8") as f:
            text = staged(f.read())
        with open(target + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(target + ".tmp", target)
    else:
        shutil.copyfile(source, target)


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    content, out, in_package = argv[1], argv[2], int(argv[3])
    shutil.rmtree(out, ignore_errors=True)
    for folder, _, files in os.walk(content):
        for name in sorted(files):
            if name.endswith(".md") or name in LEAVE_OUT:
                continue
            source = os.path.join(folder, name)
            rel = os.path.relpath(source, content).replace(os.sep, "/")
            level = LEVEL.match(rel)
            part = "later" if level and int(level.group(1)) > in_package else "package"
            write(source, os.path.join(out, part, rel))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

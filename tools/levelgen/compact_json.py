"""Writes JSON the way the content files are kept: nested objects indented, and any list or
object that fits on one line kept on one line, so a file reads like the hand-written ones."""
import json

WIDTH = 110


def _inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def dumps(value, indent=0):
    one_line = _inline(value)
    if len(one_line) + indent <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return one_line
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(path, value):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(value) + "\n")


if __name__ == "__main__":
    import sys
    for p in sys.argv[1:]:
        with open(p, encoding="utf-8") as f:
            write(p, json.load(f))

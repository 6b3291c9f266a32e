#!/usr/bin/env python3
"""Plants small faults in a scratch copy of the code and checks that a test notices each one.

Every entry of mutations.json names a file, a text that must occur in it exactly once, the
text put in its place and the test program that should fail. The tree is copied (tracked and
new files, as they stand now, uncommitted edits included) into a fresh folder under the
temporary directory and built there; the working tree is never touched. For each fault the
file is changed, the one test program rebuilt and run, and the file put back. A fault whose
program still passes is a survivor; survivors are printed at the end and make the exit
status 1.

  tools/mutate/mutate.py                  # every entry
  tools/mutate/mutate.py enemy spawner    # entries whose name holds one of these words
  tools/mutate/mutate.py --keep DIR       # reuse (or make) DIR as the scratch copy, so a
                                          # second run only rebuilds what changed
  tools/mutate/mutate.py --check-list     # only: every entry's text occurs exactly once in
                                          # its file (the suite runs this)
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
LIST = Path(__file__).resolve().with_name("mutations.json")
# Test programs and where the build puts them.
PROGRAMS = {
    "game_tests": "tests/game_tests",
    "engine_tests": "tests/engine_tests",
}


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         cwd=REPO, check=True, capture_output=True).stdout
    return [Path(p.decode()) for p in out.split(b"\0") if p]


def copy_tree(dest: Path):
    for rel in tracked_files():
        src = REPO / rel
        if not src.is_file():
            continue  # deleted in the working tree
        target = dest / rel
        if target.is_file() and target.read_bytes() == src.read_bytes():
            continue  # unchanged since the last run: keep its time stamp, so it is not rebuilt
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(src, target)


def run(cmd, cwd, log: Path, timeout=None):
    with open(log, "ab") as out:
        out.write(("\n$ " + " ".join(cmd) + "\n").encode())
        out.flush()
        try:
            return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            out.write(b"\n(timed out)\n")
            return 124


def configure(src: Path, build: Path, log: Path):
    if (build / "build.ninja").exists():
        return True
    return run(["cmake", "-S", str(src), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                "-DGAME_BUILD_BENCH=OFF", "-DGAME_WITH_WINDOW=OFF"], src, log) == 0


def build_and_test(build: Path, program: str, jobs: int, log: Path, test_filter=None):
    """(0, []) when the tests passed, (1, failed test names) when some failed, (2, []) when it
    did not build."""
    if run(["cmake", "--build", str(build), "--target", program, "-j", str(jobs)], build, log) != 0:
        return 2, []
    cmd = [str(build / PROGRAMS[program]), "--gtest_brief=1"]
    if test_filter:
        cmd.append("--gtest_filter=" + test_filter)
    with open(log, "ab") as out:
        out.write(("\n$ " + " ".join(cmd) + "\n").encode())
    try:
        done = subprocess.run(cmd, cwd=build, capture_output=True, timeout=600)
        text, code = done.stdout + done.stderr, done.returncode
    except subprocess.TimeoutExpired:
        text, code = b"(timed out)\n", 124
    with open(log, "ab") as out:
        out.write(text)
    if code == 0:
        return 0, []
    failed = []
    for line in text.decode(errors="replace").splitlines():
        if line.startswith("[  FAILED  ] ") and "," not in line and " tests, " not in line:
            name = line[len("[  FAILED  ] "):].split(" ")[0]
            if name not in failed:
                failed.append(name)
    return 1, failed or ["(the program failed: " + ("timed out" if code == 124 else f"exit {code}") + ")"]


def check_list(entries):
    """An entry whose text no longer occurs (or occurs twice) plants nothing: the code moved on."""
    bad = 0
    for e in entries:
        path = REPO / e["file"]
        hits = path.read_text().count(e["original"]) if path.is_file() else -1
        if hits != 1:
            bad += 1
            where = "no such file" if hits < 0 else f"found {hits} times"
            print(f"{e['name']}: the original text in {e['file']}: {where}", file=sys.stderr)
    print(f"{len(entries) - bad} of {len(entries)} entries find their text exactly once")
    return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("words", nargs="*", help="run only the entries whose name holds one of these")
    ap.add_argument("--keep", metavar="DIR", help="scratch folder to reuse between runs (kept afterwards)")
    ap.add_argument("-j", "--jobs", type=int, default=6)
    ap.add_argument("--check-list", action="store_true",
                    help="check that every entry's original text occurs exactly once in its file, and stop")
    args = ap.parse_args()

    entries = json.loads(LIST.read_text())
    if args.check_list:
        return check_list(entries)
    if args.words:
        entries = [e for e in entries if any(w in e["name"] for w in args.words)]
    if not entries:
        print("no entry matches", file=sys.stderr)
        return 2
    for e in entries:
        if e["program"] not in PROGRAMS:
            print(f"{e['name']}: unknown test program {e['program']}", file=sys.stderr)
            return 2

    scratch = Path(args.keep).resolve() if args.keep else Path(tempfile.mkdtemp(prefix="mutate-"))
    if scratch == REPO or REPO in scratch.parents:
        print("the scratch folder must lie outside the working tree", file=sys.stderr)
        return 2
    src, build = scratch / "src", scratch / "build"
    log = scratch / "mutate.log"
    src.mkdir(parents=True, exist_ok=True)
    print(f"scratch copy: {scratch} (log: {log})")
    copy_tree(src)
    if not configure(src, build, log):
        print("the scratch copy does not configure; see the log", file=sys.stderr)
        return 2

    # The unchanged code must pass first, or no verdict below means anything.
    for program in sorted({e["program"] for e in entries}):
        if build_and_test(build, program, args.jobs, log)[0] != 0:
            print(f"{program} fails on the unchanged code; see the log", file=sys.stderr)
            return 2

    survivors, stale, broken = [], [], []
    for e in entries:
        path = src / e["file"]
        original = path.read_text()
        hits = original.count(e["original"])
        if hits != 1:
            stale.append(f"{e['name']}: the original text occurs {hits} times in {e['file']}")
            print(f"  STALE     {e['name']}")
            continue
        path.write_text(original.replace(e["original"], e["replacement"]))
        try:
            verdict, failed = build_and_test(build, e["program"], args.jobs, log, e.get("filter"))
        finally:
            path.write_text(original)
        if verdict == 0:
            survivors.append(e)
            print(f"  SURVIVED  {e['name']}")
        elif verdict == 2:
            broken.append(e["name"])
            print(f"  NO BUILD  {e['name']}")
        else:
            print(f"  killed    {e['name']}  by {' '.join(failed)}")

    print()
    for line in stale:
        print("stale:", line)
    for name in broken:
        print("does not build (fix the entry):", name)
    for e in survivors:
        print(f"survivor: {e['name']}: {e['file']}: {e.get('why', '')}")
    print(f"{len(entries)} mutations: {len(survivors)} survived, {len(stale)} stale, {len(broken)} did not build")
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if survivors or stale or broken else 0


if __name__ == "__main__":
    sys.exit(main())

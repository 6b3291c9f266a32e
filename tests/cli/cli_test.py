#!/usr/bin/env python3
"""The command line of every program a user runs: each row of CASES runs one program with
some arguments and states its exit code and what its standard output or error must hold.
Bad values are one line on standard error and exit 2; --help is usage on standard output
and exit 0; a state file that cannot be written fails the run.

usage: cli_test.py --headless PATH --desktop PATH --levelcheck PATH --soak PATH
"""
import argparse
import os
import subprocess
import sys
import tempfile

# (program, arguments, exit code, stream, text that stream must contain)
CASES = [
    # --help everywhere: usage on standard output, exit 0.
    ("headless", ["--help"], 0, "stdout", "usage: smashrunner-headless"),
    ("desktop", ["--help"], 0, "stdout", "usage: smashrunner"),
    ("levelcheck", ["--help"], 0, "stdout", "usage: levelcheck"),
    ("soak", ["--help"], 0, "stdout", "usage: soak_bot"),
    # A flag whose value is missing is named, not the flag behind it.
    ("headless", ["--data-dir", "--seconds", "5"], 2, "stderr", "--data-dir needs a value"),
    ("headless", ["--seed"], 2, "stderr", "--seed needs a value"),
    ("desktop", ["--data-dir", "--seconds", "5"], 2, "stderr", "--data-dir needs a value"),
    ("desktop", ["--window", "--bench"], 2, "stderr", "--window needs a value"),
    ("levelcheck", ["--out", "--fast"], 2, "stderr", "--out needs a value"),
    ("soak", ["--levels", "--seed", "3"], 2, "stderr", "--levels needs a value"),
    # Values that would make a run do nothing or never end.
    ("headless", ["--frame-time", "1e-300"], 2, "stderr", "--frame-time expects seconds from 0.0001 to 1"),
    ("headless", ["--seconds", "1e20"], 2, "stderr", "more than 100000000 frames"),
    ("headless", ["--seconds", "1.5e17"], 2, "stderr", "more than 100000000 frames"),
    ("headless", ["--seconds", "0.001"], 2, "stderr", "less than one frame"),
    ("headless", ["--frames", "100000001"], 2, "stderr", "--frames expects a whole number from 0 to 100000000"),
    ("headless", ["--number-format", "de"], 2, "stderr", "--number-format expects C or locale"),
    ("desktop", ["--frame-time", "1e-300"], 2, "stderr", "--frame-time expects seconds from 0.0001 to 1"),
    ("levelcheck", ["--levels", "1-2000000000"], 2, "stderr", "--levels expects A-B"),
    ("levelcheck", ["--level", "0"], 2, "stderr", "--level expects a level from 1 to 1000"),
    ("levelcheck", ["--seed", "x"], 2, "stderr", "--seed expects a whole number"),
    ("levelcheck", ["--seeds", "7,,9"], 2, "stderr", "--seeds expects whole numbers"),
    ("levelcheck", ["--seeds", "7,-1"], 2, "stderr", "--seeds expects whole numbers"),
    ("levelcheck", ["--jobs", "0"], 2, "stderr", "--jobs expects a whole number from 1 to 64"),
    ("levelcheck", ["--wallet", "1,1,1"], 2, "stderr", "--wallet expects income,power,width,money"),
    ("levelcheck", ["--expect-wallet", "1,1,1,5x"], 2, "stderr", "--expect-wallet expects income,power,width,money"),
    # A career that does not end where the next range's check starts fails and says where it ended.
    ("levelcheck", ["--level", "1", "--fast", "--out", "{tmp}/report", "--expect-wallet", "1,1,1,0"], 1, "stdout",
     "the career leaves level 1 with"),
    ("soak", ["--levels", "1e9"], 2, "stderr", "--levels expects a whole number"),
    ("soak", ["--max-level-seconds", "1e-300"], 2, "stderr", "--max-level-seconds expects seconds from 1 to 86400"),
    # Unknown flags are still named as such.
    ("headless", ["--fly"], 2, "stderr", 'unknown option "--fly"'),
    ("levelcheck", ["--fly"], 2, "stderr", 'unknown option "--fly"'),
    ("soak", ["--fly"], 2, "stderr", 'unknown option "--fly"'),
    # A state file that does not reach the disk fails the run.
    ("headless", ["--frames", "1", "--state-out", "/dev/full"], 2, "stderr", "cannot write /dev/full"),
    ("headless", ["--frames", "1", "--state-out", "{tmp}/no/such/folder/state.json"], 2, "stderr", "cannot write"),
    ("headless", ["--frames", "1", "--state-out", "{tmp}/state.json"], 0, "stdout", '"phase"'),
]


def main():
    ap = argparse.ArgumentParser()
    for name in ("headless", "desktop", "levelcheck", "soak"):
        ap.add_argument("--" + name, required=True)
    paths = vars(ap.parse_args())
    failures = 0
    with tempfile.TemporaryDirectory(prefix="cli_test_") as tmp:
        env = dict(os.environ, ALSOFT_DRIVERS="null")
        env.pop("DISPLAY", None)  # a bad flag is refused before any window opens
        for program, args, code, stream, text in CASES:
            args = [a.replace("{tmp}", tmp) for a in args]
            if program == "headless":
                args += ["--data-dir", os.path.join(tmp, "data")]
            proc = subprocess.run([paths[program]] + args, capture_output=True, text=True, timeout=120, env=env)
            out = proc.stdout if stream == "stdout" else proc.stderr
            problems = []
            if proc.returncode != code:
                problems.append("exit %d, expected %d" % (proc.returncode, code))
            if text not in out:
                problems.append("%s lacks %r" % (stream, text))
            # A refused command line is one line; a run that played logs its game first and
            # ends with the one line that failed it.
            lines = proc.stderr.strip().splitlines()
            if code == 2 and "--state-out" not in args and len(lines) != 1:
                problems.append("expected one line on stderr, got %r" % proc.stderr)
            if code == 2 and (not lines or text not in lines[-1]):
                problems.append("the last line of stderr lacks %r" % text)
            if code == 0 and "--help" in args and proc.stderr.strip():
                problems.append("--help wrote to stderr: %r" % proc.stderr)
            if problems:
                failures += 1
                print("FAIL %s %s: %s" % (program, " ".join(args), "; ".join(problems)))
            else:
                print("ok   %s %s" % (program, " ".join(args)))
    print("%d of %d cases failed" % (failures, len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

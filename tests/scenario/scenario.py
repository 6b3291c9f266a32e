#!/usr/bin/env python3
"""Whole-game scenarios through the headless runner: each one writes an input script, plays
the shipped content from a fresh data folder and judges the state file and the save files.

usage: scenario.py --runner PATH NAME     (NAME from SCENARIOS below; "all" runs every one)
"""
import argparse
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.abspath(os.path.join(HERE, "..", "..", "content"))

SCREEN = (1080, 1920)
TAP = (540, 1150)                     # the open play area: the steering surface, which also starts the run
NEXT_BUTTON = "Canvas/SuccessPanel/NextButton"
RETRY_BUTTON = "Canvas/FailPanel/RetryButton"
POWER_BUTTON = "Canvas/UpgradeButtons/Power/Button"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- input scripts -------------------------------------------------------------------------

def tap(t, p):
    return ["%.3f down %d %d" % (t, p[0], p[1]), "%.3f up %d %d" % (t + 0.05, p[0], p[1])]


def click(t, path):
    """A tap at the middle of a button: whatever lies over it takes the tap."""
    return ["%.3f click %s" % (t, path)]


def weave(start, end, amplitude_px=330, period=3.0, step=1 / 30):
    """A finger held on the steering surface, swinging from side to side."""
    lines = ["%.3f down 540 900" % start]
    t = start + step
    while t < end:
        x = 540 + amplitude_px * math.sin(2 * math.pi * (t - start) / period)
        lines.append("%.3f move %.1f 900" % (t, x))
        t += step
    lines.append("%.3f up 540 900" % end)
    return lines


# ---- running the game ---------------------------------------------------------------------

class Run:
    def __init__(self, runner, work):
        self.runner = runner
        self.work = work
        self.data = os.path.join(work, "data")
        os.makedirs(self.data, exist_ok=True)

    def play(self, name, script_lines, seconds, seed=11, content=None, extra=(), screen=SCREEN):
        script = os.path.join(self.work, name + ".script")
        with open(script, "w") as f:
            f.write("\n".join(script_lines) + "\n")
        state_path = os.path.join(self.work, name + ".state.json")
        cmd = [self.runner, "--seed", str(seed), "--data-dir", self.data, "--screen", "%dx%d" % screen,
               "--seconds", str(seconds), "--script", script, "--state-out", state_path]
        if content:
            cmd += ["--content", content]
        cmd += list(extra)
        proc = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
        check(proc.returncode == 0, "%s: the runner exited %d: %s" % (name, proc.returncode, proc.stderr[-2000:]))
        with open(state_path) as f:
            state = json.load(f)
        state["_stderr"] = proc.stderr
        return state

    def saved_int(self, key):
        """An integer save: an MS-NRBF stream with the value's four bytes at 49..52."""
        path = os.path.join(self.data, key + ".vexil")
        if not os.path.exists(path):
            return None
        raw = open(path, "rb").read()
        check(len(raw) == 54 and raw[53] == 11, "%s is not an integer save (%d bytes)" % (path, len(raw)))
        return struct.unpack("<i", raw[49:53])[0]


def content_errors(state):
    return [l for l in state.get("log", []) if l.startswith("content error") or l.startswith("error")]


def events(state):
    return [e["name"] for e in state.get("analytics", [])]


# ---- scenarios ----------------------------------------------------------------------------

def level1_win_and_next(run):
    """Fresh install: a tap, then a drag that weaves, wins level 1; NEXT loads level 2."""
    script = tap(0.3, TAP) + weave(0.8, 26.0)
    won = run.play("win", script, seconds=30)
    check(not content_errors(won), "content errors: %s" % content_errors(won)[:3])
    check(won.get("phase") == "Finished", "phase %r after 30 s, expected Finished" % won.get("phase"))
    check(won.get("panels", {}).get("success"), "the success panel is not shown")
    check(won.get("money", 0) > 0, "no money earned: %r" % won.get("money"))
    check("LevelCompleted" in events(won), "no LevelCompleted event: %s" % events(won))
    check(run.saved_int("lastLevelNum") == 2, "lastLevelNum saved as %r" % run.saved_int("lastLevelNum"))

    shutil.rmtree(run.data)
    os.makedirs(run.data)
    nxt = run.play("next", script + click(30.0, NEXT_BUTTON), seconds=31)
    check(nxt.get("level") == 2 and nxt.get("template") == 2, "after NEXT: level %r template %r"
          % (nxt.get("level"), nxt.get("template")))
    check(nxt.get("phase") == "Start", "after NEXT the phase is %r" % nxt.get("phase"))
    check(not nxt.get("panels", {}).get("success"), "the success panel still shows on the next level")
    check(any(v == "LEVEL 2" for v in nxt.get("texts", {}).values()), "the HUD does not read LEVEL 2")
    check(run.saved_int("lastLoadedLevelNum") == 2, "lastLoadedLevelNum %r" % run.saved_int("lastLoadedLevelNum"))


def upgrades_stop_at_the_cap(run):
    """With money from the space bar, the power button buys up to its cap (the HUD's maxLevel)
    and then its not-enough image takes the presses: nothing more is bought."""
    cap = int(power_card().get("maxLevel", 5))
    spent = sum(bought_prices(run, cap - 1))
    script = []
    presses = int(spent // 500) + 1
    for i in range(presses):
        script.append("%.3f key Space" % (0.1 + 0.05 * i))
    t = 0.5
    for _ in range(cap + 2):
        script += click(t, POWER_BUTTON)
        t += 0.3
    state = run.play("cap", script, seconds=t + 0.5)
    check(not content_errors(state), "content errors: %s" % content_errors(state)[:3])
    check(state.get("phase") == "Start", "pressing upgrades started the run: phase %r" % state.get("phase"))
    check(run.saved_int("powerLevel") == cap, "powerLevel saved as %r, expected the cap %d" % (run.saved_int("powerLevel"), cap))
    check(abs(state.get("money", 0) - (500 * presses - spent)) < 0.01,
          "money %r, expected %.4f" % (state.get("money"), 500 * presses - spent))
    check(state.get("power") == cap, "current power %r, expected %d" % (state.get("power"), cap))
    texts = state.get("texts", {})
    power_texts = {k: v for k, v in texts.items() if "/Power/" in k}
    check(any(v == "MAX" for v in power_texts.values()), "the power button does not read MAX: %s" % power_texts)


def failed_level_restarts(run):
    """Holding the centre loses level 20; RETRY loads the same level again."""
    # Level 20 from a fresh folder, as if the player had got there: the save is the game's own
    # integer save of another key, with the value changed.
    run.play("boot", [], seconds=0.1)
    raw = bytearray(open(os.path.join(run.data, "lastLoadedLevelNum.vexil"), "rb").read())
    raw[49:53] = struct.pack("<i", 20)
    shutil.rmtree(run.data)
    os.makedirs(run.data)

    def fresh():
        for name in os.listdir(run.data):
            os.remove(os.path.join(run.data, name))
        with open(os.path.join(run.data, "lastLevelNum.vexil"), "wb") as f:
            f.write(raw)

    fresh()
    script = tap(0.3, TAP)
    lost = run.play("lost", script, seconds=40)
    check(not content_errors(lost), "content errors: %s" % content_errors(lost)[:3])
    check(lost.get("level") == 20, "started on level %r" % lost.get("level"))
    check(lost.get("phase") == "Failed", "phase %r: holding the centre should lose level 20" % lost.get("phase"))
    check(lost.get("panels", {}).get("fail"), "the fail panel is not shown")
    check("LevelFailed" in events(lost), "no LevelFailed event")
    check(run.saved_int("lastLevelNum") == 20, "a failure changed lastLevelNum to %r" % run.saved_int("lastLevelNum"))
    check(lost.get("sounds", {}).get("fail") == 1, "the loss was not heard once: %s" % lost.get("sounds"))
    check(lost.get("runnerPitch", 0) > 60, "the runner is not knocked down: pitch %r" % lost.get("runnerPitch"))

    fresh()
    again = run.play("retry", script + click(40.0, RETRY_BUTTON), seconds=41)
    check(again.get("level") == 20 and again.get("template") == 20,
          "after RETRY: level %r template %r" % (again.get("level"), again.get("template")))
    check(again.get("phase") == "Start", "after RETRY the phase is %r" % again.get("phase"))
    check(not again.get("panels", {}).get("fail"), "the fail panel still shows after RETRY")
    check(events(again).count("LevelLoad") == 2, "expected two LevelLoad events: %s" % events(again))


def broken_field_is_one_error(run):
    """A level whose gate has a broken field loads with one clear error line, and plays on."""
    content = os.path.join(run.work, "content")
    shutil.copytree(CONTENT, content)
    path = os.path.join(content, "Resources", "Levels", "Level1.json")
    text = open(path).read()
    needle = '"changeVal": 0.5'
    check(needle in text, "Level1 has no gate with changeVal 0.5 to break")
    open(path, "w").write(text.replace(needle, '"changeVal": "lots"', 1))
    state = run.play("broken", tap(0.3, TAP), seconds=3, content=content)
    errors = content_errors(state)
    check(len(errors) == 1, "expected one error line, got %d: %s" % (len(errors), errors))
    line = errors[0]
    check("Level1.json" in line and "changeVal" in line and "Gates1" in line,
          "the error line does not name the file, the object and the field: %s" % line)
    check(state.get("phase") == "Running", "the game did not go on: phase %r" % state.get("phase"))


def missing_level_plays_another(run):
    """A content copy missing one level file, and one whose levelCount is above the files
    shipped: the level keeps its number, the nearest earlier template plays, one line says so."""
    run.play("boot", [], seconds=0.1)
    raw = bytearray(open(os.path.join(run.data, "lastLoadedLevelNum.vexil"), "rb").read())
    content = os.path.join(run.work, "content")
    shutil.copytree(CONTENT, content)
    os.remove(os.path.join(content, "Resources", "Levels", "Level3.json"))
    scene_path = os.path.join(content, "scene.json")
    scene = open(scene_path).read()
    count = '"levelCount": 50'
    check(count in scene, "scene.json has no levelCount of 50 to raise")

    cases = (("missing", 3, 2, scene), ("above", 52, 50, scene.replace(count, '"levelCount": 55')))
    for name, level, stand_in, scene_text in cases:
        open(scene_path, "w").write(scene_text)
        for f in os.listdir(run.data):
            os.remove(os.path.join(run.data, f))
        raw[49:53] = struct.pack("<i", level)
        with open(os.path.join(run.data, "lastLevelNum.vexil"), "wb") as f:
            f.write(raw)
        state = run.play(name, tap(0.3, TAP), seconds=3, content=content)
        errors = content_errors(state)
        wanted = 'error: no level template at "Levels/Level%d"; "Levels/Level%d" plays instead' % (level, stand_in)
        check(errors == [wanted], "%s: expected the one line %r, got %s" % (name, wanted, errors))
        check(state.get("level") == level and state.get("template") == stand_in,
              "%s: level %r template %r" % (name, state.get("level"), state.get("template")))
        check(state.get("phase") == "Running", "%s: the level does not play: phase %r" % (name, state.get("phase")))
        # During the run the progress bar's left number tells the level.
        shown = state.get("texts", {}).get("Canvas/SafeArea/Progress/From/Number")
        check(shown == "%d" % level, "%s: the progress bar's level reads %r" % (name, shown))


def late_levels_keep_counting(run):
    """Saves at 49 to 52 (50 templates, the last played 50): 49 and 50 play their own track,
    51 and 52 an earlier one other than the last, with the same gates as that track at its own
    number; the HUD counts on (the level pill, then the progress bar's ends)."""
    run.play("boot", [], seconds=0.1)
    raw = bytearray(open(os.path.join(run.data, "lastLoadedLevelNum.vexil"), "rb").read())

    def seed_save(level):
        for f in os.listdir(run.data):
            os.remove(os.path.join(run.data, f))
        for key, value in (("lastLevelNum", level), ("lastLoadedLevelNum", 50)):
            raw[49:53] = struct.pack("<i", value)
            with open(os.path.join(run.data, key + ".vexil"), "wb") as f:
                f.write(raw)

    def gates(state):
        return sorted((g["label"], g["value"]) for g in state.get("gates", []))

    for level in (49, 50, 51, 52):
        seed_save(level)
        start = run.play("start%d" % level, [], seconds=0.5, seed=level)
        template = start.get("template")
        pill = start.get("texts", {}).get("Canvas/SafeArea/LevelPill/LevelText")
        check(pill == "LEVEL %d" % level, "level %d: the level pill reads %r" % (level, pill))
        if level <= 50:
            check(template == level, "level %d played template %r" % (level, template))
        else:
            check(isinstance(template, int) and 1 <= template < 50, "level %d played template %r" % (level, template))
        seed_save(level)
        running = run.play("run%d" % level, tap(0.3, TAP), seconds=2, seed=level)
        check(not content_errors(running), "level %d: %s" % (level, content_errors(running)[:3]))
        check(running.get("phase") == "Running" and running.get("template") == template,
              "level %d: phase %r template %r" % (level, running.get("phase"), running.get("template")))
        ends = running.get("hud", {}).get("progress", {})
        check((ends.get("from"), ends.get("to")) == (str(level), str(level + 1)),
              "level %d: the progress bar reads %r" % (level, ends))
        if level > 50:
            seed_save(template)
            own = run.play("own%d" % level, tap(0.3, TAP), seconds=2, seed=level)
            check(gates(own) == gates(running) and gates(own),
                  "level %d: template %d's gates %s, at its own number %s" % (level, template, gates(running), gates(own)))


def fps_counter_only_on_request(run):
    """The frame-rate display stays hidden unless the app is started with --show-fps."""
    plain = run.play("plain", [], seconds=0.5)
    check(not [k for k in plain.get("texts", {}) if "FPSCounter" in k], "the frame rate shows without --show-fps")
    shown = run.play("fps", [], seconds=0.5, extra=["--show-fps"])
    fps = {k: v for k, v in shown.get("texts", {}).items() if "FPSCounter" in k}
    check(fps.get("Canvas/SafeArea/FPSCounter/Fps") == "60", "with --show-fps at 60 frames a second: %s" % fps)


def progress_survives_restart(run):
    """Money, the level reached and a bought upgrade are all there after the app restarts."""
    script = tap(0.3, TAP) + weave(0.8, 26.0)
    won = run.play("win", script, seconds=30)
    check(won.get("phase") == "Finished", "level 1 was not won: phase %r" % won.get("phase"))
    money = won.get("money", 0)
    price = float(power_card().get("startingCost", 5))
    check(money >= price, "too little money to buy an upgrade: %r" % money)

    again = run.play("restart", click(0.5, POWER_BUTTON), seconds=1)
    check(again.get("level") == 2 and again.get("template") == 2,
          "after a restart: level %r template %r" % (again.get("level"), again.get("template")))
    check(abs(again.get("power", 0) - 2) < 1e-6, "the power upgrade was not bought: power %r" % again.get("power"))
    check(abs(again.get("money", 0) - (money - price)) < 1e-3,
          "money %r after buying for %r from %r" % (again.get("money"), price, money))

    third = run.play("third", [], seconds=0.5)
    check(third.get("level") == 2, "the level after a second restart: %r" % third.get("level"))
    check(third.get("power") == 2, "the bought power after a second restart: %r" % third.get("power"))
    check(abs(third.get("money", 0) - (money - price)) < 1e-3, "money after a second restart: %r" % third.get("money"))
    check(run.saved_int("powerLevel") == 2, "powerLevel saved as %r" % run.saved_int("powerLevel"))


def swipe(start, x_from, x_to, seconds=0.3, rate=60, y=900):
    """One finger drag at a steady pace, then a rest before it lifts so every piece is used."""
    lines = ["%.3f down %d %d" % (start, x_from, y)]
    count = max(1, int(seconds * rate))
    for i in range(1, count + 1):
        lines.append("%.3f move %.1f %d" % (start + i / rate, x_from + (x_to - x_from) * i / count, y))
    lines.append("%.3f up %d %d" % (start + seconds + 0.3, x_to, y))
    return lines


def full_width_swipe_crosses_track(run):
    """A drag across the whole screen width takes the runner from one side limit to the other."""
    script = tap(0.3, TAP) + swipe(0.6, 0, SCREEN[0]) + swipe(1.4, SCREEN[0], 0)
    right = run.play("right", tap(0.3, TAP) + swipe(0.6, 0, SCREEN[0]), seconds=1.3)
    x = right.get("playerPosition", [0])[0]
    check(x >= 2.8, "after a full-width drag to the right the runner is at x %.2f, short of the limit 3" % x)
    left = run.play("left", script, seconds=2.1)
    x = left.get("playerPosition", [0])[0]
    check(x <= -2.8, "a full-width drag back to the left ends at x %.2f, short of the limit -3" % x)


def press_and_drag_at_once_on_a_fresh_start(run):
    """A fresh start, and the first press drags at once: that press starts the run and steers
    it. A start gate over the steering surface would take the press, and the runner would not
    move sideways until a second press."""
    state = run.play("press_and_drag", swipe(0.3, 540, 840), seconds=1.2)
    check(state.get("phase") == "Running", "the press did not start the run: phase %r" % state.get("phase"))
    x = state.get("playerPosition", [0])[0]
    # 300 of 1080 pixels at the runner's sideways speed is 1.67 units; anything near 0 means
    # the press went to something other than the steering surface.
    check(x > 1.5, "the first press dragged 300 px to the right and the runner is at x %.2f" % x)


def keys_steer_as_a_drag_does(run):
    """A steering key going down starts the run as a press does; held, it moves the runner as a
    drag at the InputController's keySteerSpeed (screen widths a second) would, and the other
    key brings it back."""
    hud = json.load(open(os.path.join(CONTENT, "Resources", "Templates", "HUD.json")))
    speed = next(c for ch in hud["children"] if ch["name"] == "PlaySurface" for c in ch["components"]
                 if c["type"] == "InputController").get("keySteerSpeed", 1.2)
    held = 0.3
    keys = run.play("keys", ["0.300 keydown Right", "%.3f keyup Right" % (0.3 + held)], seconds=1.0)
    check(keys.get("phase") == "Running", "a steering key did not start the run: phase %r" % keys.get("phase"))
    drag = run.play("drag", swipe(0.3, 540, 540 + speed * held * SCREEN[0], seconds=held), seconds=1.0)
    x_keys, x_drag = keys["playerPosition"][0], drag["playerPosition"][0]
    expected = 6 * speed * held  # a full-width drag crosses 6 units (the track's width)
    check(abs(x_keys - x_drag) < 0.05 and abs(x_keys - expected) < 0.1,
          "the key moved the runner to x %.3f, the drag of the same speed to %.3f (expected %.2f)" % (x_keys, x_drag, expected))
    back = run.play("back", ["0.300 keydown Right", "%.3f keyup Right" % (0.3 + held),
                             "0.700 keydown Left", "%.3f keyup Left" % (0.7 + held)], seconds=1.2)
    check(abs(back["playerPosition"][0]) < 0.05, "Left after Right left the runner at x %.3f" % back["playerPosition"][0])


def level1_is_seen_and_heard(run):
    """Level 1 played and won: every moment of it has its sound, a gate shows what it did over
    the runner, and the success panel names the level and the money the run earned."""
    at_gate = run.play("gate", tap(0.3, TAP) + weave(0.8, 4.3), seconds=4.3)
    gate_texts = [v for k, v in at_gate.get("texts", {}).items() if "/GateTexts/" in k and v]
    check(len(gate_texts) == 1 and gate_texts[0].split()[0] in ("SPEED", "WIDTH", "POWER"),
          "no floating text of the first gate's change: %s" % gate_texts)
    shutil.rmtree(run.data)
    os.makedirs(run.data)
    script = tap(0.3, TAP) + weave(0.8, 26.0) + click(30.0, NEXT_BUTTON)
    won = run.play("won", script[:-1], seconds=30)
    check(won.get("panels", {}).get("success"), "the success panel is not shown")
    texts = won.get("texts", {})
    check(texts.get("Canvas/SuccessPanel/Title") == "LEVEL 1", "the panel's level: %r" % texts.get("Canvas/SuccessPanel/Title"))
    earned = "+%s$" % format(won["money"], "g")
    check(texts.get("Canvas/SuccessPanel/Earned") == earned,
          "the panel's money %r, expected %r" % (texts.get("Canvas/SuccessPanel/Earned"), earned))
    shutil.rmtree(run.data)
    os.makedirs(run.data)
    nxt = run.play("next", script, seconds=31)
    sounds = nxt.get("sounds", {})
    print("sounds over level 1 and NEXT: %s" % ", ".join("%s x%d" % kv for kv in sorted(sounds.items())))
    for clip, what in (("tap", "the first touch"), ("throw", "a throw"), ("pop", "a kill"), ("tick", "a coin landing"),
                       ("win", "the win"), ("click", "the NEXT button")):
        check(sounds.get(clip, 0) > 0, "%s was not heard (%s): %s" % (what, clip, sounds))
    check(sounds.get("chime_up", 0) + sounds.get("chime_down", 0) == 2, "two gates, two gate sounds: %s" % sounds)
    check(sounds.get("win") == 1 and sounds.get("tap") == 1, "one win, one start: %s" % sounds)
    check(sounds.get("music") == 1, "the music started once and kept looping over the level change: %s" % sounds)
    # Nothing of level 1 is left on level 2's screen.
    left = {k: v for k, v in nxt.get("texts", {}).items() if ("/GateTexts/" in k or "/FloatingTexts/" in k) and v}
    check(not left, "texts of the last level still show: %s" % left)


def gates_are_reported(run):
    """The state lists the gates on the track as the player sees them: their texts, what they
    do, and where they stand on screen; a pair the runner has passed is gone from the list."""
    start = run.play("gates_start", [], seconds=0.3)
    gates = start.get("gates", [])
    check(len(gates) == 4, "level 1 has two pairs of gates, the state lists %d" % len(gates))
    width, height = SCREEN
    for g in gates:
        check(g["stat"] in ("speed", "width", "power") and g["label"] and g["value"],
              "a gate without its texts or stat: %s" % g)
        check(g["adds"] and g["value"].startswith("+") and g["change"] > 0, "level 1's gates all add: %s" % g)
        x, y, w, h = g["screenRect"]
        check(w > 20 and h > 20 and x >= 0 and y >= 0 and x + w <= width and y + h <= height,
              "a gate ahead is not on screen at a readable size: %s" % g)
    by_z = sorted(gates, key=lambda g: g["ahead"])
    near, far = by_z[0], by_z[-1]
    # Bottom-left origin: the farther gate stands higher on the screen, and smaller.
    check(far["screenRect"][1] > near["screenRect"][1] and far["screenRect"][3] < near["screenRect"][3],
          "the far gate %s is not above and smaller than the near one %s" % (far["screenRect"], near["screenRect"]))
    left = [g for g in by_z[:2] if g["position"][0] < 0][0]
    right = [g for g in by_z[:2] if g["position"][0] > 0][0]
    check(left["screenRect"][0] + left["screenRect"][2] <= right["screenRect"][0] + 1,
          "the left gate's rectangle %s overlaps the right one's %s" % (left["screenRect"], right["screenRect"]))
    past = run.play("gates_past", tap(0.3, TAP), seconds=5.0)
    ahead = sorted(g["ahead"] for g in past.get("gates", []))
    check(past.get("phase") == "Running" and len(ahead) == 2 and all(a > 0 for a in ahead),
          "after the first pair only the second should be listed, ahead of the runner: %s" % past.get("gates"))


def shop_reads_at_a_glance(run):
    """The cards read as short of money, affordable or complete; length, which changes nothing,
    has no card."""
    looks = lambda s: {k: v["look"] for k, v in s.get("shop", {}).items()}
    fresh = run.play("fresh", [], seconds=0.3)
    check(looks(fresh) == {"income": "CannotAfford", "power": "CannotAfford", "width": "CannotAfford"},
          "at 0 money: %s" % looks(fresh))
    check(not any("/Length/" in k for k in fresh.get("rects", {})), "a length card shows")
    prices = [v for k, v in fresh.get("texts", {}).items() if k.endswith("/Button/Cost")]
    check(prices and all(p.endswith("$") for p in prices), "prices without the money mark: %s" % prices)
    script = ["0.100 key Space"]
    rich = run.play("rich", script, seconds=0.3)
    check(looks(rich)["power"] == "Affordable" and looks(rich)["income"] == "Affordable", "with 500: %s" % looks(rich))
    cap = int(power_card().get("maxLevel", 5))
    cost = sum(bought_prices(run, cap - 1))
    presses = int(cost // 500) + 2
    script = ["%.3f key Space" % (0.1 + 0.05 * i) for i in range(presses)]
    t = 0.5
    for _ in range(cap + 1):
        script += click(t, POWER_BUTTON)
        t += 0.3
    bought = run.play("bought", script, seconds=t + 0.5)
    check(looks(bought)["power"] == "Max", "power bought out: %s" % looks(bought))
    check(looks(bought)["width"] == "Affordable", "width still for sale: %s" % looks(bought))
    spent = 500 * presses - bought["money"]
    check(abs(spent - cost) < 0.05, "spent %r on power up to its cap, expected %r" % (spent, cost))
    check(bought.get("sounds", {}).get("buy") == bought["shop"]["power"]["level"] - 1,
          "one purchase sound per purchase: %s" % bought.get("sounds"))


def purchases_are_felt(run):
    """Each card says what it gives now and after one more purchase; after buying power and
    width, the next run starts with them and says so over the runner."""
    effect = lambda s, card: s.get("texts", {}).get("Canvas/UpgradeButtons/%s/Effect" % card)
    fresh = run.play("fresh", [], seconds=0.3)
    seen = {card: effect(fresh, card) for card in ("Income", "Power", "Width")}
    check(seen == {"Income": "x1.00 \u2192 x1.06", "Power": "1 \u2192 2", "Width": "100% \u2192 112%"},
          "a new player's cards: %s" % seen)
    script = ["0.100 key Space"] + click(0.3, POWER_BUTTON) + click(0.6, "Canvas/UpgradeButtons/Width/Button") + \
        click(0.9, "Canvas/UpgradeButtons/Income/Button")
    bought = run.play("bought", script, seconds=1.2)
    seen = {card: effect(bought, card) for card in ("Income", "Power", "Width")}
    check(seen == {"Income": "x1.06 \u2192 x1.12", "Power": "2 \u2192 3", "Width": "112% \u2192 124%"},
          "after one purchase of each: %s" % seen)
    check(bought.get("sounds", {}).get("buy") == 3, "three purchases: %s" % bought.get("sounds"))
    shutil.rmtree(run.data)
    os.makedirs(run.data)
    started = run.play("started", script + tap(1.2, TAP), seconds=1.6)
    check(started.get("phase") == "Running", "the run did not start: %r" % started.get("phase"))
    check(started.get("power") == 2 and abs(started.get("width", 0) - 1.12) < 1e-4,
          "the run starts with power %r and width %r" % (started.get("power"), started.get("width")))
    said = sorted(v for k, v in started.get("texts", {}).items() if "/GateTexts/" in k and v)
    check(said == ["+1 POWER", "+12% WIDTH", "INCOME x1.06"], "over the runner at the start: %s" % said)
    # Said once: the next run, with nothing bought in between, starts quietly.
    again = run.play("again", ["0.300 down 540 1150", "0.350 up 540 1150"], seconds=0.8)
    said = [v for k, v in again.get("texts", {}).items() if "/GateTexts/" in k and v]
    check(again.get("power") == 2 and not said, "a later start with nothing new bought: power %r, %s" % (again.get("power"), said))


def shop_has_no_dead_start(run):
    """Presses between the cards, under them and just above them buy nothing and start no run:
    the steering surface that starts the run begins above the shop."""
    fresh = run.play("fresh", [], seconds=0.2)
    rects = fresh.get("rects", {})
    cards = sorted(rects["Canvas/UpgradeButtons/%s/Button" % c] for c in ("Income", "Power", "Width"))
    top = max(r[1] + r[3] for r in cards)
    bottom = min(r[1] for r in cards)
    gaps = [((a[0] + a[2] + b[0]) / 2, (a[1] + a[1] + a[3]) / 2) for a, b in zip(cards, cards[1:])]
    spots = gaps + [(cards[0][0] / 2, bottom + 50), (540, bottom / 2), (540, top + 10)]
    script, t = [], 0.2
    for x, y in spots:
        script += ["%.3f down %.1f %.1f" % (t, x, y), "%.3f up %.1f %.1f" % (t + 0.05, x, y)]
        t += 0.2
    state = run.play("dead", script, seconds=t + 0.2)
    check(state.get("phase") == "Start", "a press around the shop cards started the run: phase %r" % state.get("phase"))
    check(not state.get("sounds", {}).get("deny") and not state.get("sounds", {}).get("buy"),
          "a press beside a card reached it: %s" % state.get("sounds"))
    above = run.play("above", script + tap(t, (540, top + 200)), seconds=t + 0.4)
    check(above.get("phase") == "Running", "a press above the shop did not start the run: %r" % above.get("phase"))


PHONE = (1170, 2532)   # a 390 x 844 phone page at device scale 3
PHONE_SCALE = 3
FINGER_CSS_PX = 44


def buttons_fit_a_finger(run):
    """On a phone's screen every button of the start screen, the success panel and the fail
    panel is at least 44 x 44 CSS pixels."""
    def small(state):
        out = []
        for path, (x, y, w, h) in state.get("rects", {}).items():
            if path in ("Canvas/SafeArea", "Canvas/UpgradeButtons"):  # the safe-area frames
                continue
            if min(w, h) / PHONE_SCALE < FINGER_CSS_PX - 0.01:
                out.append("%s %.1f x %.1f" % (path, w / PHONE_SCALE, h / PHONE_SCALE))
        return out
    tap_phone = (585, 1500)
    start = run.play("start", [], seconds=0.2, screen=PHONE)
    buttons = [p for p in start.get("rects", {}) if p not in ("Canvas/SafeArea", "Canvas/UpgradeButtons")]
    check(len(buttons) >= 5, "the start screen's buttons were not found: %s" % buttons)
    check(not small(start), "start screen buttons under %d CSS px: %s" % (FINGER_CSS_PX, small(start)))
    won = run.play("won", tap(0.3, tap_phone) + weave(0.8, 26.0), seconds=30, screen=PHONE)
    check(won.get("panels", {}).get("success"), "level 1 was not won on the phone's screen")
    check(any("RateButton" in p for p in won.get("rects", {})), "no RATE US on the success panel")
    check(not small(won), "success panel buttons under %d CSS px: %s" % (FINGER_CSS_PX, small(won)))
    # The fail panel: level 20, held in the centre, is lost.
    raw = bytearray(open(os.path.join(run.data, "lastLoadedLevelNum.vexil"), "rb").read())
    raw[49:53] = struct.pack("<i", 20)
    shutil.rmtree(run.data)
    os.makedirs(run.data)
    with open(os.path.join(run.data, "lastLevelNum.vexil"), "wb") as f:
        f.write(raw)
    lost = run.play("lost", tap(0.3, tap_phone), seconds=40, screen=PHONE)
    check(lost.get("panels", {}).get("fail"), "level 20 was not lost on the phone's screen")
    check(not small(lost), "fail panel buttons under %d CSS px: %s" % (FINGER_CSS_PX, small(lost)))


def power_card():
    """The power card's fields as the shipped HUD sets them."""
    hud = json.load(open(os.path.join(CONTENT, "Resources", "Templates", "HUD.json")))

    def find(node):
        for c in node.get("components", []):
            if c.get("type") == "IncrementalPowerController":
                return c
        for child in node.get("children", []):
            found = find(child)
            if found:
                return found
        return None
    return find(hud)


def bought_prices(run, n):
    """The first n prices of the power card, by the shop's price rule and the HUD's values."""
    power = power_card()
    cost, rate, out = float(power.get("startingCost", 5)), float(power.get("costUpgradeRate", 15)), []
    for _ in range(n):
        out.append(cost)
        cost = struct.unpack("<f", struct.pack("<f", cost + struct.unpack("<f", struct.pack("<f", cost * rate / 100))[0]))[0]
    return out


# ---- saves that cannot be made ----------------------------------------------------------

NOT_SAVED_ELSEWHERE = "PROGRESS NOT SAVED: GAME OPEN ELSEWHERE"
NOT_SAVED_STORAGE = "PROGRESS NOT SAVED: STORAGE UNAVAILABLE"


def power_level(state):
    return state.get("shop", {}).get("power", {}).get("level")


def notices(state):
    return [v for v in state.get("texts", {}).values() if v.startswith("PROGRESS NOT SAVED")]


def lock_is_held(data):
    """Whether a copy of the game holds the data folder (flock on saves.lock)."""
    import fcntl
    path = os.path.join(data, "saves.lock")
    if not os.path.exists(path):
        return False
    with open(path, "rb") as f:
        try:
            fcntl.flock(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return True
        fcntl.flock(f, fcntl.LOCK_UN)
    return False


def write_float_save(run, key, value):
    """A float save as the game writes it: the MS-NRBF header, the boxed System.Single, the end."""
    name = b"System.Single"
    raw = bytes([0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, len(name)]) + name
    raw += bytes([1, 0, 0, 0, 7]) + b"m_value" + bytes([0, 11]) + struct.pack("<f", value) + bytes([11])
    with open(os.path.join(run.data, key + ".vexil"), "wb") as f:
        f.write(raw)


def saved_float(run, key):
    path = os.path.join(run.data, key + ".vexil")
    if not os.path.exists(path):
        return None
    raw = open(path, "rb").read()
    check(len(raw) == 55 and raw[54] == 11, "%s is not a float save (%d bytes)" % (path, len(raw)))
    return struct.unpack("<f", raw[50:54])[0]


def second_copy_is_told_and_saves_nothing(run):
    """Two copies on one data folder: the second is told on screen that nothing is saved, and
    what it buys is not on disk after both are gone; the next start is the first copy's."""
    first = subprocess.Popen([run.runner, "--seed", "3", "--data-dir", run.data, "--seconds", "100000"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(600):
            if lock_is_held(run.data):
                break
            time.sleep(0.05)
        check(lock_is_held(run.data), "the first copy never took the data folder")
        second = run.play("second", ["0.1 key Space"] + click(0.5, POWER_BUTTON), seconds=1.0)
        check(second.get("power") == 2, "the second copy could not buy: power %r" % second.get("power"))
        check(notices(second) == [NOT_SAVED_ELSEWHERE], "the second copy's notice: %r" % notices(second))
        check(any("in use by another copy" in l for l in second.get("log", [])), "no line says why nothing is saved")
    finally:
        first.kill()
        first.wait()
    check(run.saved_int("powerLevel") is None, "the second copy's purchase reached the disk")
    check(saved_float(run, "totalMoney") in (None, 0.0), "the second copy's money reached the disk: %r" % saved_float(run, "totalMoney"))
    third = run.play("third", [], seconds=0.5)
    check(third.get("power") == 1 and third.get("money") == 0, "the next start: power %r money %r" % (third.get("power"), third.get("money")))
    check(notices(third) == [], "a copy alone is told %r" % notices(third))


def full_disk_keeps_the_purchase_whole(run):
    """The data folder on a small file system with one free block: a purchase and the money
    earned after it never land half (the price paid without the level), before or after a
    restart; once there is room the level bought is there. Needs root to mount a tmpfs."""
    if os.geteuid() != 0:
        print("SKIP full_disk_keeps_the_purchase_whole: mounting a tmpfs needs root")
        return
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", run.data], capture_output=True).returncode != 0:
        print("SKIP full_disk_keeps_the_purchase_whole: cannot mount a tmpfs here")
        return
    try:
        price = float(power_card().get("startingCost", 5))
        write_float_save(run, "totalMoney", 500)
        run.play("first", [], seconds=0.5)  # the analytics files are made while there is room
        filler = os.path.join(run.data, "filler")
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o600)
        try:
            while os.write(fd, b"x" * 4096) == 4096:
                pass
        except OSError:
            pass
        os.close(fd)
        os.truncate(filler, os.path.getsize(filler) // 4096 * 4096 - 4096)

        # Buy, then play a while: every kill pays money and saves the balance.
        bought = run.play("buy", click(0.3, POWER_BUTTON) + tap(0.6, TAP) + weave(1.0, 8.0), seconds=9.0)
        check(power_level(bought) == 2, "the purchase did not happen: power level %r" % power_level(bought))
        check(bought.get("money", 0) > 500 - price, "nothing was earned after the purchase: %r" % bought.get("money"))
        check(notices(bought) == [NOT_SAVED_STORAGE], "the notice on a full disk: %r" % notices(bought))

        def whole(state, when):
            # The level is 1 with the balance before the purchase, or 2 with the price paid.
            power, money = power_level(state), state.get("money")
            ok = (power == 1 and money == 500) or (power == 2 and 500 - price <= money <= bought["money"])
            check(ok, "%s: power %r with money %r (bought at %r for %r)" % (when, power, money, 500, price))

        whole(run.play("full", [], seconds=0.5), "after a restart on the full disk")
        os.remove(filler)
        again = run.play("room", [], seconds=0.5)
        whole(again, "after a restart with room")
        check(power_level(again) == 2, "the level bought was lost: power level %r" % power_level(again))
        check(run.saved_int("powerLevel") == 2, "powerLevel saved as %r" % run.saved_int("powerLevel"))
        check(not os.path.exists(os.path.join(run.data, "saves.journal")), "a journal stayed")
        check(notices(again) == [], "the notice stayed: %r" % notices(again))
    finally:
        subprocess.run(["umount", "-l", run.data], capture_output=True)


SCENARIOS = {
    "level1_is_seen_and_heard": level1_is_seen_and_heard,
    "gates_are_reported": gates_are_reported,
    "shop_reads_at_a_glance": shop_reads_at_a_glance,
    "purchases_are_felt": purchases_are_felt,
    "keys_steer_as_a_drag_does": keys_steer_as_a_drag_does,
    "shop_has_no_dead_start": shop_has_no_dead_start,
    "buttons_fit_a_finger": buttons_fit_a_finger,
    "full_width_swipe_crosses_track": full_width_swipe_crosses_track,
    "press_and_drag_at_once_on_a_fresh_start": press_and_drag_at_once_on_a_fresh_start,
    "fps_counter_only_on_request": fps_counter_only_on_request,
    "level1_win_and_next": level1_win_and_next,
    "upgrades_stop_at_the_cap": upgrades_stop_at_the_cap,
    "failed_level_restarts": failed_level_restarts,
    "broken_field_is_one_error": broken_field_is_one_error,
    "progress_survives_restart": progress_survives_restart,
    "missing_level_plays_another": missing_level_plays_another,
    "late_levels_keep_counting": late_levels_keep_counting,
    "second_copy_is_told_and_saves_nothing": second_copy_is_told_and_saves_nothing,
    "full_disk_keeps_the_purchase_whole": full_disk_keeps_the_purchase_whole,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runner", required=True)
    ap.add_argument("name", choices=sorted(SCENARIOS) + ["all"])
    args = ap.parse_args()
    names = sorted(SCENARIOS) if args.name == "all" else [args.name]
    failed = 0
    for name in names:
        work = tempfile.mkdtemp(prefix="scenario-")
        try:
            SCENARIOS[name](Run(args.runner, work))
            print("PASS %s" % name)
        except Failure as e:
            failed += 1
            print("FAIL %s: %s" % (name, e))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

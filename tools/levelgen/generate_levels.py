#!/usr/bin/env python3
"""Writes the level templates content/Resources/Levels/Level1.json ... Level50.json.

Each level is described below as a short list of track pieces (gate pairs, obstacles, obstacle
buttons, crowd raisers) plus the crowd it starts with; this script turns that into the object
trees the game loads. The JSON it writes is what ships: run it again after a change and commit
both. `--check` only compares and exits 1 when a committed file differs.

World: the runner starts at z = 0 and runs along +Z at 8 units/s between x = -3 and 3; each
level's root sits at the origin, so positions below are world positions.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compact_json  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS_DIR = os.path.join(ROOT, "content", "Resources", "Levels")
TEMPLATES_DIR = os.path.join(ROOT, "content", "Resources", "Templates")

TRACK_WIDTH = 7.0
# The levels over which the crowd's distance and the last stretch reach their hardest; later
# levels stay there and find their pressure elsewhere.
CURVE_LEVELS = 20
# The difficulty curve, tuned with tools/levelcheck (career mode, `--seeds
# 7,11,23,31,1,2,3,42,99,123`): the best player's closest call falls from about 8 units at
# level 1 to 1.5 to 3.7 at level 20 (3 or less on half the seeds) with the upgrades a player who
# wins every level can buy, a player who never steers loses from level 6, and the best player
# wins every level on every seed.
#
# How much bigger than written each level's crowds are, and how much faster they come (the
# spawn wait is divided by it). A bigger crowd alone hardly brings it closer (enemies queue
# behind each other and the smashers take the front ones), but it swamps a runner whose smashers
# are few and weak.
PRESSURE = [1.0, 1.0, 1.0, 1.1, 1.2, 1.5, 1.7, 1.9, 2.1, 2.3,
            2.6, 2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 4.2, 4.4]
# The crowd a level starts with grows with the pressure only up to this: late in the curve the
# crowd appears close behind, and a runner with no gates taken yet must survive its first wave.
START_PRESSURE_MOST = 1.5
# How much more the "MORE ENEMIES" bands add than the crowd they raise, from level 6: the crowd
# swells mid-run, when the runner has taken its first gates, rather than at the start.
RAISER_BOOST = 1.5
# A crowd raiser's warning shows in the last WARNING_WITHIN units before it, and the raiser keeps
# RAISER_CLEARANCE units after the gate pair before it. From farther than about 5.6 x the gap
# less 33 units (the camera's distance behind the runner) the warning lines up on screen with
# that pair's label and value; 10 units keep that beyond 20.
WARNING_WITHIN = 20.0
RAISER_CLEARANCE = 10.0
# How far behind the runner the crowd appears: 12 units on level 1, closer on every level after,
# so the crowd reaches the runner's heels sooner and a gap in the smashers costs more. This is
# what moves the closest call most: about 7 units while the crowd starts 10 or more behind, then
# about 3 less than the distance. A smasher cannot touch an enemy within about 3.3 units (it is
# still falling from the hand), so below about 6.5 the first wave arrives before any smasher can
# reach it and even the best play loses at the start.
SPAWN_FAR, SPAWN_NEAR = 12.0, 7.0
SPAWN_SHAPE = 0.5  # 1: a straight fall to SPAWN_NEAR at level 20; below 1 it falls sooner
# The crowd's area spans the track between the rails, so it comes as a crowd, not in file.
SPAWN_WIDTH = 6.4
# From this level on, the worse gate of the first pair sets power back to 1: a runner that does
# not steer loses what it bought for the level.
FIRST_LOSS_FROM = 6
# How much harder the losses of the worse gates hit, per level from level 6: a runner that
# takes them (or never steers) falls further behind on each level.
LOSS_GROWTH = 0.15
# The last stretch, from level 6: both gates of the last pair set the throwing speed to 0.5,
# this far before the finish line and farther on each level, so the crowd gains on the runner in
# the last seconds and the finish line comes just in time (an enemy that reaches the runner
# after the line no longer fails the level). A pair with a choice does not do it: the better of
# two losses still leaves enough throws to hold the crowd. Much more than 18 units and the
# crowd catches the best runner before the line.
SQUEEZE_FROM = 6
SQUEEZE_NEAR, SQUEEZE_FAR = 7.0, 18.0  # units before the finish on level SQUEEZE_FROM and on 20
SQUEEZE_SPEED = 0.5
GATE_X = 1.55
GATE_WIDTH = 2.9
# One hue per stat for a gain, red for a loss whatever the stat, so a gate reads at a glance.
STAT_COLOURS = {"speed": "#ffb020", "width": "#19c37d", "power": "#3d8bff"}
NEGATIVE = "#ff3d3d"
# A gate that sets a stat: neither a gain's hue nor the loss red.
SETTING = "#b04cff"
# Each stat's one number scale, adding and setting gates alike. Width reads as a percentage of
# the base width, as the shop's width card does ("100% -> 112%"): "WIDTH +50%", "SET WIDTH =75%".
# Power counts whole enemies, so its gates show the number itself; speed shows ten times the value.
TEXT_MULTIPLIERS = {"speed": 10, "width": 100, "power": 1}
VALUE_SUFFIXES = {"speed": "", "width": "%", "power": ""}
GATE_ALPHA = "99"
TYPE_INDEX = {"speed": 0, "width": 1, "power": 2}
TYPE_NAMES = ["AttackSpeed", "Width_Smasher", "Power_Smasher"]
ADD_LABELS = ["SPEED", "WIDTH", "POWER"]



def upgrade_extremes(templates_dir=TEMPLATES_DIR):
    """The starting stats with no upgrades and with every power and width upgrade bought, read
    from the shop (Templates/HUD.json) and the runner (Templates/Player.json)."""
    def find(node, type_name):
        for c in node.get("components", []):
            if c.get("type") == type_name:
                return c
        for child in node.get("children", []):
            found = find(child, type_name)
            if found:
                return found
        return None
    with open(os.path.join(templates_dir, "HUD.json"), encoding="utf-8") as f:
        hud = json.load(f)
    with open(os.path.join(templates_dir, "Player.json"), encoding="utf-8") as f:
        player = find(json.load(f), "PlayerShootingController")
    power_buys = find(hud, "IncrementalPowerController").get("maxLevel", 5) - 1
    width_buys = find(hud, "IncrementalWidthController").get("maxLevel", 5) - 1
    width0, power0 = player.get("startingWidth", 1), player.get("startingPower", 1)
    return [dict(speed=player.get("startingShootingSpeed", 1), width=width0, power=power0),
            dict(speed=player.get("startingShootingSpeed", 1),
                 width=width0 + width_buys * player.get("widthChangePerIncremental", 0.15),
                 power=power0 + power_buys * player.get("powerChangePerIncremental", 1))]
SET_LABELS = ["SET SPEED", "SET WIDTH", "SET POWER"]


# ---- the levels ---------------------------------------------------------------------------
#
# crowd:    the first stage's range of the count in chase and the wait between two spawns
# pieces:   ("gates", z, left, right)      left/right = (stat, value, adds?)
#           ("block", z, x, width)          kills every enemy that runs into it
#           ("pad", z, x, side)             throws enemies off the track (side -1 or 1), they die
#           ("sweeper", z, x)               a button at x; when the runner presses it a wall
#                                           sweeps across the track behind it
#           ("crowd", z, low, high)         the count in chase jumps to a number in [low, high]
LEVELS = [
    # 1-3: a gentle start, every gate helps.
    dict(length=80, crowd=(2, 3), delay=0.9, pieces=[
        ("gates", 30, ("width", 0.5, True), ("speed", 0.5, True)),
        ("gates", 52, ("power", 1, True), ("width", 0.5, True)),
    ]),
    dict(length=88, crowd=(3, 5), delay=0.85, pieces=[
        ("gates", 28, ("speed", 0.5, True), ("power", 1, True)),
        ("block", 46, 2.0, 1.6),
        ("gates", 64, ("width", 0.6, True), ("speed", 0.3, True)),
    ]),
    dict(length=96, crowd=(4, 5), delay=0.8, pieces=[
        ("gates", 26, ("power", 1, True), ("width", 0.4, True)),
        ("pad", 44, -2.0, -1),
        ("gates", 62, ("speed", 0.5, True), ("power", 1, True)),
        ("block", 78, 2.0, 1.6),
    ]),
    # 4-5: the first bad gates.
    dict(length=104, crowd=(4, 6), delay=0.8, pieces=[
        ("gates", 24, ("width", 0.6, True), ("width", -0.3, True)),
        ("block", 40, -2.0, 1.6),
        ("gates", 56, ("speed", -0.3, True), ("power", 1, True)),
        ("sweeper", 72, 0.0),
        ("gates", 88, ("speed", 0.6, True), ("width", 0.4, True)),
    ]),
    dict(length=112, crowd=(5, 6), delay=0.75, pieces=[
        ("gates", 24, ("power", 2, True), ("speed", -0.4, True)),
        ("pad", 40, 2.0, 1),
        ("gates", 56, ("width", -0.4, True), ("speed", 0.8, True)),
        ("crowd", 70, 7, 8),
        ("gates", 86, ("width", 0.8, True), ("power", -1, True)),
        ("block", 100, -1.8, 2.0),
    ]),
    # 6-10: setting gates, bigger crowds; holding the centre no longer does it.
    dict(length=120, crowd=(5, 7), delay=0.7, pieces=[
        ("gates", 22, ("speed", 0.5, False), ("speed", 0.5, True)),
        ("block", 38, 2.0, 1.8),
        ("gates", 52, ("power", -1, True), ("width", 0.8, True)),
        ("crowd", 66, 8, 9),
        ("gates", 80, ("speed", 0.5, True), ("power", 2, True)),
        ("sweeper", 96, -1.5),
        ("gates", 108, ("width", -0.5, True), ("speed", 0.6, True)),
    ]),
    dict(length=128, crowd=(6, 7), delay=0.7, pieces=[
        ("gates", 22, ("speed", 0.5, False), ("width", 0.6, True)),
        ("pad", 36, -2.0, -1),
        ("gates", 50, ("power", 2, True), ("power", -1, True)),
        ("block", 64, 1.8, 2.0),
        ("crowd", 74, 9, 10),
        ("gates", 86, ("speed", 1.0, True), ("width", -0.6, True)),
        ("gates", 108, ("width", 0.5, True), ("speed", 0.5, False)),
    ]),
    dict(length=136, crowd=(6, 8), delay=0.65, pieces=[
        ("gates", 22, ("speed", -0.5, True), ("power", 3, True)),
        ("block", 36, -2.0, 1.8),
        ("gates", 50, ("width", 0.8, True), ("width", 0.75, False)),
        ("crowd", 62, 9, 11),
        ("sweeper", 74, 1.5),
        ("gates", 88, ("power", -2, True), ("speed", 0.8, True)),
        ("pad", 102, 2.0, 1),
        ("gates", 116, ("width", 0.6, True), ("speed", -0.6, True)),
    ]),
    dict(length=144, crowd=(7, 8), delay=0.65, pieces=[
        ("gates", 22, ("power", 2, True), ("width", -0.4, True)),
        ("gates", 40, ("speed", 0.5, False), ("speed", 1.0, True)),
        ("block", 54, 1.8, 2.0),
        ("crowd", 64, 10, 11),
        ("gates", 76, ("width", 0.9, True), ("power", -1, True)),
        ("sweeper", 92, 0.0),
        ("gates", 106, ("speed", -0.5, True), ("power", 2, True)),
        ("pad", 120, -2.0, -1),
        ("gates", 130, ("width", 0.5, True), ("width", -0.5, True)),
    ]),
    dict(length=152, crowd=(7, 9), delay=0.6, pieces=[
        ("gates", 22, ("speed", 1.0, True), ("speed", -0.5, True)),
        ("block", 36, -1.8, 2.0),
        ("gates", 48, ("power", 1, False), ("power", 3, True)),
        ("crowd", 60, 11, 12),
        ("gates", 74, ("width", -0.6, True), ("width", 1.0, True)),
        ("pad", 88, 2.0, 1),
        ("gates", 100, ("speed", 2.5, False), ("power", -2, True)),
        ("sweeper", 116, -1.5),
        ("gates", 130, ("power", 2, True), ("speed", -0.8, True)),
    ]),
    # 11-15: crowd raisers come in pairs.
    dict(length=160, crowd=(8, 9), delay=0.6, pieces=[
        ("gates", 22, ("width", 0.8, True), ("speed", -0.5, True)),
        ("crowd", 36, 10, 11),
        ("gates", 48, ("power", -1, True), ("power", 2, True)),
        ("block", 62, 2.0, 1.8),
        ("gates", 76, ("speed", 0.5, False), ("speed", 1.0, True)),
        ("crowd", 90, 12, 13),
        ("sweeper", 102, 1.5),
        ("gates", 116, ("width", -0.8, True), ("width", 1.0, True)),
        ("pad", 130, -2.0, -1),
        ("gates", 142, ("power", 3, True), ("speed", -1.0, True)),
    ]),
    dict(length=168, crowd=(8, 10), delay=0.55, pieces=[
        ("gates", 22, ("speed", -0.5, True), ("speed", 0.8, True)),
        ("block", 34, -2.0, 1.8),
        ("gates", 46, ("width", 1.0, True), ("power", -1, True)),
        ("crowd", 58, 11, 12),
        ("gates", 72, ("power", 2, True), ("power", 1, False)),
        ("pad", 86, 2.0, 1),
        ("gates", 98, ("speed", 3.0, False), ("width", -0.5, True)),
        ("crowd", 112, 13, 14),
        ("sweeper", 124, 0.0),
        ("gates", 138, ("width", -0.6, True), ("power", 2, True)),
        ("gates", 154, ("speed", 0.5, True), ("width", 0.5, True)),
    ]),
    dict(length=176, crowd=(9, 10), delay=0.55, pieces=[
        ("gates", 22, ("power", 3, True), ("width", -0.5, True)),
        ("crowd", 34, 11, 12),
        ("gates", 46, ("speed", -0.8, True), ("speed", 1.0, True)),
        ("block", 58, 1.8, 2.0),
        ("gates", 70, ("width", 0.9, True), ("width", 0.5, True)),
        ("sweeper", 84, -1.5),
        ("gates", 96, ("power", -2, True), ("power", 2, True)),
        ("crowd", 110, 13, 15),
        ("gates", 122, ("speed", 0.8, True), ("speed", 0.5, False)),
        ("pad", 136, -2.0, -1),
        ("gates", 150, ("width", 0.8, True), ("power", -1, True)),
        ("block", 162, 0.0, 2.4),
    ]),
    dict(length=184, crowd=(9, 11), delay=0.5, pieces=[
        ("gates", 22, ("width", -0.4, True), ("width", 0.8, True)),
        ("gates", 38, ("speed", 1.0, True), ("power", -1, True)),
        ("crowd", 50, 12, 13),
        ("block", 60, -2.0, 1.8),
        ("gates", 72, ("power", 2, True), ("speed", -0.8, True)),
        ("sweeper", 86, 1.5),
        ("gates", 98, ("width", 1.0, True), ("width", -0.8, True)),
        ("crowd", 112, 14, 15),
        ("gates", 124, ("speed", -1.0, True), ("speed", 3.0, False)),
        ("pad", 138, 2.0, 1),
        ("gates", 150, ("power", 3, True), ("power", -2, True)),
        ("gates", 166, ("width", 0.5, True), ("speed", 0.5, True)),
    ]),
    dict(length=192, crowd=(10, 11), delay=0.5, pieces=[
        ("gates", 22, ("speed", 0.8, True), ("width", -0.5, True)),
        ("crowd", 34, 12, 13),
        ("gates", 46, ("power", -1, True), ("width", 1.0, True)),
        ("block", 58, 2.0, 1.8),
        ("gates", 70, ("speed", 2.0, False), ("speed", -0.6, True)),
        ("crowd", 82, 14, 15),
        ("sweeper", 94, 0.0),
        ("gates", 106, ("power", 3, True), ("width", -0.8, True)),
        ("pad", 120, -2.0, -1),
        ("gates", 132, ("width", 0.75, False), ("width", 0.8, True)),
        ("crowd", 144, 15, 16),
        ("gates", 156, ("speed", 1.0, True), ("power", -2, True)),
        ("block", 170, -1.8, 2.0),
    ]),
    # 16-20: the long runs.
    dict(length=200, crowd=(10, 12), delay=0.45, pieces=[
        ("gates", 22, ("width", 1.0, True), ("speed", -0.6, True)),
        ("gates", 38, ("power", 2, True), ("power", -1, True)),
        ("crowd", 50, 13, 14),
        ("block", 60, 1.8, 2.0),
        ("gates", 72, ("speed", -1.0, True), ("speed", 1.2, True)),
        ("sweeper", 86, -1.5),
        ("gates", 98, ("width", -0.8, True), ("width", 1.2, True)),
        ("crowd", 112, 15, 16),
        ("pad", 124, 2.0, 1),
        ("gates", 136, ("power", 1, False), ("power", 3, True)),
        ("gates", 152, ("speed", 0.8, True), ("width", -0.6, True)),
        ("crowd", 164, 16, 17),
        ("gates", 176, ("width", 0.6, True), ("speed", 0.6, True)),
    ]),
    dict(length=208, crowd=(11, 12), delay=0.45, pieces=[
        ("gates", 22, ("power", -1, True), ("power", 2, True)),
        ("crowd", 34, 13, 14),
        ("gates", 46, ("speed", 1.0, True), ("width", -0.6, True)),
        ("block", 58, -2.0, 1.8),
        ("gates", 70, ("width", 0.9, True), ("speed", -0.8, True)),
        ("crowd", 82, 15, 16),
        ("sweeper", 94, 1.5),
        ("gates", 106, ("speed", 3.5, False), ("power", -2, True)),
        ("pad", 120, -2.0, -1),
        ("gates", 132, ("power", 3, True), ("width", -1.0, True)),
        ("crowd", 144, 17, 18),
        ("gates", 156, ("width", 0.8, True), ("speed", -1.0, True)),
        ("block", 170, 1.8, 2.0),
        ("gates", 184, ("speed", 0.6, True), ("power", 1, True)),
    ]),
    dict(length=216, crowd=(11, 13), delay=0.4, pieces=[
        ("gates", 22, ("width", -0.5, True), ("width", 1.0, True)),
        ("gates", 38, ("speed", -0.8, True), ("speed", 1.0, True)),
        ("crowd", 50, 14, 15),
        ("block", 60, 2.0, 1.8),
        ("gates", 72, ("power", 3, True), ("power", -1, True)),
        ("sweeper", 86, 0.0),
        ("gates", 98, ("width", 1.2, True), ("speed", -1.0, True)),
        ("crowd", 112, 16, 17),
        ("pad", 124, 2.0, 1),
        ("gates", 136, ("speed", 1.2, True), ("power", -2, True)),
        ("crowd", 148, 18, 19),
        ("gates", 160, ("power", 3, True), ("width", -1.0, True)),
        ("block", 174, -1.8, 2.0),
        ("gates", 188, ("width", 0.6, True), ("speed", 0.6, True)),
    ]),
    dict(length=224, crowd=(12, 13), delay=0.4, pieces=[
        ("gates", 22, ("speed", 1.0, True), ("power", -1, True)),
        ("crowd", 34, 14, 15),
        ("gates", 46, ("width", -0.6, True), ("width", 1.2, True)),
        ("block", 58, -2.0, 1.8),
        ("gates", 70, ("power", 2, True), ("speed", -1.0, True)),
        ("crowd", 82, 16, 17),
        ("sweeper", 94, -1.5),
        ("gates", 106, ("speed", 4.0, False), ("width", -1.0, True)),
        ("pad", 120, 2.0, 1),
        ("gates", 132, ("power", -2, True), ("power", 4, True)),
        ("crowd", 144, 18, 19),
        ("gates", 156, ("width", 0.75, False), ("width", 1.0, True)),
        ("block", 170, 1.8, 2.0),
        ("gates", 184, ("speed", -1.0, True), ("power", 2, True)),
        ("gates", 200, ("width", 0.6, True), ("speed", 0.8, True)),
    ]),
    dict(length=232, crowd=(12, 14), delay=0.35, pieces=[
        ("gates", 22, ("power", 2, True), ("width", -0.6, True)),
        ("gates", 38, ("speed", -1.0, True), ("speed", 1.2, True)),
        ("crowd", 50, 15, 16),
        ("block", 60, 2.0, 1.8),
        ("gates", 72, ("width", 1.2, True), ("power", -2, True)),
        ("sweeper", 86, 1.5),
        ("gates", 98, ("power", 1, False), ("power", 3, True)),
        ("crowd", 112, 17, 18),
        ("pad", 124, -2.0, -1),
        ("gates", 136, ("speed", 4.5, False), ("speed", -1.0, True)),
        ("crowd", 148, 19, 20),
        ("gates", 160, ("width", -1.0, True), ("width", 1.0, True)),
        ("block", 174, -1.8, 2.0),
        ("gates", 188, ("power", 4, True), ("speed", -1.2, True)),
        ("crowd", 200, 20, 22),
        ("gates", 212, ("speed", 0.8, True), ("width", 0.6, True)),
    ]),
]


# ---- levels 21 to 50 ------------------------------------------------------------------------
#
# The long runs of 16 to 20 again, each with one thing the five levels before it did not have
# (a motif below), the crowd a little bigger every level. Levels 31 to 40 run the tracks
# mirrored. `levelcheck` verifies the novelty from the level files themselves, not from this
# list.
LAST_LEVEL = 50
LATE_PRESSURE_STEP = 0.01
# The last stretch's squeeze after level 20, in units before the finish. The crowd is bigger there
# than on level 20, and at level 20's 18 units the best runner's closest call at the line fell
# to about 1 unit on many seeds and the crowd caught it a unit short of the line on some (levels
# 27, 30 and 48 of seeds 23, 3 and 5); at 15 the best runner's closest call at the line stays
# 1.4 or more over seeds 1 to 10 and 23 while the runner that never steers still loses early.
LATE_SQUEEZE = 15.0
# How far behind the runner the crowd appears after level 20. At level 20's 7 units the first
# wave, before any gate is taken, caught the best runner at the start of level 43 on seed 42
# (a "MORE ENEMIES" band before the first gates) and of level 49 on seed 123 (at z 22, 2.8 s in);
# half a unit more wins both with about 3.5 units to spare. Over seeds 1 to 10, 23, 42 and 123 it
# puts the best runner's late closest calls at about 3 to 5 units (3 to 4.5 at 7); 8 units put
# them at about 5 everywhere.
LATE_SPAWN_DISTANCE = 7.5
LATE_BASES = [15, 16, 17, 18, 19]  # indices into LEVELS: levels 16 to 20


def _replace(plan, make, after=50):
    """The plan with its first obstacle after z `after` (or, failing that, any obstacle) that no
    motif has placed replaced by the motif's pieces, made at the obstacle's z."""
    pieces, placed = plan["pieces"], plan.get("placed", ())
    free = [i for i, p in enumerate(pieces) if p[0] in ("block", "pad", "sweeper") and p[1] not in placed]
    later = [i for i in free if pieces[i][1] >= after]
    if not free:
        raise ValueError("no obstacle left to replace")
    i = (later or free)[0]
    z = pieces[i][1]
    made = make(z)
    return dict(plan, pieces=pieces[:i] + made + pieces[i + 1:], placed=tuple(placed) + tuple(p[1] for p in made))


def _largest_raiser(pieces):
    raisers = [p for p in pieces if p[0] == "crowd"]
    return max(raisers, key=lambda p: p[3]) if raisers else ("crowd", 0, 10, 12)


# Each motif: (its name, what it does to a plan). Names are for the comments; the check finds
# what is new by itself.
MOTIFS = [
    ("a channel: blocks on both sides at once",
     lambda plan: _replace(plan, lambda z: [
         ("block", z, -2.3, 1.4), ("block", z, 2.3, 1.4)])),
    ("launch pads on both sides",
     lambda plan: _replace(plan, lambda z: [
         ("pad", z, -2.0, -1), ("pad", z, 2.0, 1)], after=90)),
    ("a wide block in the middle lane",
     lambda plan: _replace(plan, lambda z: [("block", z, 0.0, 2.4)], after=90)),
    ("a zigzag of three blocks",
     lambda plan: _replace(plan, lambda z: [
         ("block", z - 5, -2.0, 1.6), ("block", z, 2.0, 1.6), ("block", z + 5, -2.0, 1.6)])),
    ("two sweepers side by side",
     lambda plan: _replace(plan, lambda z: [
         ("sweeper", z, -1.5), ("sweeper", z, 1.5)], after=90)),
    ("a bonus row close behind another pair: more power either way, the choice is how much",
     lambda plan: _replace(plan, lambda z: [
         ("gates", z, ("power", 1, True), ("power", 2, True))])),
    ("a jackpot gate that sets power high, beside a loss",
     lambda plan: _replace(plan, lambda z: [
         ("gates", z, ("power", 30, False), ("power", -2, True))], after=90)),
    ("a crowd that comes in file",
     lambda plan: dict(plan, spawnWidth=3.0)),
    ("a crowd raiser before the first gates",
     lambda plan: dict(plan, pieces=[("crowd", 12) + tuple(_largest_raiser(plan["pieces"])[2:])] + plan["pieces"])),
    ("a crowd raiser in the last stretch",
     lambda plan: dict(plan, pieces=plan["pieces"] + [("crowd", plan["length"] - 26) + tuple(
         _largest_raiser(plan["pieces"])[2:])])),
]


def _mirrored(plan):
    def flip(p):
        if p[0] in ("block", "sweeper"):
            return (p[0], p[1], -p[2]) + tuple(p[3:])
        if p[0] == "pad":
            return (p[0], p[1], -p[2], -p[3])
        return p
    return dict(plan, pieces=[flip(p) for p in plan["pieces"]])


def late_plan(number):
    i = number - len(LEVELS) - 1
    decade, k = divmod(i, 10)
    plan = dict(LEVELS[LATE_BASES[(k + decade * 2) % len(LATE_BASES)]])
    plan["pieces"] = list(plan["pieces"])
    # Each decade runs the motifs in its own order, so a motif comes back six levels or more
    # after it was last seen.
    if decade == 1:
        plan = _mirrored(plan)
    plan = MOTIFS[(k + (0, 3, 6)[decade]) % len(MOTIFS)][1](plan)
    plan["pieces"] = sorted(plan["pieces"], key=lambda p: p[1])
    return plan


def all_plans():
    return LEVELS + [late_plan(n) for n in range(len(LEVELS) + 1, LAST_LEVEL + 1)]


# ---- building blocks ----------------------------------------------------------------------

def mesh(kind, size, color, offset=None, **extra):
    m = {"type": "MeshRenderer", "mesh": kind, "size": list(size), "color": color}
    if offset:
        m["offset"] = list(offset)
    m.update(extra)
    return m


def trigger(size, center):
    return {"type": "BoxCollider", "isTrigger": True, "center": list(center), "size": list(size)}


def obj(name, position=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = [round(v, 3) for v in position]
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def track(length):
    # The platform runs from behind the start to well past the finish, under the fog.
    start, end = -40.0, length + 40.0
    span = end - start
    mid = (start + end) / 2
    stripes = [obj("Stripe%d" % i, (x, 0.005, mid), [mesh("Box", (0.08, 0.01, span), "#ddd6c6")])
               for i, x in enumerate((-1.17, 1.17), 1)]
    rails = [obj("Rail%d" % i, (x, 0.2, mid), [mesh("Box", (0.35, 0.4, span), "#9fb3c8")])
             for i, x in enumerate((-TRACK_WIDTH / 2 - 0.1, TRACK_WIDTH / 2 + 0.1), 1)]
    return obj("Track", (0, 0, 0), [mesh("Plane", (TRACK_WIDTH, 1, span), "#f4efe4", offset=(0, 0, mid))],
               stripes + rails)


def spawner(distance, width, crowd, delay):
    low, high = crowd
    # Only the first stage is used in play; later stages grow from it for code that steps on.
    counts = [[low, high], [low + 3, high + 3], [low + 6, high + 6], [low + 9, high + 9], [low + 12, high + 12]]
    delays = [delay, round(delay * 0.85, 3), round(delay * 0.7, 3), round(delay * 0.55, 3), round(delay * 0.4, 3)]
    return obj("EnemySpawner", (0, 0, -distance), [
        {"type": "BoxCollider", "enabled": False, "isTrigger": True, "center": [0, 0.5, 0],
         "size": [width, 1, 3]},
        {"type": "EnemySpawnerController", "spawnArea": ".", "enemyCountsInChase": counts,
         "enemySpawnDelays": delays},
    ])


def gate(name, other, x, z, plan):
    stat, value, adds = plan
    t = TYPE_INDEX[stat]
    multiplier = TEXT_MULTIPLIERS[stat]
    shown = value * multiplier
    if abs(shown - round(shown)) > 1e-6:
        raise ValueError("a %s gate of %s would show a decimal (%s)" % (stat, value, shown))
    positive = STAT_COLOURS[stat] + GATE_ALPHA
    negative = NEGATIVE + GATE_ALPHA
    setting = SETTING + GATE_ALPHA
    # A gate that sets its stat wears the setting colour: whether it helps depends on the stat
    # the player has, which the gate cannot know.
    color = setting if not adds else negative if value < 0 else positive
    door = {"type": "DoorController", "doorType": TYPE_NAMES[t], "changeVal": value, "addition": adds,
            "otherDoors": ["../" + other], "typeText": "Label", "valueText": "Value",
            "typeStrings": ADD_LABELS if adds else SET_LABELS, "textMultiplier": multiplier,
            **({"valueSuffix": VALUE_SUFFIXES[stat]} if VALUE_SUFFIXES[stat] else {}),
            "changeTextMultiplier": multiplier, "passPop": "../" + name + "Pop",
            "doorElements": [{"renderer": "Panel", "positiveMat": positive, "negativeMat": negative,
                              "settingMat": setting, "materialIndex": 0}]}
    # Labels big enough to read 30 units ahead on a phone: the value fills most of the panel.
    label_size = 0.5 if adds else 0.44
    children = [
        obj("Panel", (0, 0, 0), [mesh("Box", (GATE_WIDTH, 2.6, 0.12), color, offset=(0, 1.3, 0), transparent=True)]),
        obj("PostL", (-GATE_WIDTH / 2, 0, 0), [mesh("Box", (0.14, 2.9, 0.2), "#eceff1", offset=(0, 1.45, 0))]),
        obj("PostR", (GATE_WIDTH / 2, 0, 0), [mesh("Box", (0.14, 2.9, 0.2), "#eceff1", offset=(0, 1.45, 0))]),
        obj("Label", (0, 2.2, -0.1), [{"type": "Text3D", "text": "", "size": label_size, "color": "#ffffff",
                                       "outlineWidth": 0.07}]),
        obj("Value", (0, 1.2, -0.1), [{"type": "Text3D", "text": "", "size": value_size(plan), "color": "#ffffff",
                                       "outlineWidth": 0.1}]),
    ]
    return obj(name, (x, 0, z), [trigger((GATE_WIDTH, 3, 0.5), (0, 1.5, 0)), door], children)


def value_text(plan):
    """The value a gate shows, as the game writes it: a sign or "=", the number, the suffix."""
    stat, value, adds = plan
    shown = int(round(value * TEXT_MULTIPLIERS[stat]))
    return ("=" if not adds else "+" if value >= 0 else "") + str(shown) + VALUE_SUFFIXES[stat]


def value_size(plan):
    # Three characters fill the panel at 1.3; a longer value ("-190%", "+120%") at that size ran
    # into the gate beside it, so it is set smaller to stay inside its own panel.
    n = len(value_text(plan))
    return 1.3 if n <= 3 else 1.15 if n == 4 else 0.95 if n == 5 else 0.8


def gate_pop(name):
    # The flash a gate leaves when taken: the gate hides at once, this swells and fades in its place.
    return obj(name + "Pop", (0, 0, 0), [mesh("Box", (GATE_WIDTH, 2.6, 0.12), "#ffffff88", offset=(0, 1.3, 0),
                                              transparent=True)], active=False)


def gate_worth(plan):
    """How much a gate helps, judged from the starting stats: what decides its side below."""
    stat, value, adds = plan
    base = {"speed": 1.0, "width": 1.0, "power": 1.0}[stat]
    lo, hi = {"speed": (0.5, 5), "width": (0.75, 3), "power": (1, 100)}[stat]
    after = min(max(base + value if adds else value, lo), hi)
    weight = {"speed": 1.0, "width": 0.5, "power": 0.8}[stat]
    return (after - base) * weight


LIMITS = {"speed": (0.5, 5.0), "width": (0.75, 3.0), "power": (1, 100)}


def round_half_even(v):
    return int(round(v))  # Python's round already goes half to even, as the game does


def after_gate(stats, plan):
    """The stats a gate leaves, by the game's rules (limits, power rounded half to even)."""
    stat, value, adds = plan
    lo, hi = LIMITS[stat]
    out = dict(stats)
    if stat == "power":
        out[stat] = min(max((stats[stat] if adds else 0) + round_half_even(value), lo), hi)
    else:
        out[stat] = min(max(stats[stat] + value if adds else value, lo), hi)
    return out


def stats_worth(s):
    # The level check's rating: throws per second x enemies per throw x lanes covered.
    return s["speed"] * s["power"] ** 0.7 * min(1.0, (s["width"] + 0.7) / 5.0)


def check_set_gates(number, pieces, starts):
    """Refuses a gate that sets a stat unless it is a gain for every player (the most the stat
    can be there, with every upgrade bought and the best gates taken, is below the value) or for
    none (the least the stat can be there is at or above the value): a choice between two gates
    should be a choice the player can read, not one that helps some players and harms others."""
    low = dict(starts[0])
    high = dict(starts[-1])
    for piece in pieces:
        if piece[0] != "gates":
            continue
        for plan in (piece[2], piece[3]):
            stat, value, adds = plan
            if adds:
                continue
            if not (value > high[stat] + 1e-6 or value <= low[stat] + 1e-6):
                raise ValueError("level %d: the gate setting %s to %s at z %s helps some players and harms others "
                                 "(the stat may be %s to %s there)" % (number, stat, value, piece[1], low[stat], high[stat]))
        # The least and most each stat can be after this pair, over both choices.
        a_low, b_low = after_gate(low, piece[2]), after_gate(low, piece[3])
        a_high, b_high = after_gate(high, piece[2]), after_gate(high, piece[3])
        low = {k: min(a_low[k], b_low[k]) for k in low}
        high = {k: max(a_high[k], b_high[k]) for k in high}


def gate_pair(index, z, left, right, worse_left):
    # A runner who never steers takes the left gate: early levels put the better gate there,
    # later ones the worse, so steering to the right gate pays.
    if (gate_worth(left) > gate_worth(right)) == worse_left:
        left, right = right, left
    return obj("Gates%d" % index, (0, 0, z), None, [
        gate("Left", "Right", -GATE_X, 0, left),
        gate("Right", "Left", GATE_X, 0, right),
        gate_pop("Left"),
        gate_pop("Right"),
    ])


def block(index, z, x, width):
    stripes = []
    n = max(2, int(round(width / 0.5)))
    for i in range(n):
        if i % 2:
            continue
        sx = -width / 2 + (i + 0.5) * width / n
        stripes.append(obj("Stripe%d" % (i // 2 + 1), (sx, 0, 0),
                           [mesh("Box", (width / n, 1.22, 1.02), "#263238", offset=(0, 0.6, 0))]))
    return obj("Block%d" % index, (x, 0, z), [
        trigger((width, 1.6, 1.0), (0, 0.8, 0)),
        {"type": "ObstacleController", "jumpToDie": False},
        mesh("Box", (width, 1.2, 1.0), "#ffb300", offset=(0, 0.6, 0)),
    ], stripes + [
        obj("Blade", (0, 1.45, 0), [
            mesh("Cylinder", (0.9, 0.03, 0.9), "#b0bec5"),
            {"type": "TweenAnimation", "kind": "LocalRotate", "to": [0, 360, 0], "relative": True,
             "duration": 0.6, "ease": "Linear", "loops": -1, "loopType": "Restart",
             "rotateMode": "FastBeyond360", "autoplay": True},
        ]),
    ])


def pad(index, z, x, side):
    return obj("LaunchPad%d" % index, (x, 0, z), [
        trigger((1.8, 1.2, 1.6), (0, 0.6, 0)),
        {"type": "ObstacleController", "jumpToDie": True, "jumpPos": "Target"},
        mesh("Box", (1.8, 0.16, 1.6), "#43a047", offset=(0, 0.08, 0)),
    ], [
        obj("Arrow", (0, 0.17, 0), [mesh("Box", (0.9, 0.02, 0.3), "#c8e6c9")]),
        obj("Target", (side * 6.5, 0, 5.0)),
    ])


def sweeper(index, z, x):
    # Pressed by the runner; the wall behind it then sweeps the track from one side to the other.
    wall_z = -5.0
    start_x = 6.5 if x <= 0 else -6.5
    return obj("Sweeper%d" % index, (0, 0, z), None, [
        obj("Button", (x, 0, 0), [
            trigger((1.6, 0.6, 1.6), (0, 0.3, 0)),
            {"type": "ObstacleButtonController", "tweenAnim": "../Wall"},
            mesh("Cylinder", (1.3, 0.06, 1.3), "#e53935"),
        ], [obj("Rim", (0, -0.03, 0), [mesh("Cylinder", (1.6, 0.05, 1.6), "#37474f")])]),
        obj("Wall", (start_x, 0, wall_z), [
            trigger((2.2, 1.6, 0.8), (0, 0.8, 0)),
            {"type": "ObstacleController", "jumpToDie": False},
            mesh("Box", (2.2, 1.4, 0.8), "#8e24aa", offset=(0, 0.7, 0)),
            {"type": "TweenAnimation", "kind": "LocalMove", "to": [-start_x, 0, wall_z], "duration": 2.2,
             "ease": "InOutSine"},
        ]),
    ])


def crowd_raiser(index, z, low, high):
    return obj("CrowdRaiser%d" % index, (0, 0, z), [
        trigger((TRACK_WIDTH, 3, 0.5), (0, 1.5, 0)),
        {"type": "EnemySpawnCountChanger", "enemyCount": [low, high]},
    ], [
        obj("Band", (0, 0.01, 0), [mesh("Box", (TRACK_WIDTH, 0.02, 1.2), "#ef9a9a")]),
        # Low over the band: at 0.9 up, seen from far down the track, it stood over the label and
        # value of a gate 11 units beyond it. It shows only in the last WARNING_WITHIN units: from
        # farther it lines up on screen with the texts of the gate pair before it.
        obj("Label", (0, 0.35, 0), [{"type": "Text3D", "text": "MORE ENEMIES", "size": 0.6, "color": "#c62828"},
                                    {"type": "ShownNearRunner", "within": WARNING_WITHIN}],
            rotation=[45, 0, 0]),
    ])


def finish(length):
    # The checkered line, its posts and banner are one template (Templates/FinishLine).
    return {"template": "Templates/FinishLine", "name": "Finish", "position": [0, 0, length]}


def finish_line_template():
    tiles = []
    n = 14
    w = TRACK_WIDTH / n
    for row in range(2):
        for i in range(n):
            dark = (i + row) % 2 == 0
            tiles.append(obj("Tile%d_%d" % (row + 1, i + 1), (-TRACK_WIDTH / 2 + (i + 0.5) * w, 0.01, (row - 0.5) * w),
                             [mesh("Box", (w, 0.02, w), "#212121" if dark else "#fafafa")]))
    line = obj("FinishLine", None, [
        trigger((TRACK_WIDTH + 1, 4, 1.0), (0, 2, 0)),
        {"type": "FinishController"},
    ], tiles + [
        obj("PostL", (-TRACK_WIDTH / 2 - 0.3, 0, 0), [mesh("Box", (0.25, 4, 0.25), "#fafafa", offset=(0, 2, 0))]),
        obj("PostR", (TRACK_WIDTH / 2 + 0.3, 0, 0), [mesh("Box", (0.25, 4, 0.25), "#fafafa", offset=(0, 2, 0))]),
        obj("Banner", (0, 4.1, 0), [mesh("Box", (TRACK_WIDTH + 0.9, 0.7, 0.15), "#212121")], [
            obj("Label", (0, 0, -0.1), [{"type": "Text3D", "text": "FINISH", "size": 0.55, "color": "#ffffff"}]),
        ]),
    ])
    line["comment"] = ("The finish line of every level: the runner's arrival stops the run, an enemy's ends the "
                       "level. Generated by tools/levelgen/generate_levels.py.")
    return line


def pressure(number):
    """How much bigger than written the crowds of a level are: the curve's climb."""
    if number <= len(PRESSURE):
        return PRESSURE[number - 1]
    return round(PRESSURE[-1] + LATE_PRESSURE_STEP * (number - len(PRESSURE)), 3)


def spawn_distance(number):
    if number > CURVE_LEVELS:
        return LATE_SPAWN_DISTANCE
    t = min(1.0, (number - 1) / (CURVE_LEVELS - 1))
    return round(SPAWN_FAR - (SPAWN_FAR - SPAWN_NEAR) * t ** SPAWN_SHAPE, 2)


def squeeze_distance(number):
    if number < SQUEEZE_FROM:
        return None
    if number > CURVE_LEVELS:
        return LATE_SQUEEZE
    t = min(1.0, (number - SQUEEZE_FROM) / (CURVE_LEVELS - SQUEEZE_FROM))
    return round(SQUEEZE_NEAR + (SQUEEZE_FAR - SQUEEZE_NEAR) * t, 1)


def with_raisers_clear(pieces):
    """The pieces with every crowd raiser at least RAISER_CLEARANCE after the gate pair before it:
    nearer, its warning would stand over that pair's texts on screen while it shows."""
    gates = [p[1] for p in pieces if p[0] == "gates"]
    out = []
    for p in pieces:
        if p[0] == "crowd":
            before = [g for g in gates if p[1] - RAISER_CLEARANCE < g <= p[1]]
            if before:
                p = (p[0], max(before) + RAISER_CLEARANCE) + tuple(p[2:])
        out.append(p)
    return out


def with_squeeze(number, length, pieces):
    """The pieces with the last stretch's pair of losses; gates close before it make way."""
    d = squeeze_distance(number)
    if d is None:
        return pieces
    z = length - d
    kept = [p for p in pieces if not (p[0] == "gates" and z - 10 < p[1])]
    return kept + [("gates", z, ("speed", SQUEEZE_SPEED, False), ("speed", SQUEEZE_SPEED, False))]


def harsher(number, plan):
    """An adding gate that loses, as hard as the level makes it: speed and width to a tenth, power
    whole."""
    stat, value, adds = plan
    if not adds or number < 6:
        return plan
    if value >= 0:
        return plan
    value *= 1 + LOSS_GROWTH * (min(number, CURVE_LEVELS) - 5)
    value = float(round(value)) if stat == "power" else round(value, 1)
    # No loss bigger than the stat's whole range: past it the gate does no more ("WIDTH -320%"
    # took a width of at most 300% to the 75% floor, as "WIDTH -225%" does).
    lo, hi = LIMITS[stat]
    return (stat, max(value, -(hi - lo)), adds)


def scaled(number, low, high):
    k = pressure(number)
    return int(round(low * k)), int(round(high * k))


def build_level(number, plan, templates_dir=TEMPLATES_DIR):
    start = min(pressure(number), START_PRESSURE_MOST)
    spawn_width = plan.get("spawnWidth", SPAWN_WIDTH)
    crowd = int(round(plan["crowd"][0] * start)), int(round(plan["crowd"][1] * start))
    delay = round(plan["delay"] / start, 3)
    children = [track(plan["length"]), spawner(spawn_distance(number), spawn_width, crowd, delay)]
    counters = {}
    pieces = [(p[0], p[1], harsher(number, p[2]), harsher(number, p[3])) if p[0] == "gates" else p
              for p in plan["pieces"]]
    pieces = with_raisers_clear(with_squeeze(number, plan["length"], pieces))
    if number >= FIRST_LOSS_FROM:
        first = next(i for i, p in enumerate(pieces) if p[0] == "gates")
        kind, z, a, b = pieces[first]
        better = a if gate_worth(a) >= gate_worth(b) else b
        pieces[first] = (kind, z, ("power", 1, False), better)
    check_set_gates(number, pieces, upgrade_extremes(templates_dir))
    for piece in pieces:
        kind, z = piece[0], piece[1]
        counters[kind] = counters.get(kind, 0) + 1
        i = counters[kind]
        if kind == "gates":
            children.append(gate_pair(i, z, piece[2], piece[3], number >= 6))
        elif kind == "block":
            children.append(block(i, z, piece[2], piece[3]))
        elif kind == "pad":
            children.append(pad(i, z, piece[2], piece[3]))
        elif kind == "sweeper":
            children.append(sweeper(i, z, piece[2]))
        elif kind == "crowd":
            boost = RAISER_BOOST if number >= 6 else 1.0
            children.append(crowd_raiser(i, z, *scaled(number, piece[2] * boost, piece[3] * boost)))
        else:
            raise ValueError("level %d: unknown piece %r" % (number, kind))
        if z >= plan["length"] - 6:
            raise ValueError("level %d: a piece at z %s is too close to the finish" % (number, z))
    children.append(finish(plan["length"]))
    return {"name": "Level%d" % number,
            "comment": "Level %d: generated by tools/levelgen/generate_levels.py; edit the script, not this file."
                       % number,
            "components": [{"type": "Level"}],
            "children": children}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    ap.add_argument("--out", default=LEVELS_DIR, help="folder to write the levels to")
    ap.add_argument("--templates", default=TEMPLATES_DIR, help="folder to write the finish line template to")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    stale = []
    outputs = [(os.path.join(args.templates, "FinishLine.json"), finish_line_template())]
    plans = all_plans()
    outputs += [(os.path.join(args.out, "Level%d.json" % n), build_level(n, plan, args.templates)) for n, plan in enumerate(plans, 1)]
    for path, tree in outputs:
        text = compact_json.dumps(tree) + "\n"
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if args.check and stale:
        for p in stale:
            print("out of date: " + p)
        return 1
    print("%d levels and the finish line %s" % (len(plans), "match" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

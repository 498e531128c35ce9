#!/usr/bin/env python3
"""Writes data/levels.json: the level records along the difficulty curve.

The curve is the table curve() below, one row per record (first level, rings, deadly share, smashes
to immortal mode and its seconds, turn speeds, countdown, turn step). Each row becomes one record
whose blocks share its rings; block kinds, deadly patterns and colours rotate from record to record
so that no two neighbours play alike. Levels 5 to 9 are gated (see gated_block): a finger held from
the start dies on the first ring, a player who waits for the gap does not. From level 10 every
record is walled (see walled_block): a finger that waits for the gap and then never lets go drifts
into a wall, one that lets go in time bounces in front of it. Time limits come from LIMITS, the bot's measured median time per record times
a factor (see docs/difficulty.md); re-measure with quillmoor_difficulty after changing a row.

Usage: tools/difficulty/level_curve.py [OUT]   (default: data/levels.json beside this repository)
       tools/difficulty/level_curve.py --calibrate TRIALS   (TRIALS from quillmoor_difficulty --trials)

--calibrate sets each record's countdown from the bot's median winning time over its levels in TRIALS
and writes them to level_limits.json beside this script; run the first form afterwards. Measure with
generous limits first (--open-limits writes every record with a 60 s countdown), so that the
bot's times are not cut short.
"""
import json
import math
import os
import re
import sys

INT32_MAX = 2147483647

# Looks of the records, in turn: background top and bottom, then (normal, deadly) colours of blocks.
PALETTES = [
    ("#BFE9FF", "#5B8FD9", [("#7FE0C4", "#1F3A45"), ("#FFB38A", "#3A1F2B"), ("#FFE27A", "#3B2A1A")]),
    ("#FFE0C2", "#E0728A", [("#FFE27A", "#3B2A1A"), ("#8CC8FF", "#1C2546"), ("#FF9FB8", "#2E1630")]),
    ("#D9F7E8", "#3E9E8C", [("#C7B2FF", "#231B3D"), ("#FF8E7A", "#2A1A24"), ("#7DF0F0", "#14323A")]),
    ("#FFF1C9", "#D98A3E", [("#A8E6A1", "#1E3320"), ("#FFC2E0", "#3A1830"), ("#9FD3FF", "#15263D")]),
    ("#E3DDFF", "#6A5ACD", [("#FFD27F", "#3A2A10"), ("#B5F5C8", "#163222"), ("#FF9F9F", "#3D1515")]),
    ("#CFF3FF", "#2E6E9E", [("#FFE8A3", "#3B3015"), ("#F7A8FF", "#34123A"), ("#A3FFE0", "#10352B")]),
    ("#FFE4E1", "#B0416B", [("#C4F0FF", "#14303B"), ("#FFF5A0", "#3A3612"), ("#D0B8FF", "#24163F")]),
    ("#E8FFD6", "#5E9E3E", [("#FFB3C7", "#3A1522"), ("#B8D8FF", "#172740"), ("#FFD9A0", "#3A2812")]),
    ("#1F2A44", "#0B1020", [("#7AE7FF", "#0E2A33"), ("#FF8FD8", "#351230"), ("#FFE070", "#352B0D")]),
]

KINDS = ["STACK_6_PARTS", "STACK_8_PARTS", "STACK_10_PARTS", "STACK_12_PARTS", "STACK_16_PARTS"]
PARTS = {"STACK_6_PARTS": 6, "STACK_8_PARTS": 8, "STACK_10_PARTS": 10, "STACK_12_PARTS": 12, "STACK_16_PARTS": 16}


def deadly_positions(parts, share, style):
    """Positions spread round the ring, so that no turn of the tower leaves a held ball a safe lane."""
    k = max(0, min(parts - 1, round(share * parts)))
    if k == 0:
        return []
    if parts >= 12:
        # Narrow segments: safe ground comes two at a time at least, or the ball waits for ever
        # for a single one to turn under it.
        style, k = "pairs", max(2, min(k, parts // 2) // 2 * 2)
    if style == "pairs" and k >= 2 and parts >= 8:
        groups = k // 2
        out = set()
        for g in range(groups):
            start = round(g * parts / groups)
            out.update({start % parts, (start + 1) % parts})
        if k % 2 and parts < 12:
            out.add(round((groups - 0.5) * parts / groups) % parts)
        return sorted(out)
    return sorted({round(i * parts / k) % parts for i in range(k)})


def block_colours(first):
    out, seen = [], set()
    for pair in first + [c for _, _, cs in PALETTES for c in cs]:
        if pair[0] not in seen:
            seen.add(pair[0])
            out.append(pair)
    return out


# Where the ball sits over a ring, in the rings' own degrees (a ring's segment i spans
# initStackAngle + i * 360 / parts onwards).
BALL_DEGREES = 270.0
# Gated records (see gated_block) from this level on; before it a held finger may still win.
GATES_FROM = 5


def gated_block(parts, extra, gate_degrees, extra_at):
    """(initStackAngle, deadly positions) of a gated block.

    The gate is an arc of deadly segments round the ball's place at ring 0: a finger held from the
    start lands on it at once, while a ball that bounces waits for it to turn away. Rings of a
    block are turned alike (small steps), so once past the gate a late finger can let the ball
    fall a long way: a held ball cannot dodge, a bouncing one has time to wait for the gap. The
    extra share is one more arc, extra_at degrees round from the gate, with wide safe arcs either
    side of it."""
    span = 360.0 / parts
    gate = max(1, round(gate_degrees / span))
    out = set(range(gate))
    more = round(extra * parts)
    if more:
        centre = round(extra_at / span + (gate - 1) / 2)
        out |= {(centre - more // 2 + i) % parts for i in range(more)}
    init = round(BALL_DEGREES - gate * span / 2) % 360
    return init, sorted(out)


# Walled records (see walled_block) from this level on.
WALLS_FROM = 10
# Kinds whose gate spans 90 degrees: (gate, safe arc, wall) in segments; round the ring from the
# gate, safe arcs and walls take turns. A record keeps one kind in all its blocks, so that its gates
# and walls stand in line down the tower. Twelve segments give safe arcs of 30 degrees, too narrow
# for a late finger to press in.
WALLS = {"STACK_8_PARTS": (2, 1, 1), "STACK_16_PARTS": (4, 2, 2)}
WALLED_KINDS = ["STACK_8_PARTS", "STACK_16_PARTS"]


def walled_block(parts):
    """(initStackAngle, deadly positions) of a walled block: the gate under the ball's place, then
    safe arcs and walls of 45 degrees in turn, all standing straight down the tower.

    A ball falling through the tower drifts round it by the turn speed / 20 degrees a ring (20 rings
    a second). A ball pressed down in a safe arc drifts across it into the next wall within about
    30 rings: a finger that never lets go dies there, and a wall takes more rings to cross than
    immortal mode lasts. A late finger sees the wall coming: the bot releases when the next ring
    comes within its 8-degree margin of a wall, and at 23 to 29 degrees a second the ball drifts 6
    to 7 degrees over the five rings it falls before the release arrives, so it bounces in front of
    the wall (a released ball bounces on any segment) and waits for the next safe arc."""
    gate, safe, wall = WALLS[f"STACK_{parts}_PARTS"]
    span = 360.0 / parts
    out = set(range(gate))
    at = gate
    while at < parts:
        at += safe
        out |= {i for i in range(at, min(parts, at + wall))}
        at += wall
    init = round(BALL_DEGREES - gate * span / 2) % 360
    return init, sorted(out)


def record(index, row, next_min):
    first, rings, share, blocks, smashes, immortal, speed, turn_time, limit, step_size = row
    top, bottom, colours = PALETTES[index % len(PALETTES)]
    per_block = max(3, rings // blocks)
    spread = max(1, per_block // 6)
    stacks = []
    for b in range(blocks):
        kind = KINDS[(index * 2 + b * 3) % len(KINDS)] if first > 2 else "STACK_8_PARTS"
        if first >= WALLS_FROM:
            kind = WALLED_KINDS[index % len(WALLED_KINDS)]
        parts = PARTS[kind]
        if first >= WALLS_FROM:
            init, deadly = walled_block(parts)
            step = 0
        elif first >= GATES_FROM:
            # Some blocks a little safer, some a little deadlier, around the record's extra share;
            # steps alternate in sign and some blocks stand straight.
            extra = max(0.0, share * (1.0 + 0.3 * ((b % 3) - 1)))
            init, deadly = gated_block(parts, extra, 90 + 15 * (b % 3), 150 + 30 * ((index + b) % 3))
            step = step_size * [1, 0, -1][(index + b) % 3]
        else:
            block_share = share * (1.0 + 0.15 * ((b % 3) - 1)) if share > 0 else 0.0
            style = "pairs" if (index + b) % 2 else "spread"
            small = [4, 6, 8, 5, 7, 9][(index + b) % 6]
            step = small * (1 if (index + b) % 4 else -1)
            init, deadly = (index * 37 + b * 71) % 360, deadly_positions(parts, block_share, style)
        # The palette's own pairs first, then the others': every block of a record has its own colour.
        normal, deadly_colour = block_colours(colours)[b]
        stacks.append({
            "stackType": kind,
            "minStackAmount": per_block - spread,
            "maxStackAmount": per_block + spread + 1,
            "initStackAngle": init,
            "angleUpdateAmount": step,
            "minCoinAmount": 1,
            "maxCoinAmount": 3,
            "normalPartColor": normal,
            "deadlyPartColor": deadly_colour,
            "listDeadlyPartIndex": deadly,
        })
    low, high = speed
    return {
        "comment": f"{rings} rings in {blocks} blocks, "
                   + ("a gate, safe arcs and walls" if first >= WALLS_FROM else f"{round(100 * share)}% deadly")
                   + (" beside the gates" if GATES_FROM <= first < WALLS_FROM else "")
                   + f", immortal after {smashes} for {immortal} s",
        "minLevel": first,
        "maxLevel": next_min,
        "backgroundTopColor": top,
        "backgroundBottomColor": bottom,
        "minTimeToCompleteLevel": limit,
        "maxTimeToCompleteLevel": limit + 3,
        "stackBreakToActiveImmortalMode": smashes,
        "immortalModeActiveTime": immortal,
        "minRotateSpeed": low,
        "maxRotateSpeed": high,
        "minRotateTime": turn_time[0],
        "maxRotateTime": turn_time[1],
        "listStackConfiguration": stacks,
    }


def curve():
    """Rows: (first level, rings, deadly share, blocks, smashes to immortal, immortal s, speeds, phase s,
    limit s, turn step). From GATES_FROM the share is what lies beside the gates; from WALLS_FROM the
    share and the step do not apply (walled_block decides)."""
    rows = [
        (1, 13, 0.0, 2, 5, 2.5, (15, 20), (3, 5), 20, 0),
        (3, 18, 0.12, 2, 5, 2.0, (25, 40), (3, 5), 20, 0),
        (5, 24, 0.0, 3, 6, 1.5, (20, 30), (3, 6), 20, 0),
        (7, 30, 0.0, 3, 8, 1.5, (20, 30), (3, 6), 20, 5),
        (10, 44, 0.06, 4, 40, 1.0, (23, 27), (8, 16), 20, 0),
        (13, 46, 0.0, 4, 40, 1.0, (23, 27), (8, 16), 20, 5),
        (16, 48, 0.12, 4, 40, 1.0, (23, 27), (8, 16), 20, 0),
        (20, 50, 0.06, 4, 40, 1.0, (23, 27), (8, 16), 20, 5),
        (25, 52, 0.12, 4, 40, 1.0, (23, 28), (8, 16), 20, 0),
    ]
    # Every ten levels to 200, then every 25 to 1,000: harder in waves, each wave a little harder.
    starts = list(range(30, 200, 10)) + list(range(200, 1001, 25))
    for i, first in enumerate(starts):
        t = min(1.0, (first - 30) / 170.0)  # 0 at level 30, 1 at level 200
        late = max(0.0, min(1.0, (first - 200) / 800.0))
        wave = [0.0, 0.04, -0.04, 0.06, 0.02][i % 5]
        rings = round(56 + 38 * t + 12 * late + 6 * math.sin(i * 1.3))
        share = round(max(0.0, 0.10 + 0.06 * t + 0.03 * late + 0.5 * wave), 3)
        blocks = 4 + (i % 3)
        smashes = 40 + round(3 * t) + (i % 2)
        immortal = round(1.0 + 0.3 * t + 0.1 * (i % 3), 2)
        speed = (round(23 + 1 * t) - (i % 2), round(27 + 1 * t) + ((i + 1) % 2))
        phase = (8 + (i % 3), 16 + (i % 4))
        step = [0, 1, 0, 1, 0][i % 5]
        rows.append((first, rings, share, blocks, smashes, immortal, speed, phase, 20, step))
    return rows


def countdown(first, bot_median):
    """Whole seconds to draw from (the record draws limit, limit+1 or limit+2)."""
    if first < 20:
        return max(12, math.ceil(3.5 * bot_median))  # learning levels: the countdown is no threat yet
    # The largest drawable limit stays within 2.4 times the bot's median (levels of a record vary
    # around its median, and the curve wants at most 3): a careful player has time,
    # a late one runs out of it now and then.
    return max(3, math.floor(2.4 * bot_median) - 2)


def calibrate(trials_path, limits_file):
    rows = curve()
    firsts = [r[0] for r in rows]
    times = {}
    for line in open(trials_path):
        f = line.split()
        level, strategy, won, seconds = int(f[1]), int(f[3]), int(f[5]), float(f[7])
        if strategy != 1 or not won:
            continue
        first = max(x for x in firsts if x <= level)
        times.setdefault(first, []).append(seconds)
    limits = {}
    for first, t in sorted(times.items()):
        t.sort()
        n = len(t)
        median = t[n // 2] if n % 2 else 0.5 * (t[n // 2 - 1] + t[n // 2])
        limits[str(first)] = countdown(first, median)
    with open(limits_file, "w") as f:
        json.dump(limits, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    limits_file = os.path.join(here, "level_limits.json")
    args = sys.argv[1:]
    if args[:1] == ["--calibrate"]:
        calibrate(args[1], limits_file)
        return
    open_limits = args[:1] == ["--open-limits"]
    if open_limits:
        args = args[1:]
    out = args[0] if args else os.path.join(here, "..", "..", "data", "levels.json")
    limits = {}
    if os.path.exists(limits_file) and not open_limits:
        limits = {int(k): v for k, v in json.load(open(limits_file)).items()}
    rows = curve()
    records = []
    for i, row in enumerate(rows):
        if open_limits:
            row = row[:8] + (60,) + row[9:]
        elif row[0] in limits:
            row = row[:8] + (limits[row[0]],) + row[9:]
        next_min = rows[i + 1][0] if i + 1 < len(rows) else INT32_MAX
        records.append(record(i, row, next_min))
    # A block to a line: readable, and a third of the size of one field to a line (the browser
    # build ships the file).
    blocks = {}
    for r, rec in enumerate(records):
        for b, stack in enumerate(rec["listStackConfiguration"]):
            key = f"@block{r}_{b}@"
            blocks[key] = json.dumps(stack, separators=(", ", ": "))
            rec["listStackConfiguration"][b] = key
    text = json.dumps({
        "comment": "Level records: each serves minLevel <= level < maxLevel; the first match wins. Colours are #RRGGBB; "
                   "deadly segments are dark, normal ones bright. Written by tools/difficulty/level_curve.py.",
        "listLevelConfiguration": records,
    }, indent=2)
    text = re.sub(r'"(@block\d+_\d+@)"', lambda m: blocks[m.group(1)], text)
    with open(out, "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    main()

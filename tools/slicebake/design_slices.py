#!/usr/bin/env python3
"""Writes the slice layouts of the zones into content/level/slices/.

The layouts are the authored content; this script is how they were laid out, kept so a designer
can change a rule and lay them out again (the build never runs it; hand edits to a layout are
lost when it runs, so give a hand-made slice a name of its own, without a digit suffix of this
script's). Each slice kind has its own plan: paths and choke points made of rows of rock with
gaps, shelves of metal to slide along, caves to fall through, and pockets of water, gold, poison
and oil placed where the root has to be steered to reach them. Variants of a kind differ in
their seed and in which plan of the kind they use, so neighbouring slices do not look alike.

Slice coordinates: x from -1.35 to 1.35 (walls 0.15 wide at each side), y from -3 (bottom) to 0
(top)."""
import json
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "level", "slices")
OBSTACLES = os.path.join(ROOT, "content", "level", "obstacles.json")

LEFT, RIGHT = -1.17, 1.17  # inside the walls
TOP, BOTTOM = -0.08, -2.92


def sizes():
    out = {}
    for o in json.load(open(OBSTACLES))["obstacles"]:
        xs = [p[0] for p in o["polygon"]]
        ys = [p[1] for p in o["polygon"]]
        out[o["name"]] = (max(xs) - min(xs), max(ys) - min(ys))
    return out


SIZE = sizes()
SMALL_ROCKS = ["rock_round_s", "rock_pebbles", "rock_round_s"]
MID_ROCKS = ["rock_round_m", "rock_flat_m", "rock_tall_m", "rock_jag_m"]
BIG_ROCKS = ["rock_big_l", "rock_slab_l"]
CLODS = ["clod_s", "clod_m", "clod_l"]
PLATES = ["metal_plate_s", "metal_plate_l", "metal_plate_rusty_s", "pipe_h"]


class Slice:
    def __init__(self, soil, seed):
        self.soil = soil
        self.rng = random.Random(seed)
        self.prefabs = []
        self.zones = []
        self.boxes = []  # (x0, y0, x1, y1) of what is placed, to keep things apart

    def free(self, x, y, w, h, gap):
        x0, y0, x1, y1 = x - w / 2 - gap, y - h / 2 - gap, x + w / 2 + gap, y + h / 2 + gap
        if x0 < LEFT - 0.1 or x1 > RIGHT + 0.1 or y1 > TOP + 0.05 or y0 < BOTTOM - 0.05:
            return False
        return all(x1 <= b[0] or x0 >= b[2] or y1 <= b[1] or y0 >= b[3] for b in self.boxes)

    def put(self, name, x, y, value=None, check=True, gap=0.02):
        w, h = SIZE[name]
        if check and not self.free(x, y, w, h, gap):
            return False
        p = {"id": name, "position": [round(x, 2), round(y, 2)]}
        if value:
            p["value"] = value
        self.prefabs.append(p)
        self.boxes.append((x - w / 2, y - h / 2, x + w / 2, y + h / 2))
        return True

    def zone(self, kind, x, y, r):
        self.zones.append({"type": kind, "position": [round(x, 2), round(y, 2)], "radius": r})

    def scatter(self, names, n, y0, y1, x0=LEFT, x1=RIGHT, gap=0.06, keep_clear=None):
        placed, tries = 0, 0
        while placed < n and tries < 400:
            tries += 1
            name = self.rng.choice(names)
            w, h = SIZE[name]
            x = self.rng.uniform(x0 + w / 2, x1 - w / 2)
            y = self.rng.uniform(y0 + h / 2, y1 - h / 2)
            if keep_clear and any(abs(x - cx) < cw for cx, cw in keep_clear):
                continue
            if self.put(name, x, y, gap=gap):
                placed += 1
        return placed

    def row(self, y, names, gaps, jitter=0.04, step_gap=0.01):
        """A wall of rock across the slice at height y, from wall to wall, open exactly over each
        (x0, x1) of gaps: the choke points."""
        gaps = sorted(gaps)
        x = LEFT - 0.08
        while x < RIGHT + 0.05:
            inside = [g for g in gaps if g[0] - 0.005 <= x < g[1]]
            if inside:
                x = inside[0][1] + 0.005
                continue
            room = min([g[0] for g in gaps if g[0] > x] + [RIGHT + 0.2]) - x
            fits = [n for n in names if SIZE[n][0] <= room] or [n for n in SMALL_ROCKS if SIZE[n][0] <= room]
            if not fits:
                x += room + 0.005
                continue
            name = self.rng.choice(fits)
            w, h = SIZE[name]
            self.put(name, x + w / 2, y + self.rng.uniform(-jitter, jitter), check=False)
            self.boxes.append((x, y - 0.12, x + w, y + 0.12))
            x += w + step_gap + self.rng.uniform(0.0, 0.015)
        return y

    def pocket(self, kind, x, y, r):
        """A zone with a rock or two guarding one side, so reaching it takes a turn."""
        self.zone(kind, x, y, r)
        self.boxes.append((x - r, y - r, x + r, y + r))

    def data(self):
        return {"soilType": self.soil, "zones": self.zones, "prefabs": self.prefabs}


def gap_at(rng, width, lo=LEFT + 0.15, hi=RIGHT - 0.15):
    c = rng.uniform(lo + width / 2, hi - width / 2)
    return (c - width / 2, c + width / 2)


# --- plans, one function per slice kind; `v` is the variant, `hard` the zone's difficulty ---


def topsoil(s, v, hard):
    # The first slice: the seed goes in at x = 0, so the top stays open. Pebbles and clods, a
    # water pocket to either side to teach steering, a stone ledge below.
    s.boxes.append((-0.25, -0.6, 0.25, 0.0))
    side = 1 if v % 2 else -1
    s.pocket("Water", side * s.rng.uniform(0.5, 0.8), -0.9, 0.22)
    s.pocket("Water", -side * s.rng.uniform(0.3, 0.7), -2.2, 0.2)
    s.pocket("Gold", side * 0.2, -2.6, 0.14)
    s.scatter(CLODS + SMALL_ROCKS, 6 + v, -2.9, -0.3)
    s.row(-1.6, SMALL_ROCKS + ["rock_flat_m"], [gap_at(s.rng, 0.5), gap_at(s.rng, 0.35)])


def transition(s, v, hard, names):
    # A loose band of the harder soil's rock across the middle, with the next soil's riches in
    # the lower half (which counts one mineral level higher).
    g1 = gap_at(s.rng, 0.45)
    s.row(-1.45, names, [g1, gap_at(s.rng, 0.3)], jitter=0.08)
    s.pocket("Gold", s.rng.uniform(-0.8, 0.8), -2.35, 0.2)
    s.pocket("Water", s.rng.uniform(-0.9, 0.9), -0.7, 0.2)
    if hard:
        s.pocket("Poison", (g1[0] + g1[1]) / 2, -1.9, 0.14)
    s.scatter(CLODS + SMALL_ROCKS, 5 + v, -2.9, -0.2)


def roots(s, v, hard):
    # Roots and stones: clusters of clods and small rocks with water between them.
    for k in range(3):
        cx, cy = s.rng.uniform(-0.8, 0.8), -0.5 - k * 0.95 - s.rng.uniform(0, 0.3)
        s.scatter(CLODS + SMALL_ROCKS + ["rock_round_m"], 4, cy - 0.35, cy + 0.35, cx - 0.45, cx + 0.45, gap=0.03)
    for k in range(2 + v % 2):
        s.pocket("Water", s.rng.uniform(-0.9, 0.9), s.rng.uniform(-2.7, -0.4), s.rng.choice([0.15, 0.2, 0.25]))
    s.scatter(CLODS, 4, -2.9, -0.1)


def stones(s, v, hard):
    # Two staggered walls of rock, each with one narrow opening: the choke points. Gold lies
    # just behind a wall, away from its opening.
    g1 = gap_at(s.rng, 0.4 if not hard else 0.3, LEFT + 0.2, 0.0 if v % 2 else RIGHT - 0.2)
    g2 = gap_at(s.rng, 0.4 if not hard else 0.3, 0.0 if v % 2 else LEFT + 0.2, RIGHT - 0.2)
    s.row(-0.9, MID_ROCKS + BIG_ROCKS, [g1])
    s.row(-2.1, MID_ROCKS + BIG_ROCKS, [g2])
    far = RIGHT - 0.35 if (g1[0] + g1[1]) / 2 < 0 else LEFT + 0.35
    s.pocket("Gold", far, -1.25, 0.16)
    s.pocket("Water", -far * 0.6, -1.55, 0.2)
    s.pocket("Water", s.rng.uniform(-0.8, 0.8), -2.6, 0.18)
    s.scatter(SMALL_ROCKS + CLODS, 5, -2.9, -0.1)


def cave(s, v, hard, rock):
    # A cave to fall through: a chain of hollows run together across the middle, sloping one
    # way, rock on its shoulders, and water waiting below for the root that drops out of it.
    slope = s.rng.choice([-1, 1]) * s.rng.uniform(0.05, 0.15)
    cy = -1.2 - 0.25 * (v % 3)
    chain = ["cave_l", "cave_m", "cave_l", "cave_m"] if v % 2 else ["cave_m", "cave_l", "cave_l", "cave_s"]
    n = 3 + (v % 2) + (1 if hard else 0)
    x = s.rng.uniform(-1.05, -0.6)
    for k in range(min(n, len(chain))):
        name = chain[k]
        w = SIZE[name][0]
        s.put(name, x + w * 0.45, cy + slope * k + s.rng.uniform(-0.04, 0.04), check=False)
        x += w * 0.62
        if x > 0.95:
            break
    s.boxes.append((-1.2, cy - 0.45, 1.2, cy + 0.35))
    s.put(s.rng.choice(rock), s.rng.uniform(-0.9, -0.4), cy + 0.5)
    s.put(s.rng.choice(rock), s.rng.uniform(0.4, 0.9), cy + 0.5)
    s.pocket("Water", s.rng.uniform(-0.5, 0.5), cy - 0.85, 0.22)
    s.pocket("Gold", s.rng.choice([-0.85, 0.85]), -0.45, 0.15)
    s.scatter(rock + CLODS, 5 + v, -2.9, -0.1)


def rocky(s, v, hard, many=9):
    # Dense rock with a winding path: walls at three heights with their openings alternating
    # sides, and gold in the nooks beside the openings.
    sides = [-1, 1, -1] if v % 2 else [1, -1, 1]
    for k, side in enumerate(sides):
        y = -0.6 - k * 0.95
        c = side * s.rng.uniform(0.45, 0.8)
        w = 0.34 if not hard else 0.28
        s.row(y, MID_ROCKS + BIG_ROCKS, [(c - w / 2, c + w / 2)], jitter=0.05)
        s.pocket("Gold", -c * 0.7, y - 0.35, 0.13)
    s.scatter(SMALL_ROCKS + MID_ROCKS, many, -2.9, -0.1, gap=0.04)
    s.pocket("Water", s.rng.uniform(-0.5, 0.5), -2.75, 0.15)


def metal(s, v, hard):
    # Metal shelves the main root slides along (it cannot enter them without the drill), set at
    # a slant of heights so the slide carries it sideways toward the next opening; gold sheltered
    # under a shelf.
    ys = [-0.7, -1.5, -2.3]
    for k, y in enumerate(ys):
        side = (-1 if (k + v) % 2 else 1)
        x = side * s.rng.uniform(0.25, 0.55)
        name = "metal_plate_l" if k != 1 else s.rng.choice(PLATES)
        s.put(name, x, y, check=False)
        s.boxes.append((x - 0.35, y - 0.1, x + 0.35, y + 0.1))
        if k == 1:
            s.pocket("Gold", x, y - 0.25, 0.14)
    s.put("pipe_v", s.rng.choice([-0.95, 0.95]), -1.9, check=False)
    s.pocket("Water", s.rng.uniform(-0.7, 0.7), -1.1, 0.18)
    s.scatter(MID_ROCKS + SMALL_ROCKS, 5, -2.9, -0.1)


def pockets(s, v, hard, kind):
    # Poison or oil pockets across the easy way down, with a water pocket past them for the root
    # that goes around.
    for k in range(3):
        x = s.rng.uniform(-0.7, 0.7)
        y = -0.7 - k * 0.85
        s.pocket(kind, x, y, s.rng.choice([0.18, 0.22, 0.26]))
        s.put(s.rng.choice(MID_ROCKS), x + s.rng.choice([-0.4, 0.4]), y - 0.05)
    s.pocket("Water", s.rng.choice([-0.95, 0.95]), -1.6, 0.16)
    s.pocket("Gold", s.rng.uniform(-0.9, 0.9), -2.75, 0.14)
    s.scatter(SMALL_ROCKS + CLODS, 6, -2.9, -0.1)


def gate(s, v, hard):
    # The last rock before the water table: one wide slab wall with a single opening.
    g = gap_at(s.rng, 0.3)
    s.row(-1.2, BIG_ROCKS + MID_ROCKS, [g])
    s.row(-2.2, MID_ROCKS, [gap_at(s.rng, 0.45), gap_at(s.rng, 0.3)])
    s.pocket("Gold", -(g[0] + g[1]) / 2, -1.6, 0.18)
    s.pocket("Water", (g[0] + g[1]) / 2, -0.5, 0.2)
    s.scatter(SMALL_ROCKS, 6, -2.9, -0.1)


def aquifer(s, v, hard):
    # The bottom of the level: a few rocks and a broad sheet of water below them.
    for k in range(5):
        s.zone("Water", -1.0 + k * 0.5, -2.45, 0.3)
    s.scatter(MID_ROCKS + SMALL_ROCKS, 6 + v, -1.9, -0.2)


PLANS = {
    # kind: (soil type, plan)
    "topsoil": ("topsoil", topsoil),
    "toploam": ("topsoil_to_loam", lambda s, v, h: transition(s, v, h, CLODS + ["rock_round_m"])),
    "loamroots": ("loam", roots),
    "loamstones": ("loam", stones),
    "loamcave": ("loam", lambda s, v, h: cave(s, v, h, CLODS + MID_ROCKS)),
    "loammetal": ("loam", metal),
    "loamclay": ("loam_to_clay", lambda s, v, h: transition(s, v, h, MID_ROCKS + CLODS)),
    "claystones": ("clay", stones),
    "claycave": ("clay", lambda s, v, h: cave(s, v, h, MID_ROCKS)),
    "clayrocky": ("clay", rocky),
    "claymetal": ("clay", metal),
    "claypoison": ("clay", lambda s, v, h: pockets(s, v, h, "Poison")),
    "clayoil": ("clay", lambda s, v, h: pockets(s, v, h, "Oil")),
    "clayrock": ("clay_to_rock", lambda s, v, h: transition(s, v, h, MID_ROCKS + BIG_ROCKS)),
    "rocky": ("rock", lambda s, v, h: rocky(s, v, h, many=12)),
    "rockcave": ("rock", lambda s, v, h: cave(s, v, h, MID_ROCKS + BIG_ROCKS)),
    "rockpoison": ("rock", lambda s, v, h: pockets(s, v, h, "Poison")),
    "rockgate": ("rock", gate),
    "aquifer": ("rock", aquifer),
}

ZONES = {
    "meadow": (False, ["topsoil", "toploam", "loamroots", "loamstones", "loamcave", "loamclay",
                       "claystones", "claycave", "clayrocky", "claypoison", "clayoil", "clayrock",
                       "aquifer"]),
    "hills": (True, ["topsoil", "toploam", "loamstones", "loammetal", "loamclay", "claystones",
                     "claymetal", "clayrocky", "clayoil", "clayrock", "rocky", "rockcave",
                     "rockpoison", "rockgate", "aquifer"]),
    "caverns": (True, ["topsoil", "toploam", "loamstones", "loamcave", "loamclay", "claycave",
                       "claystones", "claypoison", "clayrock", "rocky", "rockcave", "rockpoison",
                       "rockgate", "aquifer"]),
}
VARIANTS = 3


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith(".json") and f[:-5].rsplit("_", 1)[-1].isdigit():
            os.remove(os.path.join(OUT, f))
    n = 0
    for zone, (hard, kinds) in ZONES.items():
        for kind in kinds:
            soil, plan = PLANS[kind]
            for v in range(VARIANTS):
                s = Slice(soil, f"{zone}/{kind}/{v}")
                plan(s, v, hard)
                name = f"{zone}_{kind}_{v + 1:02d}"
                d = s.data()
                lines = ['{', f'  "soilType": "{d["soilType"]}",', '  "zones": [']
                lines.append(",\n".join("    " + json.dumps(z) for z in d["zones"]))
                lines.append('  ],\n  "prefabs": [')
                lines.append(",\n".join("    " + json.dumps(p) for p in d["prefabs"]))
                lines.append("  ]\n}")
                open(os.path.join(OUT, name + ".json"), "w").write("\n".join(lines) + "\n")
                n += 1
    print(f"wrote {n} slice layouts to {OUT}")


if __name__ == "__main__":
    main()

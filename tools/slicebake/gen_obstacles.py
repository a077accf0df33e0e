#!/usr/bin/env python3
"""Writes content/level/obstacles.json: the obstacle templates of the soil, one per sprite.

Each obstacle's collision polygon is the convex hull of its sprite's drawn pixels (for a cave, of
its dark hollow), measured from the sprite's pivot in world units (100 pixels each) and thinned
to a few corners. Run it after changing an obstacle sprite; the build never runs it. Values,
flags and names are set in OBSTACLES below."""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCES = [os.path.join(ROOT, "content", "sprites", f) for f in ("underground.spr", "obstacles.spr")]
OUT = os.path.join(ROOT, "content", "level", "obstacles.json")

STONE, DIRT, METAL, AIR = 6, 1, 2, 5
# name: (sprite, value, extra fields, which pixels make the shape)
OBSTACLES = {
    "rock_round_s": ("stone_round_s", STONE, {}, "drawn"),
    "rock_round_m": ("stone_round_m", STONE, {}, "drawn"),
    "rock_flat_m": ("stone_flat_m", STONE, {}, "drawn"),
    "rock_tall_m": ("stone_tall_m", STONE, {}, "drawn"),
    "rock_jag_m": ("stone_jag_m", STONE, {}, "drawn"),
    "rock_big_l": ("stone_big_l", STONE, {}, "drawn"),
    "rock_slab_l": ("stone_slab_l", STONE, {}, "drawn"),
    "rock_pebbles": ("stone_pebbles", STONE, {}, "drawn"),
    "clod_s": ("clod_s", DIRT, {}, "drawn"),
    "clod_m": ("clod_m", DIRT, {}, "drawn"),
    "clod_l": ("clod_l", DIRT, {}, "drawn"),
    "metal_plate_s": ("metal_plate_s", METAL, {"cannotBeDug": True}, "drawn"),
    "metal_plate_l": ("metal_plate_l", METAL, {"cannotBeDug": True}, "drawn"),
    "metal_plate_rusty_s": ("metal_plate_rusty_s", METAL, {"cannotBeDug": True}, "drawn"),
    "pipe_h": ("pipe_h", METAL, {"cannotBeDug": True}, "drawn"),
    "pipe_v": ("pipe_v", METAL, {"cannotBeDug": True}, "drawn"),
    "pipe_joint": ("pipe_joint", METAL, {"cannotBeDug": True}, "drawn"),
    "pipe_elbow": ("pipe_elbow", METAL, {"cannotBeDug": True}, "drawn"),
    "cave_s": ("cave_s", AIR, {"cannotBeDug": True}, "hollow"),
    "cave_m": ("cave_m", AIR, {"cannotBeDug": True}, "hollow"),
    "cave_l": ("cave_l", AIR, {"cannotBeDug": True}, "hollow"),
}


def read_sprites():
    sprites = {}
    for path in SOURCES:
        if not os.path.exists(path):
            continue
        name, rows, pivot = None, [], (0.5, 0.5)
        for line in open(path, encoding="utf-8").read().split("\n") + [""]:
            if line.startswith("sprite "):
                parts = line.split()
                name, rows = parts[1], []
                pivot = (float(parts[2]), float(parts[3])) if len(parts) >= 4 else (0.5, 0.5)
            elif name and line.strip() == "":
                sprites[name] = (rows, pivot)
                name = None
            elif name:
                rows.append(line)
    return sprites


def hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def thin(poly, most=12):
    # Drops the corner that cuts the least area until `most` remain.
    poly = list(poly)
    while len(poly) > most:
        best, at = None, 0
        for i in range(len(poly)):
            a, b, c = poly[i - 1], poly[i], poly[(i + 1) % len(poly)]
            area = abs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]))
            if best is None or area < best:
                best, at = area, i
        poly.pop(at)
    return poly


def shape_of(rows, pivot, which):
    h, w = len(rows), max(len(r) for r in rows)
    corners = []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            if ch == "." or (which == "hollow" and ch != "k"):
                continue
            for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                corners.append((c + dx, h - (r + dy)))
    poly = thin(hull(corners))
    px, py = pivot[0] * w, pivot[1] * h
    return [[round((x - px) / 100.0, 3), round((y - py) / 100.0, 3)] for x, y in poly]


def main():
    sprites = read_sprites()
    out = []
    for name, (sprite, value, extra, which) in OBSTACLES.items():
        if sprite not in sprites:
            sys.exit(f"no sprite {sprite} for obstacle {name}")
        rows, pivot = sprites[sprite]
        rec = {"name": name, "sprite": sprite, "value": value, "polygon": shape_of(rows, pivot, which)}
        rec.update(extra)
        out.append(rec)
    lines = [json.dumps(rec, separators=(", ", ": ")) for rec in out]
    text = '{\n  "obstacles": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n"
    open(OUT, "w", encoding="utf-8").write(text)
    print(f"wrote {len(out)} obstacles to {OUT}")


if __name__ == "__main__":
    main()

"""Objective icons for the level start panel and the in-run counters: 16 x 16, outlined,
in the colours of what they count."""
import math

import gen_buried
import gen_interface
from art import Canvas, SprFile, blob_mask, ellipse_mask, line, outline, shade

S = 16


def fit(c):
    """Centres a drawing on a 16 x 16 icon."""
    c = c.trimmed()
    out = Canvas(S, S)
    out.paste(c, (S - c.w) // 2, (S - c.h) // 2)
    return out


def droplet():
    c = Canvas(S, S)
    cx, cy, r = 7.5, 10, 4.6
    for y in range(S):
        for x in range(S):
            inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r or (y < cy and abs(x - cx) <= (y - 1.5) * 0.62)
            if inside and y >= 2:
                lit = (x - cx) * -0.6 + (y - cy) * -0.8
                c.set(x, y, "o" if lit > 1.5 else ("n" if lit > -2.5 else "m"))
    c.set(6, 8, "p")
    c.set(6, 9, "w")
    outline(c, "k")
    return c


def mushroom():
    c = Canvas(S, S)
    cap = ellipse_mask(12, 7)
    shade(c, cap, "MOON", ox=2, oy=3, dith=False, base=0.35)
    for y in range(7, 8):
        for x in range(2, 14):
            c.set(x, y, None)
    for y in range(7, 14):
        for x in (7, 8):
            c.set(x, y, "N" if x == 7 else "M")
    for (x, y) in [(5, 4), (9, 4), (10, 6)]:
        c.set(x, y, "w")
    outline(c, "k")
    return c


def depth():
    """A down arrow past a ruler: the deepest point reached."""
    c = Canvas(S, S)
    for y in range(1, 15):
        c.set(3, y, "g")
        if y % 3 == 1:
            c.set(4, y, "g")
            c.set(5, y, "g")
    for y in range(2, 10):
        for x in (9, 10):
            c.set(x, y, "y")
    for i in range(5):
        for x in range(9 - 4 + i, 11 + 4 - i):
            c.set(x, 10 + i, "Y")
    outline(c, "k")
    return c


def trophy():
    c = Canvas(S, S)
    for y in range(1, 8):
        half = 5 - (y - 1) * 0.45
        for x in range(S):
            if abs(x - 7.5) <= half:
                c.set(x, y, "y" if x < 7 else "Y")
    for x in (1, 14):
        for y in (2, 3, 4):
            c.set(x, y, "Y")
    for y in range(8, 11):
        c.set(7, y, "Y")
        c.set(8, y, "z")
    for y in range(11, 14):
        for x in range(4, 12):
            c.set(x, y, "d" if y < 13 else "c")
    c.set(5, 2, "w")
    outline(c, "k")
    return c


def coins():
    c = Canvas(S, S)
    for i, y in enumerate((11, 8, 5)):
        for yy in range(3):
            for x in range(3, 13):
                edge = x in (3, 12)
                k = "z" if yy == 2 else ("y" if yy == 0 else "Y")
                if not (edge and yy != 1):
                    c.set(x + (i % 2), y + yy, k)
    c.set(6, 5, "w")
    outline(c, "k")
    return c


def worm():
    c = Canvas(S, S)
    pts = [(2 + i * 0.6, 8 + math.sin(i * 0.33) * 2.2) for i in range(20)]
    for i, (x, y) in enumerate(pts):
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if dx * dx + dy * dy <= 1:
                    c.set(round(x + dx), round(y + dy), "S" if dy < 0 else ("s" if dy == 0 else "R"))
        if i % 4 == 2:
            c.set(round(x), round(y), "R")  # the rings along its body
    hx, hy = pts[-1]
    c.set(round(hx), round(hy) - 1, "k")
    outline(c, "k")
    return c


def tree_with(sparkle):
    c = Canvas(S, S)
    for y in range(9, 15):
        c.set(7, y, "e")
        c.set(8, y, "c")
    crown = blob_mask(12, 9, 3, rough=0.12)
    shade(c, crown, "Ghijl", ox=2, oy=1, dith=False, base=0.3)
    outline(c, "k")
    if sparkle:
        for (x, y) in [(13, 1), (13, 2), (13, 3), (12, 2), (14, 2), (2, 11)]:
            c.set(x, y, "w")
    return c


def sapling():
    c = Canvas(S, S)
    for y in range(7, 13):
        c.set(7, y, "i")
    for (x, y, w, h, s) in [(2, 4, 6, 4, 1), (8, 2, 6, 4, 2)]:
        m = blob_mask(w, h, s, rough=0.1)
        shade(c, m, "hijl", ox=x, oy=y, dith=False, base=0.35)
    for x in range(3, 13):
        c.set(x, 13, "c" if x % 3 else "d")
        c.set(x, 14, "b")
    outline(c, "k")
    return c


def main(out):
    f = SprFile("Objective icons, 16 x 16")
    icons = {
        "fossil": fit(gen_buried.spiral_shell(13, "cdefg", 2.2, 10)),
        "fungus": mushroom(),
        "max_depth": depth(),
        "max_score": trophy(),
        "mineral": fit(gen_interface.crystal_icon()),
        "prestine_trees": tree_with(True),
        "score_total": coins(),
        "stars": fit(gen_interface.star(True)),
        "tree_planted": sapling(),
        "water": droplet(),
        "worms": worm(),
    }
    for name, icon in icons.items():
        f.sprite("icon_objective_" + name, icon)
    f.write(out)

"""Buried rewards: the fossils and treasures a root cracks open underground."""
import math

from art import Canvas, SprFile, ellipse_mask, line, outline, shade


def spiral_shell(size, ramp, turns, ribs):
    """A coiled shell seen from the side: a spiral groove winding into the centre, ribs across
    the whorls, lit from the top left."""
    c = Canvas(size + 2, size + 2)
    R = size / 2 - 0.3
    cx = cy = (size - 1) / 2
    step = R / turns  # distance between whorls
    for y in range(size):
        for x in range(size):
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy)
            if r > R:
                continue
            a = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
            t = r / step - a / (2 * math.pi)
            f = t - math.floor(t)
            lit = (-dx * 0.6 - dy * 0.8) / R
            # Each whorl is a rounded band: bright along its middle, dark at the groove.
            v = 0.45 + lit * 0.3 + math.sin(f * math.pi) * 0.3
            k = ramp[max(0, min(len(ramp) - 1, int(v * len(ramp))))]
            if f < 0.2 or f > 0.93:
                k = ramp[0]
            elif ribs and r > R * 0.55 and int(math.degrees(a) / (360 / ribs)) % 2 == 0 and 0.4 < f < 0.75:
                k = ramp[max(1, ramp.index(k) - 1)]
            c.set(x + 1, y + 1, k)
    outline(c, "k")
    return c


def trilobite():
    w, h = 15, 20
    c = Canvas(w + 2, h + 2)
    m = ellipse_mask(w, h)
    shade(c, m, "vxX4", ox=1, oy=1, dith=False, base=0.3)
    mid = w // 2 + 1
    # Head shield with eyes, a ridged body, a fan tail.
    for x in range(2, w):
        c.set(x, 6, "v")
    for y in range(7, 16, 2):
        for x in range(2, w):
            if c.get(x, y):
                c.set(x, y, "u")
    for y in range(2, 17):
        c.set(mid - 2, y, "v")
        c.set(mid + 2, y, "v")
        c.set(mid, y, "X" if y < 6 else "4")
    c.set(mid - 3, 4, "k")
    c.set(mid + 3, 4, "k")
    c.set(mid - 3, 3, "5")
    outline(c, "k")
    return c


def coin():
    c = Canvas(16, 16)
    m = ellipse_mask(14, 14)
    shade(c, m, "zYy", ox=1, oy=1, dith=False, base=0.35)
    # The rim, then a leaf stamped in the middle.
    for y in range(14):
        for x in range(14):
            d = math.hypot(x - 6.5, y - 6.5)
            if 5.2 < d < 6.2:
                c.set(x + 1, y + 1, "z" if x + y > 13 else "y")
    for (x, y) in [(8, 4), (7, 5), (8, 5), (6, 6), (7, 6), (8, 6), (6, 7), (7, 7), (6, 8), (5, 9), (5, 10)]:
        c.set(x, y, "z")
    c.set(4, 4, "w")
    outline(c, "k")
    return c


def crown():
    w, h = 20, 16
    c = Canvas(w + 2, h + 2)
    for y in range(h):
        for x in range(w):
            band = y >= 10
            points = any(abs(x - px) <= 0.6 + y * 0.42 for px in (1.5, 9.5, 17.5)) and y < 10
            if band or points:
                lit = x < w * 0.45
                k = "y" if (lit and y < 12) else ("Y" if y < 14 else "z")
                c.set(x + 1, y + 1, k)
    for x in range(1, w + 1):
        c.set(x, 11, "z")
    for (x, y, k) in [(4, 13, "C"), (9, 13, "Z"), (14, 13, "I")]:
        for dx in (0, 1):
            c.set(x + 1 + dx, y, k)
            c.set(x + 1 + dx, y + 1, k if dx else "w")
    for px in (2, 10, 18):
        c.set(px, 0, "D")
    outline(c, "k")
    return c


def dna():
    w, h = 12, 24
    c = Canvas(w + 2, h + 2)
    for y in range(h):
        phase = y / h * 2 * math.pi * 1.5
        xa = (w - 1) / 2 + math.sin(phase) * 4.5
        xb = (w - 1) / 2 - math.sin(phase) * 4.5
        front_a = math.cos(phase) > 0
        if y % 3 == 1:
            line(c, min(xa, xb) + 2, y + 1, max(xa, xb), y + 1, "W")
        for x, front, ramp in ((xa, front_a, "VZ"), (xb, not front_a, "AC")):
            k = ramp[1] if front else ramp[0]
            c.set(round(x) + 1, y + 1, k)
            c.set(round(x) + 2, y + 1, k)
    outline(c, "k")
    return c


def main(out):
    f = SprFile("Buried rewards: fossils and treasures")
    f.sprite("reward_shell", spiral_shell(14, "efgW", 2.2, 0))
    f.sprite("reward_ammonite", spiral_shell(22, "cdefg", 2.6, 16))
    f.sprite("reward_trilobite", trilobite())
    f.sprite("reward_coin", coin())
    f.sprite("reward_crown", crown())
    f.sprite("reward_dna_strand", dna())
    f.write(out)

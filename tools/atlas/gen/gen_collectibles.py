"""Collectibles: water droplets (and the poison and oil pockets drawn the same way) at four
levels in three styles, minerals of levels 1 to 6, mycelium, the sapphire, a pick-up sparkle."""
import math
import random

from art import Canvas, SprFile, ellipse_mask, facets, outline, shade

# Droplet sizes per level (the collectible grid's cell is 12 pixels).
DROP_SIZE = {1: 5, 2: 7, 3: 9, 4: 11}


def drop_mask(style, size, seed):
    """Style 0: a round bead. Style 1: a falling drop with a point. Style 2: a cluster of beads."""
    s = size
    if style == 0:
        return ellipse_mask(s, s), s, s
    if style == 1:
        w, h = s, s + max(1, s // 3)
        m = [[False] * w for _ in range(h)]
        cx, cy, r = (w - 1) / 2, h - s / 2, s / 2
        for y in range(h):
            for x in range(w):
                inside = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
                # The tip: a cone from the top of the drop widening into the bead.
                if y < cy:
                    half = 0.5 + (r - 0.5) * (y / max(1e-3, cy)) ** 0.9
                    inside = inside or abs(x - cx) <= half - 0.4
                m[y][x] = inside
        return m, w, h
    # Cluster: one big bead and two little ones beside it.
    w, h = s + 2, s + 1
    m = [[False] * w for _ in range(h)]
    rnd = random.Random(seed)
    beads = [((w - 1) * 0.42, h - s * 0.42, s * 0.42), (w - 1.6, h - s * 0.25, max(1.2, s * 0.22)),
             (w * 0.7, s * 0.22, max(1.0, s * 0.18 + rnd.random() * 0.3))]
    for y in range(h):
        for x in range(w):
            m[y][x] = any((x - bx) ** 2 + (y - by) ** 2 <= br * br for bx, by, br in beads)
    return m, w, h


def droplet(level, style, kind):
    """Drawn in light greys so the game's tint (water blue, poison, oil black) colours it."""
    size = DROP_SIZE[level]
    m, w, h = drop_mask(style, size, level * 10 + style)
    c = Canvas(w + 2, h + 2)
    ramp = {"water": "3456w", "poison": "3456w", "oil": "2345w"}[kind]
    shade(c, m, ramp, ox=1, oy=1, dith=False, base=0.25)
    # Highlight: a bright fleck up-left, plus a rim light down-right (water refracts).
    hx, hy = max(1, int(w * 0.3)), max(1, int(h * 0.35)) if style != 1 else int(h * 0.55)
    if m[min(h - 1, hy)][min(w - 1, hx)]:
        c.set(hx + 1, hy + 1, "w")
        if size >= 7:
            c.set(hx + 1, hy, "w")
            c.set(hx + 2, hy + 1 if style != 1 else hy, "6")
    if kind == "poison" and size >= 7:
        # Bubbles inside: the poison seethes.
        c.set(w // 2 + 2, h - 2, "w")
        c.set(w // 2 + 1, h - 3, "3")
        if size >= 9:
            c.set(w // 2 - 1, h // 2 + 2, "w")
    if kind == "oil" and size >= 7:
        # A sheen band across: oil is glossy, not clear.
        for x in range(1, w):
            y = h // 2 + (x - w // 2) // 3
            if 0 <= y < h and m[y][x - 1]:
                c.set(x, y + 1, "6")
    outline(c, "2" if kind != "oil" else "1")
    return c


def oil_sheen(level, style):
    """What keeps an oil droplet visible on dark soil and in caves: the game tints the droplet
    black, so its light cannot come from the tinted sprite. This sprite lies over it untinted,
    the same size and pivot: a white glint up-left where the droplet's own highlight is, and
    along its lower right edge the violet-blue film of oil catching the light."""
    size = DROP_SIZE[level]
    m, w, h = drop_mask(style, size, level * 10 + style)
    c = Canvas(w + 2, h + 2)
    hx, hy = max(1, int(w * 0.3)), max(1, int(h * 0.35)) if style != 1 else int(h * 0.55)
    if not m[min(h - 1, hy)][min(w - 1, hx)]:
        # A glint on the droplet's upper left, wherever the mask has one.
        hx, hy = min(((x, y) for y in range(h) for x in range(w) if m[y][x]), key=lambda p: p[0] + p[1] * 1.2)
        hx, hy = hx + 1, hy + 1
    c.set(hx + 1, hy + 1, "w")
    if size >= 7:
        c.set(hx + 1, hy, "w")
        c.set(hx + 2, hy + 1, "+")
    if size >= 9:
        c.set(hx, hy + 1, "+")
    # The film: edge pixels of the mask facing down-right, coloured along the arc.
    cx = sum(x for y in range(h) for x in range(w) if m[y][x]) / max(1, sum(map(sum, m)))
    cy = sum(y for y in range(h) for x in range(w) if m[y][x]) / max(1, sum(map(sum, m)))
    edge = []
    for y in range(h):
        for x in range(w):
            if not m[y][x]:
                continue
            outside = [(dx, dy) for dx, dy in ((1, 0), (0, 1), (-1, 0), (0, -1))
                       if not (0 <= x + dx < w and 0 <= y + dy < h and m[y + dy][x + dx])]
            facing = (x - cx) * 0.8 + (y - cy)
            if style == 2:
                # A cluster's film runs round its big bead only; on the little ones it would
                # draw hooks.
                bx, by, br = (w - 1) * 0.42, h - size * 0.42, size * 0.42
                facing = (x - bx) * 0.8 + (y - by) if abs(math.hypot(x - bx, y - by) - br) < 1.0 else 0
            if style == 2:
                outside = [o for o in outside if o in ((1, 0), (0, 1))]
            if outside and facing > 0.6:
                edge.append((math.atan2(y - cy, x - cx), x, y))
    edge.sort()
    film = "ECI" if size >= 9 else "EC"
    for i, (_, x, y) in enumerate(edge):
        c.set(x + 1, y + 1, film[min(len(film) - 1, i * len(film) // max(1, len(edge)))])
    return c


def mineral(level):
    """Level 1 plain quartz pebble; 2 copper; 3 gold nugget; 4 emerald; 5 amethyst cluster;
    6 a diamond with rays. Bigger, brighter and more faceted as the price rises."""
    if level == 1:
        # Milky quartz: two little pointed prisms on a shared foot, cream with a white lit face,
        # sand on the shaded faces and a glint, so it never reads as one of the soil's grey
        # pebbles (rounded, grey, no outline).
        c = Canvas(9, 11)
        for (cx, ty, pw, ph) in ((5, 1, 4, 9), (2.5, 4, 3, 6), (7, 5, 2, 5)):
            for y in range(ty, ty + ph):
                point = min(1.0, (y - ty + 1) / (pw * 0.7))
                half = pw / 2 * point
                for x in range(9):
                    dx = x - cx + 0.5
                    if -half <= dx < half:
                        k = "w" if dx < 0 and y - ty < ph * 0.6 else ("W" if dx < 0 else "g")
                        if dx >= half - 1 and pw > 3:
                            k = "g"
                        c.set(x, y, k)
        outline(c, "k")
        c.set(8, 2, "+")  # a glint beside the point
        return c
    if level == 2:
        c = Canvas(11, 9)
        m = ellipse_mask(9, 7)
        facets(c, m, "TzUYS", 12, count=4, ox=1, oy=1)
        c.set(3, 2, "y")
        c.set(7, 4, "S")
        outline(c, "k")
        return c
    if level == 3:
        c = Canvas(12, 10)
        m = ellipse_mask(10, 8)
        m[0] = [False] * 6 + m[0][6:]
        m[7] = m[7][:3] + [False] * 7
        facets(c, m, "zYYyw", 13, count=5, ox=1, oy=1)
        c.set(3, 3, "w")
        c.set(4, 2, "w")
        outline(c, "k")
        return c
    if level == 4:
        return crystal([(6, 2, 4, 9), (3, 5, 3, 6), (9, 5, 3, 5)], "HIJw", 14, 14)
    if level == 5:
        return crystal([(6, 1, 4, 11), (2, 5, 3, 7), (10, 4, 3, 8), (4, 8, 3, 5), (8, 8, 3, 5)], "PEFw", 16, 15)
    # Level 6: a cut diamond with a sparkle.
    c = Canvas(16, 15)
    top, mid, bot = 4, 7, 13
    for y in range(top, bot + 1):
        if y <= mid:
            half = 3 + (y - top) * 4 / (mid - top)
        else:
            half = 7 * (bot - y) / (bot - mid)
        for x in range(16):
            dx = x - 7.5
            if abs(dx) <= half:
                face = int((dx + 8) // 3)
                if y <= mid:
                    k = "w" if y == top + 1 else ("p" if face % 2 else "6")
                else:
                    k = "o" if face % 2 else ("p" if dx < 0 else "D")
                c.set(x, y, k)
    outline(c, "B")
    for (x, y) in [(12, 0), (12, 1), (12, 2), (11, 1), (13, 1), (2, 3)]:
        c.set(x, y, "w")
    return c


def crystal(prisms, ramp, w, h):
    """A cluster of pointed prisms: (centre x, top y, width, height) each."""
    c = Canvas(w, h)
    for (cx, ty, pw, ph) in sorted(prisms, key=lambda p: p[1]):
        for y in range(ty, min(h, ty + ph)):
            point = min(1.0, (y - ty + 1) / (pw * 0.8))
            half = pw / 2 * point
            for x in range(w):
                dx = x - cx + 0.5
                if -half <= dx < half:
                    left = dx < 0
                    k = ramp[2] if left else ramp[1]
                    if y - ty < pw * 0.5 and left:
                        k = ramp[3]
                    if dx >= half - 1:
                        k = ramp[0]
                    c.set(x, y, k)
    outline(c, "k")
    return c


def mycelium():
    """A tuft of little glowing mushrooms on pale threads."""
    c = Canvas(14, 13)
    for (x0, y0, x1, y1) in [(1, 12, 6, 9), (6, 9, 12, 12), (4, 12, 8, 10), (8, 10, 13, 10)]:
        steps = 6
        for i in range(steps + 1):
            t = i / steps
            c.set(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t + math.sin(t * 3) * 0.6), "M")
    for (x, y, r, stem) in [(4, 4, 3, 4), (9, 6, 2, 3), (12, 8, 1, 2)]:
        for yy in range(y + 1, y + 1 + stem):
            c.set(x, yy, "N")
        for yy in range(y - r, y + 1):
            for xx in range(x - r, x + r + 1):
                if (xx - x) ** 2 / (r + 0.5) ** 2 + (yy - y) ** 2 / (r + 0.3) ** 2 <= 1:
                    c.set(xx, yy, "O" if yy < y else "M")
        c.set(x - r + 1, y - r + 1 if r > 1 else y - 1, "w")
    outline(c, "P")
    return c


def sapphire():
    """An oval cut blue stone: a flat table on top, facets falling away, a bright glint."""
    c = Canvas(14, 13)
    m = ellipse_mask(12, 11)
    facets(c, m, "ACCDw", 21, count=6, ox=1, oy=1)
    for y in range(4, 8):
        for x in range(5, 9):
            c.set(x, y, "D" if (x + y) % 4 else "w")
    c.set(3, 3, "w")
    c.set(4, 3, "w")
    c.set(3, 4, "w")
    outline(c, "k")
    return c


def sparkle(frame):
    c = Canvas(9, 9)
    r = [1, 3, 4, 2][frame]
    for i in range(-r, r + 1):
        k = "w" if abs(i) < r else "+"
        c.set(4 + i, 4, k)
        c.set(4, 4 + i, k)
    if frame in (1, 2):
        for d in (1,):
            for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
                c.set(4 + sx * d, 4 + sy * d, "+")
    return c


def main(out):
    f = SprFile("Collectibles")
    f.note("Droplets: <kind>_<level>_<style>, level 1 (low) to 4 (full), styles 0-2. Light greys:")
    f.note("the game tints water blue, poison with the poison colour and oil black.")
    for kind in ("water", "poison", "oil"):
        for level in range(1, 5):
            for style in range(3):
                f.sprite("%s_%d_%d" % (kind, level, style), droplet(level, style, kind))
    f.note("Oil sheen: oilsheen_<level>_<style> lies untinted over oil_<level>_<style> (same size")
    f.note("and pivot): the glint and the film that keep a black droplet visible on dark soil.")
    for level in range(1, 5):
        for style in range(3):
            f.sprite("oilsheen_%d_%d" % (level, style), oil_sheen(level, style))
    f.note("Minerals of levels 1 to 6, drawn in their own colours (shown untinted).")
    for level in range(1, 7):
        f.sprite("mineral_%d" % level, mineral(level))
    f.sprite("mycelium", mycelium())
    f.sprite("saphire", sapphire())
    for i in range(4):
        f.sprite("sparkle_%d" % i, sparkle(i))
    f.animation("sparkle", 12)
    f.write(out)

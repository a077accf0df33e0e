"""Above ground: the sky, clouds, three parallax layers, the ground line with grass, the
avatar (a small tree creature) in all its poses, the oak's seed, sapling and grown trees."""
import math
import random

from art import Canvas, Noise, SprFile, blob_mask, ellipse_mask, fbm, line, outline, pick, shade


def sky():
    """As tall as the portrait view and narrow: tiled sideways, never stretched (stretching
    smears the dither). Deep blue at the top, pale at the horizon."""
    w, h = 8, 480
    c = Canvas(w, h)
    ramp = "nooqqQ"
    for y in range(h):
        for x in range(w):
            c.set(x, y, pick(ramp, (y / h) ** 0.8, x, y))
    return c


def cloud(seed, w, h):
    """A cumulus: round puffs on a flat bottom, white where the sun falls, a pale belly."""
    c = Canvas(w + 2, h + 2)
    rnd = random.Random(seed)
    base_y = h - 1
    puffs = []
    n = 3 + w // 14
    for i in range(n):
        t = (i + 0.5) / n
        r = h * (0.2 + 0.3 * math.sin(math.pi * t)) * rnd.uniform(0.65, 1.15)
        puffs.append((w * (0.1 + 0.8 * t), base_y - r * 0.95, r))
    for y in range(h):
        for x in range(w):
            hits = [(px, py, r) for (px, py, r) in puffs if ((x - px) / (r * 1.15)) ** 2 + ((y - py) / r) ** 2 <= 1]
            in_base = y >= base_y - h * 0.3 and w * 0.06 <= x <= w * 0.94
            if not hits and not in_base:
                continue
            if y >= base_y - 1:
                k = "Q"
            elif hits:
                px, py, r = min(hits, key=lambda p: p[1] - p[2])
                k = "w" if (y - py) + (x - px) * 0.3 < r * 0.25 else "6"
            else:
                k = "6"
            c.set(x + 1, y + 1, k)
    outline(c, "Q")
    return c


HILL_W = 640  # wider than the landscape view (480), so no repeat shows within a screen


def parallax(seed, w, h, ramp, base, amp, trees=0, tree_ramp=None, bushes=0):
    """A tileable band of hills, brightest along the ridge. The ridge sums noise at several
    scales (each cell divides `w`, so the band tiles), so swells, dips and knolls of every size
    follow each other without a pattern; trees stand in groves where a slow noise says so, with
    clearings between, and differ in height."""
    c = Canvas(w, h)
    swell = [Noise(seed + i, w, h, w // d) for i, d in enumerate((4, 10, 20, 40))]
    detail = Noise(seed + 9, w, h, 4)
    grove = Noise(seed + 17, w, h, w // 16)
    tops = []
    for x in range(w):
        v = fbm(swell, x, 0)
        top = int(round(base - (v - 0.5) * amp * 2.4 - (detail(x, 0) - 0.5) * 2))
        tops.append(top)
        for y in range(max(0, top), h):
            depth = (y - top) / max(1, h - top)
            k = ramp[-1] if y == top else pick(ramp[:-1], 0.9 - depth * 1.2, x, y)
            c.set(x, y, k)
    rnd = random.Random(seed)
    placed = 0
    tries = 0
    while placed < trees and tries < trees * 20:
        tries += 1
        x = rnd.randrange(w)
        # Groves where the slow noise is high, a lone tree now and then elsewhere.
        if grove(x, 0) < 0.5 and rnd.random() > 0.12:
            continue
        placed += 1
        th = rnd.randint(5, 12)
        tw = th // 2 + 1
        top = tops[x] - th + 2
        for yy in range(th):
            if tree_ramp == "pine":
                half = int(tw * (yy + 1) / th / 1.3)
            else:
                half = int(tw * math.sin(math.pi * (yy + 0.5) / th) / 1.6 + 0.5)
            for xx in range(-half, half + 1):
                k = ramp[1] if xx > 0 else ramp[2]
                if tree_ramp != "pine" and xx < 0 and yy < th // 3 and len(ramp) > 3:
                    k = ramp[3]  # the lit shoulder of a round crown
                c.set_wrap(x + xx, top + yy, k)
    for _ in range(bushes):
        # Low hedges on the ridge: a few pixels of darker leaves with a lit top.
        x = rnd.randrange(w)
        bw = rnd.randint(3, 9)
        for xx in range(bw):
            hgt = int(2 + 1.5 * math.sin(math.pi * (xx + 0.5) / bw))
            t = tops[(x + xx) % w]
            for yy in range(hgt):
                c.set_wrap(x + xx, t - yy + 1, ramp[3] if yy == hgt - 1 and xx < bw - 1 else ramp[1])
    return c


def ground(w=64, h=22):
    """The ground line: grass blades over a lip of topsoil; tiles sideways."""
    c = Canvas(w, h)
    rnd = random.Random(5)
    grass_top = 7
    for x in range(w):
        for y in range(grass_top + 2, h):
            k = "c" if y < grass_top + 4 else ("b" if y < h - 3 else "a")
            c.set(x, y, k)
        c.set(x, grass_top, "i")
        c.set(x, grass_top + 1, "h")
        c.set(x, grass_top + 2, "G")
    # Blades: tall ones lit on their left.
    for x in range(w):
        if rnd.random() < 0.7:
            hgt = rnd.choice([1, 2, 2, 3, 4, 5])
            lean = rnd.choice([-1, 0, 0, 1])
            for i in range(hgt):
                xx = x + (lean if i > hgt // 2 else 0)
                c.set_wrap(xx, grass_top - 1 - i, "l" if i == hgt - 1 else ("j" if i > 0 else "i"))
    for _ in range(4):
        x = rnd.randrange(w)
        c.set(x, grass_top - 3, "W" if rnd.random() < 0.5 else "O")
        c.set(x, grass_top - 2, "i")
    for _ in range(10):
        x, y = rnd.randrange(w), rnd.randrange(grass_top + 4, h - 1)
        c.set(x, y, "3")
        c.set(x + 1, y, "2")
    for _ in range(6):
        x, y = rnd.randrange(w), rnd.randrange(grass_top + 3, h)
        c.set(x, y, "d")
    return c


def grass_tuft(seed):
    c = Canvas(9, 7)
    rnd = random.Random(seed)
    for x in range(1, 8):
        hgt = rnd.randint(2, 6)
        for i in range(hgt):
            c.set(x + (1 if i > 3 and x > 4 else (-1 if i > 3 else 0)), 6 - i, "l" if i == hgt - 1 else ("j" if i > 1 else "i"))
    if seed % 2:
        c.set(4, 0, "O")
        c.set(4, 1, "j")
    return c


# --- Species ---------------------------------------------------------------------------
# What tells the four trees apart: bark (lit edge, light, shade, dark), legs, crown shape and
# leaf ramps, the seed's colours (stem, body, shadow), fruit on old trees, bark marks, strands.
SPECIES = {
    "oak": dict(bark="fedc", legs="dcb", leaves="Ghijl", shape="round", seed="dYz",
                layers=("GGhh", "Ghij", "hijl"), crown=(0.40, 0.34), fruit="dYz"),
    "birch": dict(bark="w654", legs="542", leaves="hijjl", shape="round", seed="efg",
                  layers=("hhii", "hijj", "ijll"), crown=(0.30, 0.40), marks="k"),
    "pine": dict(bark="SsRr", legs="sRr", leaves="GGhij", shape="cone", seed="dec",
                 layers=("GGGh", "Ghhi", "hiij"), crown=(0.34, 0.46)),
    "willow": dict(bark="gfed", legs="fed", leaves="hiijl", shape="droop", seed="56W",
                   layers=("Ghhi", "hiij", "ijjl"), crown=(0.46, 0.28), strands=True),
}


def crown_mask(shape, w, h, seed):
    if shape == "cone":
        m = [[False] * w for _ in range(h)]
        for y in range(h):
            half = (w / 2) * (y + 1) / h
            for x in range(w):
                m[y][x] = abs(x - (w - 1) / 2) <= half and (y % 3 != 0 or abs(x - (w - 1) / 2) <= half - 1)
        return m
    return blob_mask(w, h, seed, rough=0.2, lobes=6)


# --- The avatar -------------------------------------------------------------------------
AW, AH = 22, 26


def draw_avatar(pose):
    """pose: bob (crown drop), lean (x shift of the upper body), legs ((dx, lift) per leg),
    arms ((angle degrees) per arm, 0 = down, 90 = forward), eyes ('open', 'shut', 'happy',
    'down'), seed (x, y) or None, crouch (pixels the body sinks)."""
    c = Canvas(AW, AH)
    sp = SPECIES[pose.get("species", "oak")]
    bark, legs = sp["bark"], sp["legs"]
    bob, lean, crouch = pose.get("bob", 0), pose.get("lean", 0), pose.get("crouch", 0)
    cx = 10 + lean
    feet_y = AH - 1
    body_top = 12 + bob + crouch
    body_bottom = 20 + crouch
    # Legs: short root stubs with wide feet.
    for i, (dx, lift) in enumerate(pose.get("legs", ((0, 0), (0, 0)))):
        lx = (8 if i == 0 else 12) + dx
        top = body_bottom
        fy = feet_y - lift
        for y in range(top, fy + 1):
            c.set(lx, y, legs[1] if i == 1 else legs[0])
            c.set(lx + 1, y, legs[1])
        c.set(lx - 1, fy, legs[1])
        c.set(lx + 2, fy, legs[2])
        c.set(lx, fy, legs[0])
        c.set(lx + 1, fy, legs[1])
    # Back arm behind the body.
    arms = pose.get("arms", (10, 10))

    def arm(side, angle, layer_k):
        sx = cx - 4 if side == 0 else cx + 4
        sy = body_top + 4
        rad = math.radians(angle)
        direction = -1 if side == 0 else 1
        reach = 5 if angle > 120 else 4  # a raised arm stretches to clear the crown
        ex = sx + direction * math.sin(rad) * reach
        ey = sy + math.cos(rad) * reach
        line(c, sx, sy, ex, ey, layer_k)
        c.set(round(ex), round(ey), "j")
        return round(ex), round(ey)

    arm(0, arms[0], legs[1])
    # Body: a little trunk, lit from the left.
    for y in range(body_top, body_bottom + 1):
        for x in range(cx - 4, cx + 4):
            edge = (y in (body_top, body_bottom)) and x in (cx - 4, cx + 3)
            if edge:
                continue
            k = bark[0] if x == cx - 4 else (bark[1] if x < cx else (bark[2] if x < cx + 3 else bark[3]))
            if (x + y * 3) % 7 == 0 and cx - 3 < x < cx + 3 and y > body_top + 4:
                k = sp.get("marks") or bark[3]
            c.set(x, y, k)
    # Face on the trunk.
    ey = body_top + 3
    eyes = pose.get("eyes", "open")
    # The face sits a little right of centre: the avatar faces right (the game mirrors it).
    for ex in (cx - 1, cx + 2):
        if eyes == "open":
            c.set(ex, ey, "w")
            c.set(ex, ey + 1, "k")
        elif eyes == "down":
            c.set(ex, ey, bark[1])
            c.set(ex, ey + 1, "k")
        elif eyes == "happy":
            c.set(ex, ey + 1, "k")
            c.set(ex - 1 if ex < cx else ex + 1, ey + 1, bark[1])
            c.set(ex, ey, "k")
        else:
            c.set(ex, ey + 1, "k")
    c.set(cx - 2, ey + 2, "O")
    c.set(cx + 3, ey + 2, "O")
    if eyes in ("happy",):
        c.set(cx, ey + 3, "k")
        c.set(cx + 1, ey + 3, "k")
    # Crown of leaves on top.
    crown_w, crown_h = {"round": (14, 9), "cone": (13, 12), "droop": (16, 8)}[sp["shape"]]
    crown = crown_mask(sp["shape"], crown_w, crown_h, 7)
    ox, oy = cx - crown_w // 2, body_top - crown_h + 3
    shade(c, crown, sp["leaves"], ox=ox, oy=oy, dith=False, base=0.3)
    if sp.get("strands"):
        # A willow's hair: strands hanging from the crown's rim on both sides.
        for x in (ox, ox + 1, ox + crown_w - 2, ox + crown_w - 1):
            for y in range(oy + crown_h - 3, oy + crown_h + 3 + (x % 2)):
                c.set(x, y, "i" if y % 2 else "h")
    # The sprout on top.
    c.set(cx, oy - 1, "i")
    c.set(cx + 1, oy - 2, "j")
    c.set(cx + 2, oy - 2, "l")
    c.set(cx - 1, oy - 2, "j")
    # Front arm, on the side the avatar faces: it carries and throws the seed.
    hand = arm(1, arms[1], "d")
    seed = pose.get("seed")
    if seed == "hand":
        seed = hand
    if seed:
        sx, sy = seed
        stem, body, dark = sp["seed"]
        c.set(sx, sy - 1, stem)
        c.set(sx, sy, body)
        c.set(sx + 1, sy, dark)
        c.set(sx, sy + 1, dark)
    outline(c, "k")
    return c


def avatar_frames(species):
    def draw(pose):
        return draw_avatar(dict(pose, species=species))

    out = {}
    out["idle"] = [draw(dict(bob=b, arms=(8, 8), eyes=e)) for b, e in
                   [(0, "open"), (0, "open"), (1, "open"), (1, "shut")]]
    walk = []
    for i in range(6):
        ph = i / 6 * 2 * math.pi
        legs = ((round(math.sin(ph) * 1.5), max(0, round(math.cos(ph)))), (round(-math.sin(ph) * 1.5), max(0, round(-math.cos(ph)))))
        walk.append(draw(dict(bob=1 if i % 3 == 1 else 0, legs=legs, arms=(20 + 25 * math.sin(ph), 20 - 25 * math.sin(ph)))))
    out["walk"] = walk
    run = []
    for i in range(6):
        ph = i / 6 * 2 * math.pi
        legs = ((round(math.sin(ph) * 2.5), max(0, round(math.cos(ph) * 2))), (round(-math.sin(ph) * 2.5), max(0, round(-math.cos(ph) * 2))))
        run.append(draw(dict(bob=1 if i % 3 == 0 else 0, lean=1, legs=legs, arms=(60 + 50 * math.sin(ph), 60 - 50 * math.sin(ph)))))
    out["run"] = run
    # The throw: hold, crouch, wind up, reach up, let go, follow through.
    out["plant"] = [
        draw(dict(arms=(10, 40), seed="hand")),
        draw(dict(crouch=1, bob=1, arms=(10, 10), seed="hand", eyes="down")),
        draw(dict(crouch=1, lean=-1, arms=(30, 200), seed="hand")),
        draw(dict(lean=0, bob=-1, arms=(40, 160), seed="hand")),
        draw(dict(lean=1, arms=(30, 110), seed=(19, 3))),
        draw(dict(lean=1, arms=(20, 70), eyes="happy")),
    ]
    out["planted"] = [draw(dict(bob=b, arms=(a, a), eyes="happy")) for b, a in [(0, 30), (1, 40), (0, 30), (0, 20)]]
    return out


# --- The oak ---------------------------------------------------------------------------
def acorn(big):
    if not big:
        c = Canvas(7, 9)
        for (x, y, k) in [(2, 0, "c"), (1, 1, "d"), (2, 1, "e"), (3, 1, "d"), (4, 1, "c"), (0, 2, "d"), (1, 2, "e"),
                          (2, 2, "f"), (3, 2, "e"), (4, 2, "d"), (5, 2, "c")]:
            c.set(x, y + 1, k)
        m = ellipse_mask(5, 5)
        shade(c, m, "zYYy", ox=1, oy=3, dith=False, base=0.3)
        outline(c, "k")
        return c
    c = Canvas(18, 22)
    cap = ellipse_mask(14, 7)
    shade(c, cap, "cdef", ox=2, oy=3, dith=False, base=0.3)
    for y in range(3, 10):
        for x in range(2, 16):
            if c.get(x, y) and (x + y) % 3 == 0:
                c.set(x, y, "c")
    for y in range(0, 4):
        c.set(9, y, "d" if y else "e")
    nut = ellipse_mask(12, 12)
    shade(c, nut, "zzYYy", ox=3, oy=8, dith=False, base=0.25)
    c.set(6, 11, "w")
    c.set(6, 12, "y")
    outline(c, "k")
    return c


def sapling(sway=0, species="oak"):
    sp = SPECIES[species]
    c = Canvas(14, 18)
    for y in range(8, 18):
        c.set(6, y, sp["bark"][2] if y % 3 else sp["bark"][1])
        c.set(7, y, sp["bark"][3])
    leaves = sp["leaves"][1:]
    for (ox, oy, w, h, s) in [(0, 5, 7, 5, 1), (6, 3, 7, 5, 2), (3, 0, 6, 5, 3)]:
        m = crown_mask(sp["shape"], w, h + (2 if sp["shape"] == "cone" else 0), s) if sp["shape"] == "cone" else blob_mask(w, h, s, rough=0.1)
        shade(c, m, leaves, ox=ox + (sway if oy < 4 else 0), oy=oy, dith=False, base=0.35)
    outline(c, "k")
    return c


def tree(level, sway, species="oak"):
    """One grown tree per tree level: taller, wider and fuller as the level rises. `sway`
    shifts the upper leaves a pixel for a two-frame idle."""
    sp = SPECIES[species]
    if sp["shape"] == "cone":
        return pine(level, sway)
    bark = sp["bark"]
    heights = [34, 50, 68, 90, 114, 142, 176]
    H = heights[level - 1]
    W = int(H * 1.05) + 16
    top_margin = 12
    c = Canvas(W, H + top_margin + 2)
    rnd = random.Random(1000 + level)
    trunk_w = 4 + level * 1.6
    base_x = W // 2
    ground_y = H + top_margin
    crown_cy = top_margin + H * 0.36
    crown_rx, crown_ry = W * sp["crown"][0], H * sp["crown"][1]
    trunk_top = crown_cy + crown_ry * 0.35
    branches = []

    def grow_branch(x, y, ang, length, width, depth):
        ex = x + math.cos(ang) * length
        ey = y - math.sin(ang) * length
        branches.append((x, y, ex, ey, width))
        if depth == 0:
            return
        for i in range(2):
            na = ang + (-0.55 if i == 0 else 0.5) + rnd.uniform(-0.15, 0.15)
            grow_branch(ex, ey, na, length * rnd.uniform(0.5, 0.6), width * 0.62, depth - 1)

    branches.append((base_x, ground_y, base_x, trunk_top, trunk_w))
    depth = 1 + min(3, level // 2)
    grow_branch(base_x, trunk_top, math.pi / 2 + 0.05, (trunk_top - crown_cy) + crown_ry * 0.15, trunk_w * 0.8, depth)
    # Bark: stamp discs along each branch; the left side is lit.
    for (x0, y0, x1, y1, wd) in branches:
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            px, py = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            r = max(0.6, wd / 2 * (1.1 - 0.25 * t))
            for yy in range(int(py - r - 1), int(py + r + 2)):
                for xx in range(int(px - r - 1), int(px + r + 2)):
                    dx = xx - px
                    if dx * dx + (yy - py) ** 2 <= r * r:
                        side = dx / max(0.5, r)
                        k = bark[0] if side < -0.55 else (bark[1] if side < -0.1 else (bark[2] if side < 0.45 else bark[3]))
                        c.set(xx, yy, k)
    # Roots flaring at the foot, and bark grooves up the trunk.
    for s_ in (-1, 1):
        for i in range(int(trunk_w)):
            c.set(base_x + s_ * (int(trunk_w / 2) + i // 2), ground_y - max(0, 2 - i // 2), bark[2] if s_ < 0 else bark[3])
    for y in range(int(trunk_top), ground_y - 1):
        if sp.get("marks"):
            # Birch bark: short dark dashes across the white.
            if y % 4 == 0:
                x0 = base_x - int(trunk_w / 2) + (y * 7) % max(1, int(trunk_w) - 2)
                for x in range(x0, x0 + 2 + y % 3):
                    if (c.get(x, y) or ".") in bark:
                        c.set(x, y, sp["marks"])
        elif y % 5 == 0:
            c.set(base_x + (y // 5) % 3 - 1, y, bark[3])
            c.set(base_x + (y // 5) % 3 - 1, y + 1, bark[3])
    # The crown: many lumpy clusters filling an ellipse, dark at the back and bottom right,
    # bright at the top left, with gaps so a few branches show through.
    clusters = []
    count = 8 + level * 10
    for i in range(count):
        a = rnd.uniform(0, 2 * math.pi)
        rr = math.sqrt(rnd.random())
        clusters.append((base_x + math.cos(a) * crown_rx * rr, crown_cy + math.sin(a) * crown_ry * rr, rnd.uniform(0.8, 1.2)))
    size = 5 + level * 1.3
    # A dark mass first, so the crown has no holes; the clusters round it off.
    bw, bh = int(crown_rx * 1.9), int(crown_ry * 1.8)
    body = blob_mask(bw, bh, level * 31, rough=0.22, lobes=9)
    shade(c, body, sp["layers"][0], ox=int(base_x - bw / 2), oy=int(crown_cy - bh / 2), dith=False, base=0.2)
    for layer, ramp, k in ((0, sp["layers"][0], 1.0), (1, sp["layers"][1], 0.85), (2, sp["layers"][2], 0.6)):
        for i, (lx, ly, sc) in enumerate(clusters):
            lit = ((lx - base_x) / crown_rx * -0.6 + (ly - crown_cy) / crown_ry * -0.8)
            if layer == 2 and lit < 0.05:
                continue
            if layer == 1 and lit < -0.75:
                continue
            w, h = max(3, int(size * 2 * sc * k)), max(3, int(size * 1.6 * sc * k))
            m = blob_mask(w, h, level * 100 + i * 7 + layer, rough=0.25, lobes=7)
            dx = sway if ly < crown_cy else 0
            shade(c, m, ramp, ox=int(lx - w / 2 + dx - layer), oy=int(ly - h / 2 - layer * 1.5), dith=False, base=0.25)
    # Leaf flecks and, on the older trees, acorns.
    for (lx, ly, sc) in clusters:
        for _ in range(int(size)):
            x, y = int(lx + rnd.uniform(-size, size)), int(ly + rnd.uniform(-size * 0.7, size * 0.5))
            if c.get(x, y) in ("i", "j"):
                c.set(x, y, "l")
    if sp.get("strands"):
        # Willow: long strands of leaves falling from the crown's rim.
        for i in range(int(crown_rx * 2 / 3)):
            x = int(base_x - crown_rx * 0.95 + i * 3 + rnd.randint(0, 1))
            top = int(crown_cy + crown_ry * (0.3 + 0.5 * (1 - abs(x - base_x) / crown_rx)))
            length = int(crown_ry * rnd.uniform(0.6, 1.1))
            for y in range(top, min(ground_y - 2, top + length)):
                xx = x + (sway if y > top + length // 2 else 0)
                c.set(xx, y, sp["layers"][1][2] if y % 3 else sp["layers"][2][2])
    if level >= 4 and sp.get("fruit"):
        for i, (lx, ly, sc) in enumerate(clusters):
            if i % 4 == 0 and ly > crown_cy:
                ax, ay = int(lx), int(ly + size * 0.4)
                if c.get(ax, ay) and c.get(ax, ay + 1) and c.get(ax, ay - 1):
                    c.set(ax, ay - 1, sp["fruit"][0])
                    c.set(ax, ay, sp["fruit"][1])
                    c.set(ax, ay + 1, sp["fruit"][2])
    outline(c, "k")
    return c.trimmed()


def pine(level, sway):
    """A pine: a straight trunk and stacked tiers of dark needles, narrowing to a point."""
    heights = [34, 50, 68, 90, 114, 142, 176]
    H = heights[level - 1]
    W = int(H * 0.62) + 12
    c = Canvas(W, H + 4)
    rnd = random.Random(2000 + level)
    base_x = W // 2
    ground_y = H + 2
    trunk_w = 3 + level
    for y in range(int(H * 0.25), ground_y + 1):
        for x in range(base_x - trunk_w // 2, base_x - trunk_w // 2 + trunk_w):
            side = (x - base_x + 0.5) / max(1, trunk_w / 2)
            c.set(x, y, "S" if side < -0.5 else ("s" if side < 0 else ("R" if side < 0.6 else "r")))
    tiers = 2 + level
    top = 2
    bottom = int(H * 0.82)
    for t in range(tiers):
        # Each tier: a wide drooping triangle; lower tiers are wider and drawn first.
        f = (tiers - 1 - t) / max(1, tiers - 1)  # 1 at the bottom tier
        ty = int(top + (bottom - top) * (1 - f) * 0 + (bottom - top) * (t / tiers))
        th = int((bottom - top) / tiers * 1.8)
        half_w = (W / 2 - 2) * (0.3 + 0.7 * (t + 1) / tiers)
        dx = sway if t < tiers // 2 else 0
        for y in range(ty, min(ground_y, ty + th)):
            k_y = (y - ty) / th
            half = half_w * k_y ** 0.8
            for x in range(W):
                d = x - base_x - dx
                if abs(d) <= half and not (k_y > 0.85 and abs(d) < half * 0.3):
                    lit = -d / max(1, half_w) * 0.6 - (k_y - 0.5) * 0.8
                    k = "G" if lit < -0.35 else ("h" if lit < 0.1 else ("i" if lit < 0.45 else "j"))
                    if k_y > 0.9 and rnd.random() < 0.4:
                        k = "G"
                    c.set(x, y, k)
        # The tier's hem: needles pointing down.
        for x in range(int(base_x - half_w + dx), int(base_x + half_w + dx) + 1, 2):
            c.set(x, min(ground_y - 1, ty + th), "G")
    c.set(base_x, 0, "i")
    c.set(base_x, 1, "i")
    if level >= 4:
        for i in range(level):
            x, y = base_x + rnd.randint(-int(W * 0.3), int(W * 0.3)), rnd.randint(int(H * 0.3), int(H * 0.75))
            if c.get(x, y) and c.get(x, y + 1):
                c.set(x, y, "e")
                c.set(x, y + 1, "d")
    outline(c, "k")
    return c.trimmed()


def seed(species, big):
    """The species' seed: an acorn, a winged birch seed, a pine cone, a tuft of willow down."""
    if species == "oak":
        return acorn(big)
    k = 2 if big else 1
    if species == "birch":
        c = Canvas(10 * k + 2, 7 * k + 2)
        for (ox, w) in ((1, 4 * k), (5 * k + 1, 4 * k)):
            wing = ellipse_mask(w, 5 * k)
            shade(c, wing, "56W", ox=ox, oy=1, dith=False, base=0.45)
        body = ellipse_mask(3 * k, 5 * k)
        shade(c, body, "def", ox=int(3.5 * k) + 1, oy=1 + k, dith=False, base=0.3)
        outline(c, "k")
        return c
    if species == "pine":
        c = Canvas(7 * k + 2, 10 * k + 2)
        m = ellipse_mask(7 * k, 10 * k)
        for y in range(10 * k):
            for x in range(7 * k):
                if m[y][x]:
                    scale = ((x // (2 * k)) + (y // (2 * k))) % 2
                    lit = x < 3.5 * k
                    c.set(x + 1, y + 1, ("e" if lit else "d") if scale else ("d" if lit else "c"))
        outline(c, "k")
        return c
    c = Canvas(9 * k + 2, 9 * k + 2)  # willow: a seed under a ball of down
    fluff = ellipse_mask(9 * k, 7 * k)
    for y in range(7 * k):
        for x in range(9 * k):
            if fluff[y][x] and (x * 3 + y * 5) % 4:
                c.set(x + 1, y + 1, "w" if y < 3.5 * k else "6")
    for y in range(7 * k, 9 * k):
        c.set(int(4.5 * k) + 1, y + 1, "d")
    outline(c, "5")
    return c


def map_tree(variant, species="oak"):
    """A tree as the world map shows it: a small crown on a stub of trunk."""
    sp = SPECIES[species]
    c = Canvas(14, 17)
    for y in range(10, 16):
        c.set(6, y, sp["bark"][1])
        c.set(7, y, sp["bark"][3])
    c.set(5, 15, sp["bark"][2])
    c.set(8, 15, sp["bark"][3])
    crown = crown_mask(sp["shape"], 12 - variant, 11 - variant % 2, 5 + variant)
    shade(c, crown, sp["leaves"], ox=1, oy=0, dith=False, base=0.3)
    if sp.get("strands"):
        for x in (1, 2, 11 - variant, 12 - variant):
            for y in range(7, 12):
                c.set(x, y, "i")
    c.set(4, 3, sp["leaves"][-1])
    if variant == 0 and sp.get("fruit"):
        c.set(9, 8, sp["fruit"][1])
    outline(c, "k")
    return c


def main(out):
    f = SprFile("Surface: sky, clouds, parallax hills, ground, the avatar and the trees of every species")
    f.sprite("sky", sky(), (0.5, 0))
    for i, (w, h) in enumerate([(40, 16), (56, 20), (28, 12)]):
        f.sprite("cloud_%d" % i, cloud(60 + i, w, h))
    f.note("Parallax layers, far to near; each tiles sideways and stands on its bottom edge.")
    f.sprite("parallax_far", parallax(71, HILL_W, 44, "oqqQ", 18, 12, trees=70, tree_ramp="pine"), (0.5, 0))
    f.sprite("parallax_mid", parallax(72, HILL_W, 40, "hiijl", 18, 9, trees=80), (0.5, 0))
    f.sprite("parallax_near", parallax(73, HILL_W, 30, "Ghhij", 12, 6, bushes=40), (0.5, 0))
    f.sprite("ground_grass", ground(), (0.5, 0.68))
    for i in range(3):
        f.sprite("grass_tuft_%d" % i, grass_tuft(i), (0.5, 0))
    f.note("The avatar: a small tree creature, one look per species. Frames stand on the")
    f.note("bottom edge, facing right.")
    for species in SPECIES:
        frames = avatar_frames(species)
        for anim, fps in (("idle", 6), ("walk", 10), ("run", 12), ("plant", 10), ("planted", 6)):
            for i, fr in enumerate(frames[anim]):
                f.sprite("avatar_%s_%s_%d" % (species, anim, i), fr, (0.5, 0))
            f.animation("avatar_%s_%s" % (species, anim), fps)
    for species in SPECIES:
        f.sprite("seed_" + species, seed(species, False))
        f.sprite("seed_%s_big" % species, seed(species, True))
    f.note("Saplings and the world map's trees are frame lists (the records name them as lists).")
    for species in SPECIES:
        for i in range(2):
            f.sprite("tree_%s_sapling_%d" % (species, i), sapling(i, species), (0.5, 0))
        f.animation("tree_%s_sapling" % species, 2)
        for i in range(3):
            f.sprite("map_tree_%s_%d" % (species, i), map_tree(i, species), (0.5, 0))
        f.animation("map_tree_" + species, 1)
    f.note("One grown tree per tree level and species, each a two-frame idle (the leaves sway).")
    f.note("They are big pictures, so they are kept as PNG files in trees/ (palette colours only).")
    for species in SPECIES:
        for level in range(1, 8):
            for fr in range(2):
                f.image("tree_%s_%d_%d" % (species, level, fr), tree(level, fr, species), "trees", (0.5, 0))
            f.animation("tree_%s_%d" % (species, level), 2)
    f.write(out)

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
                # Lit from the left: the shaded half a step darker, a round crown's shoulder
                # a step lighter.
                k = ramp[0] if xx > 0 else ramp[1]
                if tree_ramp != "pine" and xx < 0 and yy < th // 3 and len(ramp) > 3:
                    k = ramp[3]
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


def crown_mask(w, h, seed):
    """The rounded crown of a broadleaf (oak, birch); the pine and the willow draw their own."""
    return blob_mask(w, h, seed, rough=0.2, lobes=6)


# --- The avatar -------------------------------------------------------------------------
AW, AH = 22, 26


def draw_avatar(pose):
    """pose: bob (crown drop), lean (x shift of the upper body), legs ((dx, lift) per leg),
    arms ((angle degrees) per arm, 0 = down, 90 = forward), eyes ('open', 'shut', 'happy',
    'down'), seed (x, y) or None, crouch (pixels the body sinks), sway (x shift of the lower
    ends of a willow's sprays: they trail the body's motion)."""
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
    if sp["shape"] == "droop":
        # The willow's curtain behind the trunk: dark sprays the body hides in the middle.
        willow_head(c, cx, body_top - 5, pose.get("sway", 0), behind=True)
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
    # The head: the species' foliage on top of the trunk.
    if sp["shape"] == "cone":
        pine_head(c, cx, body_top - 9)
    elif sp["shape"] == "droop":
        willow_head(c, cx, body_top - 5, pose.get("sway", 0), behind=False)
    else:
        crown_w, crown_h = 14, 9
        crown = crown_mask(crown_w, crown_h, 7)
        ox, oy = cx - crown_w // 2, body_top - crown_h + 3
        shade(c, crown, sp["leaves"], ox=ox, oy=oy, dith=False, base=0.3)
        sprout(c, cx, oy)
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


def sprout(c, cx, top):
    """The sprout every avatar wears on its crown: a stem and two little leaves."""
    c.set(cx, top - 1, "i")
    c.set(cx + 1, top - 2, "j")
    c.set(cx + 2, top - 2, "l")
    c.set(cx - 1, top - 2, "j")


# The pine's tiers on an avatar's head: (first row below the head's top, half width, rows,
# how far the tips droop), top to bottom.
PINE_HEAD_TIERS = ((1, 2.5, 3, 1), (4, 4.5, 3, 1), (7, 6.5, 3, 2))


def pine_head(c, cx, top):
    """A pine's head, as the grown pine: tiers of boughs, each a row of needle clumps whose tips
    droop, the hem scalloped with needle tips, lit on the left; each tier shades the top of the
    one below, and a leader shoots up from the top tier."""
    mid = cx - 0.5  # the trunk's middle
    owner = {}
    for t in reversed(range(len(PINE_HEAD_TIERS))):
        dy, half, rows, droop = PINE_HEAD_TIERS[t]
        ty = top + dy
        for x in range(int(mid - half - 1), int(mid + half + 2)):
            d = x - mid
            u = abs(d) / half
            if u > 1.0:
                continue
            # Clumps of three columns: the middle of each hangs a pixel lower.
            clump = (x - int(mid) + 30) % 3 == 1
            y0 = ty + int(round(1.4 * u * u))
            y1 = ty + rows - 1 + int(round(droop * u * u)) + (1 if clump and 0.3 < u < 0.9 else 0)
            for y in range(y0, y1 + 1):
                left = d < 0
                if y == y1 and u > 0.4:
                    k = "h" if left else "G"  # the drooping tips' hem is in their own shade
                elif y == y0:
                    k = ("l" if u > 0.7 else "j") if left else "i"  # the sun on the bough
                elif y == y0 + 1 and left and u > 0.3:
                    k = "j"
                else:
                    k = "i" if left or u < 0.2 else "h"
                c.set(x, y, k)
                owner[(x, y)] = t
            if clump and u > 0.45:
                c.set(x, y1 + 1, "G")  # needle tips under the clump
                owner[(x, y1 + 1)] = t
    # The shade a tier casts on the row of the lower tier just under its hem, deeper on the right.
    for (x, y), t in list(owner.items()):
        above = owner.get((x, y - 1))
        if above is not None and above < t:
            c.set(x, y, "h" if x < mid - 1 else "G")
    # The leader, with a tuft of needles where it leaves the top tier.
    c.set(cx - 1, top, "j")
    c.set(cx - 1, top - 1, "l")


# The willow's sprays on an avatar's head: (x of a spray's left column from the trunk's middle
# column, rows it hangs, ramp dark to light, the side its leaf tips poke out of). The lit sprays in
# front hang at the trunk's sides, longest outside, so the face shows between them; the darker
# curtain behind shows in their gaps.
WILLOW_FRONT = ((-8, 9, "ijl", -1), (-5, 6, "hij", 0), (3, 6, "Ghi", 0), (6, 9, "Ghi", 1))
WILLOW_BEHIND = ((-6, 8, "GGh", 0), (5, 8, "GGh", 0))


def willow_spray(c, x0, y0, length, ramp, sway, tips):
    """One hanging spray of narrow leaves: two pixels wide, each leaf lit on its left and a shade
    darker below, leaf tips poking out of its outer edge (`tips`: -1 left, 1 right, 0 none),
    thinning to a point; its lower half swings with `sway`. Nothing is drawn in the frame's edge
    columns, which the outline needs."""

    def put(x, y, k):
        if 1 <= x < c.w - 1:
            c.set(x, y, k)

    for i in range(length):
        y = y0 + i
        x = x0 + (sway if i >= length // 2 else 0)
        if i < length - 2:
            put(x, y, ramp[2] if i % 2 == 0 else ramp[1])
            put(x + 1, y, ramp[1] if i % 2 == 0 else ramp[0])
        else:
            put(x + (1 if x0 > 0 else 0), y, ramp[1])
        if tips and 1 <= i < length - 2 and i % 2 == 1:
            put(x - 1 if tips < 0 else x + 2, y, ramp[2] if tips < 0 else ramp[0])


def willow_head(c, cx, top, sway, behind):
    """A willow's head, as the grown willow: a low crown lit on its top left, sprays arching over
    its shoulders, and from under its rim sprays of narrow leaves hanging at the trunk's sides; a
    darker curtain behind (`behind`, drawn before the trunk) and lit sprays in front. `sway`
    swings the sprays' lower ends a pixel."""
    rim = top + 5  # the crown's lowest row
    if behind:
        for dx, length, ramp, tips in WILLOW_BEHIND:
            willow_spray(c, cx + dx, rim - 1, length, ramp, sway, tips)
        return
    crown = blob_mask(14, 7, 3, rough=0.12, lobes=5)
    shade(c, crown, "hiijl", ox=cx - 7, oy=top - 1, dith=False, base=0.3)
    leaves = set("Ghijl")
    # Sprays arching over the shoulders and falling outward, drawn on the crown's own leaves.
    for side, x0, keys in ((-1, cx - 3, "lj"), (1, cx + 3, "ih")):
        for i in range(4):
            x, y = x0 + side * (i * 2 // 3), top + 1 + i
            for k, key in enumerate(keys):
                if c.get(x + k * side, y) in leaves:
                    c.set(x + k * side, y, key)
    for i in range(cx - 5, cx + 5):
        if c.get(i, rim) in leaves:
            c.set(i, rim, "h")  # the crown's shaded underside
    for dx, length, ramp, tips in WILLOW_FRONT:
        willow_spray(c, cx + dx, rim - 1, length, ramp, sway, tips)
    sprout(c, cx, top - 1)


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
        walk.append(draw(dict(bob=1 if i % 3 == 1 else 0, legs=legs, arms=(20 + 25 * math.sin(ph), 20 - 25 * math.sin(ph)),
                          sway=-round(0.8 * math.sin(ph)))))
    out["walk"] = walk
    run = []
    for i in range(6):
        ph = i / 6 * 2 * math.pi
        legs = ((round(math.sin(ph) * 2.5), max(0, round(math.cos(ph) * 2))), (round(-math.sin(ph) * 2.5), max(0, round(-math.cos(ph) * 2))))
        run.append(draw(dict(bob=1 if i % 3 == 0 else 0, lean=1, legs=legs, arms=(60 + 50 * math.sin(ph), 60 - 50 * math.sin(ph)),
                         sway=-1)))
    out["run"] = run
    # The throw: hold, crouch, wind up, reach up, let go, follow through.
    out["plant"] = [
        draw(dict(arms=(10, 40), seed="hand")),
        draw(dict(crouch=1, bob=1, arms=(10, 10), seed="hand", eyes="down")),
        draw(dict(crouch=1, lean=-1, arms=(30, 200), seed="hand", sway=1)),
        draw(dict(lean=0, bob=-1, arms=(40, 160), seed="hand")),
        draw(dict(lean=1, arms=(30, 110), seed=(19, 3), sway=-1)),
        draw(dict(lean=1, arms=(20, 70), eyes="happy", sway=-1)),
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


def pine_sapling(sway):
    """A young pine: three little tiers of needles on a red-brown stem, a leader on top."""
    c = Canvas(14, 18)
    for y in range(11, 18):
        c.set(6, y, "s")
        c.set(7, y, "R")
    for t, (ty, half) in enumerate(((2, 2.0), (6, 3.6), (10, 5.4))):
        dx = sway if t == 0 else 0
        rows = 4 if t else 3
        for r in range(rows):
            hw = half * (r + 1.5) / (rows + 0.5)
            for x in range(14):
                d = x - 6.5 - dx
                if abs(d) <= hw:
                    lit = -d / max(1.0, hw) - r / rows * 0.6
                    k = "j" if lit > 0.45 else ("i" if lit > -0.15 else "h")
                    if r == rows - 1:
                        k = "h" if d < 0 else "G"
                    c.set(x, ty + r, k)
        for x in range(int(6.5 + dx - half), int(6.5 + dx + half) + 1, 2):
            c.set(x, ty + rows, "G")  # needle tips under the tier
    c.set(6 + sway, 1, "i")
    c.set(6 + sway, 0, "j")
    outline(c, "k")
    return c


def willow_sapling(sway):
    """A young willow: a thin grey-brown stem under a tuft of leaves, from whose rim narrow
    sprays of leaves hang down on both sides, longer on the outside."""
    c = Canvas(14, 18)
    for y in range(4, 18):
        c.set(6, y, "f" if y % 4 else "e")
        c.set(7, y, "d")
    tuft = blob_mask(8, 4, 11, rough=0.1)
    shade(c, tuft, "hijl", ox=3, oy=1, dith=False, base=0.35)
    for (x0, length, side) in ((3, 10, -1), (4, 7, -1), (10, 9, 1), (9, 6, 1)):
        for i in range(length):
            x = x0 + (sway if i > length // 2 else 0)
            y = 4 + i
            c.set(x, y, ("j" if i % 3 else "i") if side < 0 else ("i" if i % 3 else "h"))
            if i % 2 == 1 and i < length - 2:
                c.set(x + side, y, "i" if side < 0 else "h")  # a leaf on the outer side
    outline(c, "k")
    return c


def sapling(sway=0, species="oak"):
    if species == "pine":
        return pine_sapling(sway)
    if species == "willow":
        return willow_sapling(sway)
    sp = SPECIES[species]
    c = Canvas(14, 18)
    for y in range(8, 18):
        c.set(6, y, sp["bark"][2] if y % 3 else sp["bark"][1])
        c.set(7, y, sp["bark"][3])
    leaves = sp["leaves"][1:]
    for (ox, oy, w, h, s) in [(0, 5, 7, 5, 1), (6, 3, 7, 5, 2), (3, 0, 6, 5, 3)]:
        m = blob_mask(w, h, s, rough=0.1)
        shade(c, m, leaves, ox=ox + (sway if oy < 4 else 0), oy=oy, dith=False, base=0.35)
    outline(c, "k")
    return c


def tree(level, sway, species="oak"):
    """One frame of a grown tree on a canvas with room to spare, with the trunk's x and the
    outline row under its foot: (canvas, base_x, ground_y). `tree_frames` cuts the frames."""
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
        weeping_curtain(c, level, sway, base_x, ground_y, crown_cy, crown_rx, crown_ry, trunk_w, rnd)
    if level >= 4 and sp.get("fruit"):
        for i, (lx, ly, sc) in enumerate(clusters):
            if i % 4 == 0 and ly > crown_cy:
                ax, ay = int(lx), int(ly + size * 0.4)
                if c.get(ax, ay) and c.get(ax, ay + 1) and c.get(ax, ay - 1):
                    c.set(ax, ay - 1, sp["fruit"][0])
                    c.set(ax, ay, sp["fruit"][1])
                    c.set(ax, ay + 1, sp["fruit"][2])
    outline(c, "k")
    return c, base_x, max(y for y in range(c.h) if any(c.p[y]))


def weeping_curtain(c, level, sway, base_x, ground_y, crown_cy, crown_rx, crown_ry, trunk_w, rnd):
    """A willow's weeping foliage: from under the crown hang long sprays of narrow leaves, a
    darker curtain behind and lit sprays in front, longest at the sides so the trunk shows in
    the middle; each spray is a few pixels wide, its leaves poking out along its edges, and it
    thins to a point. In the second frame the lower ends swing a pixel."""
    reach = ground_y - 3
    spacing = 3
    # The sprays stay within the crown's width (the tree keeps its box).
    cols = [x for x in range(c.w) if any(c.p[y][x] for y in range(c.h) if y < int(ground_y - trunk_w))]
    x_min, x_max = cols[0], cols[-1]
    sprays = []
    left, right = int(base_x - crown_rx * 0.98), int(base_x + crown_rx * 0.98)
    # Where the crown's leaves end in each column: the sprays start a little above it, so they
    # come out from under the leaves along the crown's own curve.
    under = {}
    for x in range(x_min, x_max + 1):
        ys = [y for y in range(int(crown_cy - crown_ry), int(ground_y - trunk_w)) if c.get(x, y) and c.get(x, y) not in "fedcg"]
        if ys:
            under[x] = max(ys)
    group_len = 1.0
    for layer in (0, 1):  # 0: the curtain behind, 1: the sprays in front
        x = left + (0 if layer else spacing // 2 + 1)
        n = 0
        while x <= right:
            d = (x - base_x) / crown_rx  # -1 at the left rim, 1 at the right
            if n % 3 == 0:
                group_len = rnd.uniform(0.75, 1.08)  # sprays hang in bunches of a similar length
            n += 1
            rim = under.get(x, int(crown_cy + crown_ry * 0.4))
            top = rim - int(crown_ry * (0.45 if layer == 0 else 0.3) * (1 - 0.5 * d * d)) - rnd.randint(0, 2)
            a = abs(d)
            out = math.sin(math.pi / 2 * min(1.0, a / 0.8)) * (1 - 0.4 * max(0.0, (a - 0.85) / 0.15))
            length = (reach - top) * (0.28 + 0.62 * out) * group_len
            if abs(x - base_x) < trunk_w * 0.9 + 2:
                length *= 0.5  # over the trunk the sprays are short: the trunk shows
            sprays.append((layer, x, top, int(length), d))
            x += spacing + (1 if layer == 0 and rnd.random() < 0.3 else 0) + rnd.randint(0, 1)
    # On the crown's shoulders, a few sprays arch over and fall outward: drawn only on leaves
    # already there (the outline stays the crown's), two pixels wide, lit on their upper side.
    leaves = set("Ghijl")
    crown_top = {}
    for x in range(x_min, x_max + 1):
        for y in range(c.h):
            if c.get(x, y) in leaves:
                crown_top[x] = y
                break
    x0 = x_min + rnd.randint(2, 4)
    while x0 < x_max - 2:
        d = (x0 - base_x) / crown_rx
        if abs(d) > 0.3 and x0 in crown_top:
            side = -1 if d < 0 else 1
            length = int(crown_ry * rnd.uniform(0.5, 0.9))
            lit = d < 0
            for i in range(length):
                x = x0 + side * int(round((i / max(1, length)) ** 0.7 * 3))
                y = crown_top[x0] + 2 + i
                keys = ("l" if i < 2 else "j", "i") if lit else ("i", "h")
                for k, key in enumerate(keys):
                    if c.get(x + k, y) in leaves:
                        c.set(x + k, y, key)
                if c.get(x + 2, y) in leaves and i % 2:
                    c.set(x + 2, y, "h" if lit else "G")  # the shade the spray casts
        x0 += rnd.randint(4, 7)
    for layer, x0, top, length, d in sprays:
        if length < 3:
            continue
        width = 3 if length > 10 else 2
        flare = d * 0.12  # the sprays fall a little outward
        lit_side = d < 0.15
        if layer == 0:
            ramp = "GGh"
        else:
            ramp = "hij" if lit_side else "Ghi"
            if d < -0.45 and level >= 3:
                ramp = "ijl"
        phase = rnd.randrange(6)
        for i in range(length):
            y = top + i
            t = i / length
            wdt = width if t < 0.7 else (2 if t < 0.9 else 1)
            # A spray sways gently along its length, and swings at its end in the second frame.
            wave = int(round(math.sin((i + phase) / 5.0) * 0.7))
            xx = x0 + int(round(flare * i)) + wave + (sway if t > 0.5 else 0)
            xx = max(x_min + 2, min(x_max - wdt - 1, xx))
            for k in range(wdt):
                # Each leaf along the spray: lit on its left, shaded on its right, and every
                # other leaf a shade darker, so the spray reads as leaves, not as a stripe.
                leaf = ((i + phase) // 2) % 2
                if wdt == 1:
                    key = ramp[1]
                elif k == 0:
                    key = ramp[2] if leaf == 0 else ramp[1]
                elif k == wdt - 1:
                    key = ramp[0]
                else:
                    key = ramp[1] if leaf == 0 else ramp[0]
                c.set(xx + k, y, key)
            # Leaves along the edges: every few rows a leaf tip pokes out, alternating sides.
            if (i + phase) % 3 == 0 and 0.08 < t < 0.92:
                if ((i + phase) // 3) % 2:
                    c.set(xx - 1, y, ramp[2] if layer else ramp[1])
                    if width > 2:
                        c.set(xx - 2, y + 1, ramp[1])
                else:
                    c.set(xx + wdt, y, ramp[0])
                    if width > 2:
                        c.set(xx + wdt + 1, y + 1, ramp[0])


# The pine's and the willow's boxes in pixels (width, height) per level, kept as they were first
# drawn: the views that show a grown tree (the camera risen above the avatar at the end of a run)
# were framed around these sizes. The pivot is the foot of the trunk, the bottom centre.
TREE_BOX = {
    "pine": [(31, 38), (41, 54), (53, 72), (65, 94), (81, 118), (99, 146), (119, 180)],
    "willow": [(51, 35), (66, 53), (85, 72), (110, 91), (135, 115), (165, 142), (198, 170)],
}


def tree_frames(level, species):
    """The two frames of a grown tree, cut alike: one size, the trunk in the same columns and its
    foot (the outline under it) on the bottom row, so only the leaves move between frames. The
    pine and the willow keep their boxes (TREE_BOX) with the trunk on the centre, or as near it as
    the crown allows; the others are cut to what both frames draw."""
    drawn = [tree(level, fr, species) for fr in range(2)]
    ground = max(g for _, _, g in drawn)
    cols = [x - bx for c, bx, _ in drawn for x in range(c.w) if any(c.p[y][x] for y in range(c.h))]
    tops = [y - g for c, _, g in drawn for y in range(c.h) if any(c.p[y])]
    left, right, top = min(cols), max(cols), min(tops)
    if species in TREE_BOX:
        w, h = TREE_BOX[species][level - 1]
        lo, hi = -left, w - 1 - right  # where the trunk may stand in the box
        if lo > hi or -top >= h:
            raise ValueError("tree_%s_%d (%dx%d) does not fit its %dx%d box" % (species, level, right - left + 1, 1 - top, w, h))
        at = min(hi, max(lo, w // 2))
    else:
        w, h, at = right - left + 1, 1 - top, -left
    out = []
    for c, bx, g in drawn:
        f = Canvas(w, h)
        for y in range(c.h):
            for x in range(c.w):
                if c.p[y][x]:
                    f.set(x - bx + at, y - g + h - 1, c.p[y][x])
        out.append(f)
    return out


def needle_clump(c, cx, cy, w, h, ramp, seed, owner=None, tag=None):
    """One clump of needles: a flat lumpy mass that droops at its outer end, shaded as a dome
    lit from the top left, with needle tips hanging from its lower edge."""
    w, h = max(3, int(w)), max(3, int(h))
    m = blob_mask(w, h, seed, rough=0.3, lobes=8, power=1.6)
    ox, oy = int(round(cx - w / 2)), int(round(cy - h / 2))
    shade(c, m, ramp, ox=ox, oy=oy, dith=False, base=0.2, bevel=0.5)
    rnd = random.Random(seed)
    for x in range(w):
        col = [y for y in range(h) if m[y][x]]
        if not col:
            continue
        if owner is not None:
            for y in col:
                owner[(x + ox, y + oy)] = tag
        # Needle tips: short strokes below the clump, longer toward its ends.
        if rnd.random() < 0.55:
            end = abs(x - w / 2) / (w / 2)
            for i in range(1 + int(end * 2.5 * rnd.random() + rnd.random())):
                c.set(x + ox, col[-1] + oy + 1 + i, ramp[0] if i else ramp[1])
                if owner is not None:
                    owner[(x + ox, col[-1] + oy + 1 + i)] = tag


def pine(level, sway):
    """A pine: a straight red-brown trunk and tiers of boughs narrowing to a leader, each bough a
    row of needle clumps that droop toward their tips; the lower tiers sit in the shade of the
    ones above, the left side takes the light."""
    W, H = TREE_BOX["pine"][level - 1]
    pad = 6
    c = Canvas(W + 2 * pad, H + 2 * pad)
    rnd = random.Random(2000 + level)
    base_x = c.w // 2
    ground_y = H - 1 + pad  # the outline row under the trunk
    foot = ground_y - 1
    trunk_w = 3 + level
    top = pad + 2
    bottom = int(pad + H * 0.84)
    for y in range(int(top + H * 0.2), foot + 1):
        for x in range(base_x - trunk_w // 2, base_x - trunk_w // 2 + trunk_w):
            side = (x - base_x + 0.5) / max(1, trunk_w / 2)
            k = "S" if side < -0.5 else ("s" if side < 0 else ("R" if side < 0.6 else "r"))
            if (y * 3 + x) % 7 == 0 and -0.5 < side < 0.6:
                k = "r"  # bark scales
            c.set(x, y, k)
    for s_ in (-1, 1):  # a little flare at the foot
        c.set(base_x + s_ * (trunk_w // 2 + (0 if s_ < 0 else -1)) + s_, foot, "R" if s_ < 0 else "r")
    tiers = 3 + level
    half_max = W / 2 - 2.5
    owner = {}
    spans = []
    for t in range(tiers):
        f = (t + 1) / tiers  # 1 at the bottom tier
        ty = top + (bottom - top) * (t + 0.35) / tiers + (H * 0.03 if t == 0 else 0)
        half = half_max * (0.1 + 0.9 * f ** 0.9) * (1.0 if t == tiers - 1 else rnd.uniform(0.9, 1.0))
        th = max(4.0, (bottom - top) / tiers * (0.9 if t == 0 else 1.25))
        spans.append((ty, half, th))
    # Lowest tier first: each tier above overlaps the top of the one below.
    for t in reversed(range(tiers)):
        ty, half, th = spans[t]
        dx = sway if t < tiers // 2 else 0
        # The shaded core under the boughs: no sky shows through the middle of a tier.
        core = ellipse_mask(max(3, int(half * 1.3)), max(3, int(th * 0.9)))
        shade(c, core, "GGh", ox=int(base_x + dx - half * 0.65), oy=int(ty - th * 0.2), dith=False, base=0.1)
        for (x, y) in [(x, y) for y in range(len(core)) for x in range(len(core[0])) if core[y][x]]:
            owner[(x + int(base_x + dx - half * 0.65), y + int(ty - th * 0.2))] = t
        n = 2 + int(half / 5)
        for side in (-1, 1):
            reach = half * rnd.uniform(0.9, 1.0)  # the two sides of a tier differ a little
            for i in range(n):
                u = (i + 0.5) / n  # 0 at the trunk, 1 at the bough's tip
                cx = base_x + dx + side * reach * (0.15 + 0.85 * u)
                cy = ty + th * 0.5 * u * u + rnd.uniform(-0.6, 0.6)
                cw = half / n * 2.4 * (1.05 - 0.3 * u)
                ch = th * (0.75 - 0.25 * u)
                # The sunny side and the upper tiers get the lighter ramps.
                lit = -side * 0.5 + (1 - f) * 0.4 - u * 0.2 * side
                ramp = "hijl" if lit > 0.7 else ("Ghij" if lit > 0.25 else ("Ghhi" if lit > -0.2 else "GGhh"))
                needle_clump(c, cx, cy, cw, ch, ramp, level * 1000 + t * 50 + i * 2 + (side > 0), owner, t)
        # A few clumps along the middle, so the tier reads as a whole bough mass.
        for i in range(1 + int(half / 8)):
            cx = base_x + dx + rnd.uniform(-half * 0.5, half * 0.4)
            needle_clump(c, cx, ty + th * 0.15, half * 0.45, th * 0.6, "Ghhi" if cx > base_x else "Ghij",
                         level * 1000 + t * 50 + 30 + i, owner, t)
    # The shade each tier casts on the one below: the rows just under a tier's hem darken.
    for (x, y), t in list(owner.items()):
        above = owner.get((x, y - 1))
        below_t = owner.get((x, y + 1))
        if above is not None and above < t and c.get(x, y) in ("h", "i", "j"):
            c.set(x, y, "G")
            if below_t == t and c.get(x, y + 1) in ("i", "j"):
                c.set(x, y + 1, "h")
    # Light needles catching the sun on the left of each tier.
    for (x, y), t in owner.items():
        if x < base_x and c.get(x, y) == "i" and c.get(x, y - 1) not in (None, "k") and rnd.random() < 0.08:
            c.set(x, y, "l" if rnd.random() < 0.3 else "j")
    # The leader: a short shoot above the top tier.
    for i in range(3):
        c.set(base_x + (sway if tiers > 1 else 0), top - 1 + i, "i" if i else "j")
    if level >= 4:
        # Cones hanging under the boughs.
        for i in range(level):
            t = rnd.randrange(1, tiers)
            ty, half, th = spans[t]
            x = int(base_x + rnd.choice((-1, 1)) * rnd.uniform(0.3, 0.75) * half)
            y = int(ty + th * 0.55)
            if c.get(x, y) in ("G", "h") and c.get(x, y + 1) in ("G", "h"):
                c.set(x, y, "e")
                c.set(x, y + 1, "d")
    outline(c, "k")
    return c, base_x, ground_y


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


def map_tree_pine(variant):
    """The world map's pine: three or four little tiers of needles on a stub of trunk."""
    c = Canvas(14, 17)
    for y in range(13, 16):
        c.set(6, y, "s")
        c.set(7, y, "R")
    tiers = ((1, 2.0), (4, 3.4), (8, 5.0), (11, 6.0)) if variant != 1 else ((2, 2.2), (6, 4.0), (10, 5.6))
    for t, (ty, half) in enumerate(tiers):
        half -= 0.5 * (variant == 2)
        rows = 3 if t else 2
        for r in range(rows):
            hw = half * (r + 1.5) / (rows + 0.5)
            for x in range(14):
                d = x - 6.5
                if abs(d) <= hw:
                    lit = -d / max(1.0, hw) - r / rows * 0.6
                    k = "j" if lit > 0.45 else ("i" if lit > -0.15 else "h")
                    c.set(x, ty + r, ("h" if d < 0 else "G") if r == rows - 1 else k)
        for x in range(int(6.5 - half) + (t % 2), int(6.5 + half) + 1, 2):
            c.set(x, ty + rows, "G")
    c.set(6, 0, "j")
    outline(c, "k")
    return c


def map_tree_willow(variant):
    """The world map's willow: a round crown whose rim hangs in sprays of leaves, the trunk
    showing between them."""
    c = Canvas(14, 17)
    for y in range(8, 16):
        c.set(6, y, "f")
        c.set(7, y, "d")
    for (x, top, length) in ((1, 4, 9 - variant % 2), (2, 5, 10 - variant), (3, 6, 6),
                             (10, 6, 6), (11, 5, 10 - variant), (12, 4, 9 - variant % 2)):
        for i in range(length):
            k = ("j" if i % 3 else "i") if x < 7 else ("i" if i % 3 else "h")
            c.set(x, top + i, k)
    crown = blob_mask(12, 8 - variant % 2, 5 + variant, rough=0.15)
    shade(c, crown, "hijl", ox=1, oy=0, dith=False, base=0.3)
    for x in range(3, 11):
        if c.get(x, 7 - variant % 2):
            c.set(x, 7 - variant % 2, "h")  # the crown's shaded underside
    outline(c, "k")
    return c


def map_tree(variant, species="oak"):
    """A tree as the world map shows it: a small crown on a stub of trunk."""
    if species == "pine":
        return map_tree_pine(variant)
    if species == "willow":
        return map_tree_willow(variant)
    sp = SPECIES[species]
    c = Canvas(14, 17)
    for y in range(10, 16):
        c.set(6, y, sp["bark"][1])
        c.set(7, y, sp["bark"][3])
    c.set(5, 15, sp["bark"][2])
    c.set(8, 15, sp["bark"][3])
    crown = crown_mask(12 - variant, 11 - variant % 2, 5 + variant)
    shade(c, crown, sp["leaves"], ox=1, oy=0, dith=False, base=0.3)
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
            for fr, frame in enumerate(tree_frames(level, species)):
                f.image("tree_%s_%d_%d" % (species, level, fr), frame, "trees", (0.5, 0))
            f.animation("tree_%s_%d" % (species, level), 2)
    f.write(out)

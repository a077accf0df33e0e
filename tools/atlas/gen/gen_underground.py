"""Underground art: soil backgrounds and side borders, transitions, stones, clods, metal,
pipes, cave air pockets and the aquifer."""
import math
import random

from art import (Canvas, Noise, SprFile, blob_mask, dither, distance_to_edge, ellipse_mask, facets, fbm,
                 line, mask_inset, outline, pick, shade)

TILE = 64  # the aquifer's tile

# The soil pictures: each soil is one picture as wide as the level's column and three slices
# tall, seamless both ways, cut into three parts of a slice's height. Part k of a soil follows
# part k - 1 (and part 0 follows part 2), so a column of slices of one soil, slice i showing part
# i mod 3, is one unbroken picture that repeats only every 900 pixels, almost two screens. The
# transition pictures come in the same three parts: part k blends part k of the upper soil into
# part k of the lower one, so it meets both neighbours without a seam.
WIDTH, HEIGHT, PARTS = 270, 300, 3
SPAN = HEIGHT * PARTS
WALL = 24

# Each soil: the background ramp (dark to light, kept low in contrast so the root and the
# collectibles stand out), what lies scattered in it (in the soil's own colours, a step or two
# off the ground, never grey), and how it is layered.
SOILS = {
    "topsoil": dict(ramp="abbc", wall="abb", grain="cd", pebble="bcd", fibre="cb", strata=0.0, seed=11),
    "loam": dict(ramp="bccd", wall="bcc", grain="de", pebble="cde", fibre=None, strata=0.12, seed=37),
    "clay": dict(ramp="rRRs", wall="rRR", grain="sS", pebble="RsS", fibre=None, strata=0.3, seed=23),
    "rock": dict(ramp="uuvx", wall="tuv", grain="vx", pebble="vxX", fibre=None, strata=0.2, seed=41, cracks=True),
}
ORDER = ["topsoil", "loam", "clay", "rock"]


class PNoise:
    """Value noise with `nx` x `ny` cells over a period of pw x ph pixels: it wraps exactly
    at the period, whatever the cell size comes to."""

    def __init__(self, seed, pw, ph, nx, ny):
        rnd = random.Random(seed)
        self.sx, self.sy = nx / pw, ny / ph
        self.nx, self.ny = nx, ny
        self.v = [[rnd.random() for _ in range(nx)] for _ in range(ny)]

    def __call__(self, x, y):
        fx, fy = x * self.sx, y * self.sy
        x0, y0 = math.floor(fx), math.floor(fy)
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        v, nx, ny = self.v, self.nx, self.ny
        a = v[y0 % ny][x0 % nx] * (1 - tx) + v[y0 % ny][(x0 + 1) % nx] * tx
        b = v[(y0 + 1) % ny][x0 % nx] * (1 - tx) + v[(y0 + 1) % ny][(x0 + 1) % nx] * tx
        return a * (1 - ty) + b * ty


def soil_field(name, w, h, seed_shift=0):
    """The soil's tone at a pixel, 0..1, wrapping at w x h."""
    s = SOILS[name]
    seed = s["seed"] + seed_shift
    # Octaves of about 45, 15 and 5 pixels, and a broad one of 90 that makes darker and lighter
    # patches, so no two stretches of the soil look alike.
    octaves = [PNoise(seed + i, w, h, max(1, round(w / px)), max(1, round(h / px)))
               for i, px in enumerate((45, 15, 5))]
    broad = PNoise(seed + 50, w, h, max(1, round(w / 90)), max(1, round(h / 90)))
    band = PNoise(seed + 99, w, h, max(1, round(w / 30)), max(1, round(h / 30)))
    # Strata: about 14 pixels apart, a whole number of them in the picture's height, their
    # spacing stretched and squeezed along the depth and their lines bent across, so the layers
    # never line up into a regular pattern.
    k = 2 * math.pi * max(1, round(h / 14)) / h
    spacing = PNoise(seed + 77, 1, h, 1, max(1, round(h / 70)))

    def value(x, y):
        v = fbm(octaves, x, y) * 0.8 + (broad(x, y) - 0.5) * 0.45 + 0.1
        if s["strata"]:
            phase = y * k + spacing(0, y) * 14 + band(x, y) * 5
            v = v * (1 - s["strata"]) + s["strata"] * (0.5 + 0.5 * math.sin(phase))
        return v

    return value


def pebble_mask(w, h, rnd):
    m = ellipse_mask(w, h)
    # A bite off one side now and then, so they are not all eggs.
    if w > 3 and rnd.random() < 0.5:
        bx = 0 if rnd.random() < 0.5 else w - 1
        for y in range(h):
            if rnd.random() < 0.5:
                m[y][bx] = False
    return m


def paint_soil(c, name, seed_shift=0, mask=None):
    """Paints soil `name` over the whole canvas (or where mask(x, y) holds), wrapping both ways
    at the canvas size."""
    s = SOILS[name]
    ramp = s["ramp"]
    val = soil_field(name, c.w, c.h, seed_shift)
    for y in range(c.h):
        for x in range(c.w):
            if mask and not mask(x, y):
                continue
            c.set(x, y, pick(ramp, val(x, y) * 1.1 - 0.05, x, y))
    rnd = random.Random(s["seed"] * 7 + seed_shift)
    area = c.w * c.h

    def put(x, y, k):
        x, y = int(x) % c.w, int(y) % c.h
        if not mask or mask(x, y):
            c.p[y][x] = k

    # Grains: single ones, most a step lighter than the ground, a few two.
    for _ in range(area // 70):
        x, y = rnd.randrange(c.w), rnd.randrange(c.h)
        put(x, y, s["grain"][0] if rnd.random() < 0.8 else s["grain"][1])
    # Pebbles: small round stones of the soil's own colours, lit on top, a shadow under them.
    lo, mid, hi = s["pebble"]
    for _ in range(area // 900):
        pw, ph = rnd.choice([(2, 2), (3, 2), (3, 2), (4, 3), (4, 3), (5, 3), (6, 4)])
        px, py = rnd.randrange(c.w), rnd.randrange(c.h)
        m = pebble_mask(pw, ph, rnd)
        for yy in range(ph):
            for xx in range(pw):
                if m[yy][xx]:
                    top = yy == 0 or not m[yy - 1][xx]
                    put(px + xx, py + yy, hi if top and xx < pw - 1 else (lo if yy == ph - 1 else mid))
        for xx in range(1, pw):
            if m[ph - 1][xx - 1]:
                put(px + xx, py + ph, ramp[0])
    # Fibres: old rootlets in the topsoil.
    if s["fibre"]:
        for _ in range(area // 1100):
            x, y = rnd.uniform(0, c.w), rnd.uniform(0, c.h)
            ang = rnd.uniform(0.3, 2.8)
            for i in range(rnd.randint(6, 16)):
                put(x, y, s["fibre"][0] if i % 3 else s["fibre"][1])
                ang += rnd.uniform(-0.5, 0.5)
                x += math.cos(ang)
                y += math.sin(ang) * 0.8
    if s.get("cracks"):
        for _ in range(area // 1800):
            x, y = rnd.uniform(0, c.w), rnd.uniform(0, c.h)
            ang = rnd.uniform(0, 6.28)
            for i in range(rnd.randint(8, 18)):
                put(x, y, "t")
                if i % 3 == 0:
                    put(x + 1, y + 1, "v")
                ang += rnd.choice([-0.7, 0, 0.7])
                x += math.cos(ang)
                y += math.sin(ang)


def cut(c, part):
    """Part `part` of a picture SPAN tall: its rows part * HEIGHT onward."""
    out = Canvas(c.w, HEIGHT)
    out.p = [list(r) for r in c.p[part * HEIGHT:(part + 1) * HEIGHT]]
    return out


def soil_picture(name):
    c = Canvas(WIDTH, SPAN)
    paint_soil(c, name)
    return c


def transition(a, b, pa, pb, part):
    """Part `part` of the transition from soil a to soil b: a above, b below, meeting along a
    ragged seam across the middle. pa and pb are the two soils' whole pictures."""
    c = Canvas(WIDTH, HEIGHT)
    seed = SOILS[a]["seed"] + SOILS[b]["seed"] + part * 17
    broad = PNoise(seed, WIDTH, 1, 3, 1)
    seam = PNoise(seed + 1, WIDTH, 1, 9, 1)
    fine = PNoise(seed + 5, WIDTH, 1, 54, 1)

    def edge(x):
        return HEIGHT // 2 + (broad(x, 0) - 0.5) * 40 + (seam(x, 0) - 0.5) * 14 + (fine(x, 0) - 0.5) * 3

    for y in range(HEIGHT):
        for x in range(WIDTH):
            src = pa if y < edge(x) else pb
            c.p[y][x] = src.p[part * HEIGHT + y][x]
    # The seam: a dark line under the upper soil and a lit lip on the lower one.
    for x in range(WIDTH):
        e = int(edge(x))
        c.set(x, e, "k" if b == "rock" else SOILS[b]["ramp"][0])
        c.set(x, e - 1, SOILS[a]["ramp"][0])
        c.set(x, e + 1, SOILS[b]["ramp"][-1])
    # Lumps of each soil caught in the other near the seam.
    rnd = random.Random(seed)
    for i in range(40):
        x = rnd.randrange(WIDTH)
        below = i % 2 == 0
        src = a if below else b
        y = int(edge(x)) + (rnd.randint(4, 20) if below else -rnd.randint(5, 20))
        w, h = rnd.randint(3, 6), rnd.randint(2, 4)
        m = blob_mask(w, h, i + 7 + part * 50)
        for yy in range(h):
            for xx in range(w):
                if m[yy][xx]:
                    k = SOILS[src]["ramp"][1 + (yy == 0)] if yy < h - 1 else SOILS[src]["ramp"][0]
                    c.set_wrap(x + xx, y + yy, k)
    return c


def wall_picture(name):
    """The level's left side wall (the right one is the same, mirrored), SPAN tall: packed soil
    darker than the background with a ragged, lit inner edge and a few stones bedded in it."""
    w, height = WALL, SPAN
    c = Canvas(w, height)
    seed = SOILS[name]["seed"]
    n = PNoise(seed + 3, w, height, 1, height // 18)
    n2 = PNoise(seed + 4, w, height, 6, height // 4)
    wob = PNoise(seed + 6, w, height, 1, height // 150)

    def edge(y):
        return 15 + (n(0, y) - 0.5) * 10 + (n2(0, y) - 0.5) * 4 + (wob(0, y) - 0.5) * 4

    ramp = SOILS[name]["ramp"]
    for y in range(height):
        e = edge(y)
        for x in range(w):
            if x < e:
                depth = x / max(1.0, e)
                v = 0.1 + 0.3 * depth + (n2(x, y) - 0.5) * 0.3
                c.set(x, y, pick(SOILS[name]["wall"], v, x, y))
            elif x < e + 1:
                c.set(x, y, ramp[-1])
        # Inner edge: lit lip then a shadow line falling on the background side.
        ei = int(e)
        c.set(ei, y, SOILS[name]["grain"][0])
        c.set(ei + 1, y, "k")
        c.set(ei + 2, y, "=")
    # Bedded stones, few and far between, in the soil's own pebble colours.
    rnd = random.Random(seed + height)
    lo, mid, hi = SOILS[name]["pebble"]
    y = rnd.randrange(10, 40)
    i = 0
    while y < height - 2:
        sw, sh = rnd.choice([(6, 4), (7, 5), (5, 4), (8, 5), (4, 3)])
        sx = max(0, int(edge(y)) - sw - rnd.randint(0, 6))
        m = blob_mask(sw, sh, i + y)
        st = Canvas(sw + 2, sh + 2)
        shade(st, m, lo + mid + hi, ox=1, oy=1)
        outline(st, ramp[0])
        c.paste(st, sx - 1, y - 1, wrap=True)
        y += rnd.randint(30, 80)
        i += 1
    return c


def wall_transition(a, b, wa, wb, part):
    c = Canvas(WALL, HEIGHT)
    n = PNoise(SOILS[a]["seed"] + SOILS[b]["seed"] + part, 1, HEIGHT, 1, 10)
    for y in range(HEIGHT):
        src = wa if y < HEIGHT // 2 + (n(0, y) - 0.5) * 12 else wb
        c.p[y] = list(src.p[part * HEIGHT + y])
    return c


def stone(w, h, seed, lumpy=0.16, cracks=1):
    """A rock, drawn light and neutral: the game tints it with the stone colour."""
    c = Canvas(w + 2, h + 2)
    m = blob_mask(w, h, seed, rough=lumpy, lobes=4, power=2.7)
    facets(c, m, "23456w", seed, ox=1, oy=1)
    rnd = random.Random(seed)
    d = distance_to_edge(m)
    # Facet lines and cracks: short dark strokes from the rim inward.
    for _ in range(cracks):
        ys = [y for y in range(h) for x in range(w) if d[y][x] == 1 and x > w // 2]
        if not ys:
            break
        y = rnd.choice(ys)
        xs = [x for x in range(w) if d[y][x] == 1 and x > w // 2]
        x = xs[0]
        ang = math.atan2((h / 2) - y, (w / 2) - x) + rnd.uniform(-0.4, 0.4)
        fx, fy = float(x), float(y)
        for i in range(rnd.randint(3, max(4, min(w, h) // 2))):
            if 0 <= int(fy) < h and 0 <= int(fx) < w and m[int(fy)][int(fx)]:
                c.set(int(fx) + 1, int(fy) + 1, "2")
            ang += rnd.uniform(-0.5, 0.5)
            fx += math.cos(ang)
            fy += math.sin(ang)
    # Glint where the light falls.
    for y in range(h):
        row = [x for x in range(w) if m[y][x] and d[y][x] == 2]
        if row and y < h * 0.4:
            x = row[0] + 1
            if x < w * 0.45:
                c.set(x + 1, y + 1, "w")
                break
    outline(c, "k")
    return c


def pebbles():
    c = Canvas(26, 12)
    for i, (x, y, w, h) in enumerate([(0, 4, 7, 6), (6, 1, 8, 8), (14, 5, 6, 5), (19, 3, 6, 6)]):
        c.paste(stone(w, h, 300 + i, cracks=0), x, y)
    return c


def clod(w, h, seed):
    """Hard dirt: a clump of round crumbs packed together, each lit on its own, drawn light so
    the dirt colour tints it."""
    c = Canvas(w + 2, h + 2)
    rnd = random.Random(seed)
    lumps = []
    n = 3 + (w * h) // 90
    for i in range(n):
        lw = rnd.randint(max(4, w // 3), max(5, w // 2 + 1))
        lh = rnd.randint(max(3, h // 3), max(4, h // 2 + 1))
        lx = rnd.randint(0, w - lw)
        ly = rnd.randint(max(0, h // 4 - lh // 2), h - lh) if i else h - lh
        lumps.append((ly + lh, lx, ly, lw, lh))
    # Back lumps first (higher up), front ones over them.
    for _, lx, ly, lw, lh in sorted(lumps):
        m = ellipse_mask(lw, lh)
        part = Canvas(lw + 2, lh + 2)
        shade(part, m, "3456", ox=1, oy=1, dith=False, base=0.25)
        outline(part, "2")
        c.paste(part, lx, ly)
    for _ in range(w * h // 30):
        x, y = rnd.randrange(1, w), rnd.randrange(1, h)
        if c.get(x, y) in ("5", "6"):
            c.set(x, y, "3")
    outline(c, "k")
    return c


def metal_plate(w, h, rusty):
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            if y == 0 or y == h - 1 or x == 0 or x == w - 1:
                k = "k"
            elif y == 1:
                k = "X"
            elif y == h - 2:
                k = "v"
            else:
                k = "x" if (x + y // 3) % 11 else "X"
            c.set(x, y, k)
    # Rivets along the edges.
    for x in range(4, w - 3, 8):
        for y in (2, h - 4) if h >= 10 else (h // 2 - 1,):
            c.set(x, y, "5")
            c.set(x + 1, y, "4")
            c.set(x, y + 1, "3")
            c.set(x + 1, y + 1, "v")
    if rusty:
        rnd = random.Random(w * h)
        for _ in range(w * h // 10):
            x, y = rnd.randrange(1, w - 1), rnd.randrange(2, h - 1)
            if rnd.random() < 0.6:
                c.set(x, y, "T" if rnd.random() < 0.6 else "U")
        for x in range(1, w - 1, 3):
            if rnd.random() < 0.5:
                for y in range(h - 3, h - 1):
                    c.set(x, y, "T")
    return c


def pipe_h(length, thick=10, seed=0):
    c = Canvas(length, thick)
    ramp = ["k", "v", "x", "X", "4", "X", "x", "v", "u", "k"]
    for y in range(thick):
        k = ramp[int(y * len(ramp) / thick)]
        for x in range(length):
            c.set(x, y, k)
    rnd = random.Random(seed + length)
    for x in range(0, length):
        if rnd.random() < 0.08:
            for y in range(thick // 2, thick - 1):
                if rnd.random() < 0.7:
                    c.set(x, y, "T" if y > thick * 0.7 else "U")
    return c


def pipe_joint(thick=10):
    c = Canvas(6, thick + 4)
    for y in range(thick + 4):
        for x in range(6):
            k = "k" if y in (0, thick + 3) or x in (0, 5) else ("5" if y == 1 else ("v" if y >= thick + 1 else "X"))
            c.set(x, y, k)
    c.set(2, thick // 2 + 2, "5")
    c.set(2, thick // 2 + 3, "v")
    return c


def rotate(c):
    r = Canvas(c.h, c.w)
    for y in range(c.h):
        for x in range(c.w):
            r.set(c.h - 1 - y, x, c.p[y][x])
    return r


def pipe_elbow(thick=10):
    size = thick + 8
    c = Canvas(size, size)
    ramp = ["k", "v", "x", "X", "4", "X", "x", "v", "u", "k"]
    # A quarter ring from the left edge round to the bottom edge.
    for y in range(size):
        for x in range(size):
            r = math.hypot(x + 0.5, y + 0.5 - size)
            inner, outer = size - thick, size
            if inner <= r < outer:
                t = (r - inner) / thick
                c.set(x, y, ramp[min(len(ramp) - 1, int((1 - t) * len(ramp)))])
    outline(c, "k")
    return c


def cave(w, h, seed):
    """An air pocket: a dark hollow, its floor lit faintly, a ragged rim with drips."""
    c = Canvas(w + 4, h + 4)
    m = blob_mask(w, h, seed, rough=0.22, lobes=5)
    d = distance_to_edge(m)
    rnd = random.Random(seed)
    for y in range(h):
        for x in range(w):
            if not m[y][x]:
                continue
            depth = d[y][x]
            if depth == 1:
                k = "c" if y > h * 0.55 else "b"
            elif depth == 2:
                k = "b" if y > h * 0.6 else "a"
            else:
                k = "k" if (depth > 4 or dither(x, y) < 0.5) else "a"
            c.set(x + 2, y + 2, k)
    # The rim: soil lip, lit on the floor edge.
    for y in range(h):
        for x in range(w):
            if m[y][x] and d[y][x] == 1 and y > h * 0.6:
                c.set(x + 2, y + 2, "e")
    outline(c, "a")
    # Drips and stalactites hanging from the ceiling.
    for _ in range(max(1, w // 10)):
        xs = [x for x in range(w // 5, w - w // 5)]
        x = rnd.choice(xs)
        top = next((y for y in range(h) if m[y][x]), None)
        if top is None:
            continue
        length = rnd.randint(2, max(3, h // 5))
        for i in range(length):
            c.set(x + 2, top + 2 + i, "d" if i < length - 1 else "c")
        if rnd.random() < 0.6:
            c.set(x + 2, top + 2 + length + 1, "o")
    # Pebbles on the floor.
    for _ in range(w // 8):
        x = rnd.randrange(w // 5, w - w // 5)
        bottom = max((y for y in range(h) if m[y][x]), default=None)
        if bottom:
            c.set(x + 2, bottom + 1, "3")
            c.set(x + 3, bottom + 1, "2")
    return c


def aquifer_body():
    c = Canvas(TILE, TILE)
    n = [Noise(501 + i, TILE, TILE, cell) for i, cell in enumerate((16, 8))]
    for y in range(TILE):
        for x in range(TILE):
            v = fbm(n, x, y) * 0.6 + 0.25
            c.set(x, y, pick("Bmmn", v, x, y, dith=False))
    # Caustic light lines.
    rnd = random.Random(77)
    for _ in range(14):
        x, y = rnd.uniform(0, TILE), rnd.uniform(0, TILE)
        for i in range(rnd.randint(3, 7)):
            c.set_wrap(int(x + i), int(y + math.sin(i * 0.9) * 1.2), "n" if i % 3 else "o")
    return c


def aquifer_surface(frame):
    c = Canvas(TILE, 14)
    for x in range(TILE):
        wave = math.sin((x / TILE) * math.pi * 4 + frame * math.pi / 2) * 1.5 + math.sin((x / TILE) * math.pi * 6 - frame * math.pi / 2) * 0.8
        top = int(4 + wave)
        for y in range(top, 14):
            if y == top:
                k = "p"
            elif y == top + 1:
                k = "o"
            elif y < top + 4:
                k = "n"
            else:
                k = "m" if y < 10 else pick("Bm", 0.6 - (y - 10) / 8, x, y)
            c.set(x, y, k)
        if (x + frame * 5) % 23 == 0:
            c.set(x, top - 2, "p")
    return c


def main(out):
    f = SprFile("Underground: soil pictures and side walls, transitions, stones, clods, metal, pipes, caves, aquifer")
    f.note("Soils: %dx%d parts of one picture three parts tall, seamless; part k follows part k - 1" % (WIDTH, HEIGHT))
    f.note("and part 0 follows the last. The frame list <name>_rows lists a soil's parts top to bottom.")
    soils = {n: soil_picture(n) for n in ORDER}
    walls = {n: wall_picture(n) for n in ORDER}

    def parts(base, pictures, pivot=(0.5, 0.5)):
        names = []
        for k, pic in enumerate(pictures):
            name = base if k == 0 else "%s_%d" % (base, k)
            f.image(name, pic, "soil", pivot)
            names.append(name)
        f.animation(base + "_rows", 1, names)

    for name in ORDER:
        parts("soil_%s_bkg" % name, [cut(soils[name], k) for k in range(PARTS)])
    for a, b in zip(ORDER, ORDER[1:]):
        parts("soil_%s_%s_bkg" % (a, b), [transition(a, b, soils[a], soils[b], k) for k in range(PARTS)])
    f.note("Side walls: the left wall in the same parts; draw it mirrored on the right.")
    for name in ORDER:
        parts("soil_%s_border" % name, [cut(walls[name], k) for k in range(PARTS)], (0, 0.5))
    for a, b in zip(ORDER, ORDER[1:]):
        parts("soil_%s_%s_border" % (a, b), [wall_transition(a, b, walls[a], walls[b], k) for k in range(PARTS)], (0, 0.5))
    f.note("Stones and clods are drawn light: the game tints them with its stone and dirt colours.")
    for i, (name, w, h, lump, cr) in enumerate([
            ("stone_round_s", 14, 11, 0.14, 0), ("stone_round_m", 24, 19, 0.16, 1),
            ("stone_flat_m", 34, 15, 0.12, 1), ("stone_tall_m", 17, 28, 0.16, 1),
            ("stone_big_l", 50, 38, 0.18, 3), ("stone_slab_l", 64, 24, 0.12, 2),
            ("stone_jag_m", 26, 22, 0.34, 2)]):
        f.sprite(name, stone(w, h, 100 + i * 13, lump, cr))
    f.sprite("stone_pebbles", pebbles())
    for i, (w, h) in enumerate([(12, 9), (22, 16), (36, 24)]):
        f.sprite("clod_%s" % "sml"[i], clod(w, h, 200 + i))
    f.sprite("metal_plate_s", metal_plate(32, 10, False))
    f.sprite("metal_plate_l", metal_plate(64, 14, True))
    f.sprite("metal_plate_rusty_s", metal_plate(32, 10, True))
    f.sprite("pipe_h", pipe_h(64))
    f.sprite("pipe_v", rotate(pipe_h(64, seed=3)))
    f.sprite("pipe_joint", pipe_joint())
    f.sprite("pipe_elbow", pipe_elbow())
    for i, (w, h) in enumerate([(24, 16), (44, 28), (76, 44)]):
        f.sprite("cave_%s" % "sml"[i], cave(w, h, 400 + i * 7))
    f.sprite("aquifer_bg", aquifer_body())
    for i in range(4):
        f.sprite("aquifer_surface_%d" % i, aquifer_surface(i), (0.5, 0))
    f.animation("aquifer_surface", 6)
    f.write(out)

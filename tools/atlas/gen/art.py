"""Drawing helpers for the sprite generators: a canvas of palette keys, shapes, shading,
outlines and tileable noise. The generators write readable .spr text under content/sprites;
the build only reads those texts, never this code."""
import math
import os
import random
import struct
import zlib

# The art palette. Order and keys are the ones content/art-palette.json lists.
PALETTE = [
    ("k", "ink", "#1b1420"), ("K", "ink-soft", "#2e2530"),
    ("1", "grey-1", "#3d3a45"), ("2", "grey-2", "#5a5866"), ("3", "grey-3", "#7f7d8a"),
    ("4", "grey-4", "#a8a6b0"), ("5", "grey-5", "#d0cfd4"), ("6", "grey-6", "#e8e7ea"),
    ("w", "white", "#ffffff"), ("W", "cream", "#f2ead6"),
    ("a", "loam-0", "#23160f"), ("b", "loam-1", "#3a2719"), ("c", "loam-2", "#523825"),
    ("d", "loam-3", "#6c4b31"), ("e", "loam-4", "#8a6443"), ("f", "loam-5", "#a88159"),
    ("g", "sand", "#c9a679"),
    ("r", "clay-0", "#4a2219"), ("R", "clay-1", "#6b3324"), ("s", "clay-2", "#8f4a31"),
    ("S", "clay-3", "#b36a45"),
    ("t", "rock-0", "#1c1c28"), ("u", "rock-1", "#2b2c3d"), ("v", "rock-2", "#3f4257"),
    ("x", "rock-3", "#5a5e78"), ("X", "rock-4", "#7d829c"),
    ("G", "leaf-0", "#1d3526"), ("h", "leaf-1", "#2c5a34"), ("i", "leaf-2", "#4a8a3a"),
    ("j", "leaf-3", "#82b846"), ("l", "leaf-4", "#c3e07a"),
    ("B", "water-0", "#17284f"), ("m", "water-1", "#24569a"), ("n", "water-2", "#3b8ad4"),
    ("o", "water-3", "#7cc4f0"), ("p", "water-4", "#c8ecff"),
    ("q", "sky-0", "#9fd6f2"), ("Q", "sky-1", "#e3f3f2"),
    ("z", "gold-0", "#a8621c"), ("Y", "gold-1", "#f0b53a"), ("y", "gold-2", "#ffe36b"),
    ("A", "sapphire-0", "#23309e"), ("C", "sapphire-1", "#4d6cf0"), ("D", "sapphire-2", "#a7b8ff"),
    ("P", "amethyst-0", "#4b2272"), ("E", "amethyst-1", "#8a4fc8"), ("F", "amethyst-2", "#c99af0"),
    ("H", "emerald-0", "#0f5c48"), ("I", "emerald-1", "#22a37a"), ("J", "emerald-2", "#7cf0c0"),
    ("M", "fungus-0", "#9c7aa0"), ("N", "fungus-1", "#e6c9e8"), ("O", "fungus-glow", "#f7a8d4"),
    ("T", "rust-0", "#6e3520"), ("U", "rust-1", "#b8612f"),
    ("V", "danger-0", "#a8263a"), ("Z", "danger-1", "#ff5a5a"),
    ("L", "oil-sheen", "#3e2f66"),
    ("&", "toxic", "#b4ee2c"), ("%", "toxic-dark", "#5a8a10"),
    ("=", "shade", "#1b142080"), ("-", "shade-light", "#1b142040"),
    ("+", "glow", "#ffffffa0"), ("~", "water-glass", "#7cc4f0a0"),
]

BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y):
    """Ordered-dither threshold in [0, 1)."""
    return (BAYER4[y % 4][x % 4] + 0.5) / 16.0


class Canvas:
    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def set(self, x, y, k):
        x, y = int(x), int(y)
        if self.inside(x, y):
            self.p[y][x] = k

    def get(self, x, y):
        return self.p[y][x] if self.inside(x, y) else None

    def set_wrap(self, x, y, k):
        self.p[int(y) % self.h][int(x) % self.w] = k

    def rows(self):
        return ["".join(k if k else "." for k in row) for row in self.p]

    def paste(self, other, ox, oy, wrap=False):
        for y in range(other.h):
            for x in range(other.w):
                k = other.p[y][x]
                if k:
                    if wrap:
                        self.set_wrap(ox + x, oy + y, k)
                    else:
                        self.set(ox + x, oy + y, k)

    def flipped(self):
        c = Canvas(self.w, self.h)
        c.p = [list(reversed(r)) for r in self.p]
        return c

    def copy(self):
        c = Canvas(self.w, self.h)
        c.p = [list(r) for r in self.p]
        return c

    def trimmed(self, pad=0):
        ys = [y for y in range(self.h) if any(self.p[y])]
        xs = [x for x in range(self.w) if any(self.p[y][x] for y in range(self.h))]
        if not ys:
            return self
        x0, x1, y0, y1 = max(0, xs[0] - pad), min(self.w, xs[-1] + 1 + pad), max(0, ys[0] - pad), min(self.h, ys[-1] + 1 + pad)
        c = Canvas(x1 - x0, y1 - y0)
        c.p = [row[x0:x1] for row in self.p[y0:y1]]
        return c


def line(c, x0, y0, x1, y1, k):
    n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
    for i in range(n + 1):
        t = i / n
        c.set(round(x0 + (x1 - x0) * t), round(y0 + (y1 - y0) * t), k)


def ellipse_mask(w, h, cx=None, cy=None, rx=None, ry=None):
    cx = (w - 1) / 2 if cx is None else cx
    cy = (h - 1) / 2 if cy is None else cy
    rx = w / 2 if rx is None else rx
    ry = h / 2 if ry is None else ry
    return [[((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0 for x in range(w)] for y in range(h)]


def blob_mask(w, h, seed, rough=0.18, lobes=5, squash=1.0, flat_bottom=0.0, power=2.0):
    """A rounded lumpy shape filling most of a w x h box."""
    rnd = random.Random(seed)
    phases = [rnd.uniform(0, 6.28) for _ in range(4)]
    amps = [rough * rnd.uniform(0.5, 1.0) / (i + 1) for i in range(4)]
    cx, cy = (w - 1) / 2, (h - 1) / 2
    rx, ry = w / 2 - 0.6, h / 2 - 0.6
    m = [[False] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            a = math.atan2(dy, dx)
            r = (abs(dx) ** power + abs(dy) ** power) ** (1 / power)
            wob = 1.0 - sum(amps[i] * (0.5 + 0.5 * math.sin(a * (i + 2) * lobes / 3 + phases[i])) for i in range(4))
            if flat_bottom and dy > 1 - flat_bottom:
                wob += 0.25
            if r <= wob:
                m[y][x] = True
    return m


def mask_inset(m, n=1):
    h, w = len(m), len(m[0])
    out = [row[:] for row in m]
    for _ in range(n):
        prev = [row[:] for row in out]
        for y in range(h):
            for x in range(w):
                if prev[y][x]:
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        xx, yy = x + dx, y + dy
                        if not (0 <= xx < w and 0 <= yy < h) or not prev[yy][xx]:
                            out[y][x] = False
                            break
    return out


def distance_to_edge(m):
    h, w = len(m), len(m[0])
    d = [[0] * w for _ in range(h)]
    cur = [row[:] for row in m]
    level = 0
    while any(any(r) for r in cur):
        level += 1
        for y in range(h):
            for x in range(w):
                if cur[y][x]:
                    d[y][x] = level
        cur = mask_inset(cur, 1)
    return d


def shade(c, m, ramp, light=(-0.6, -0.8), ox=0, oy=0, dith=True, bevel=0.35, seed=0, speck=0.0, base=0.35):
    """Fills mask m into c with a ramp (dark to light), lit from `light` (up-left by default).
    The look: a soft dome (distance to the edge) tilted toward the light, edges darker."""
    h, w = len(m), len(m[0])
    d = distance_to_edge(m)
    maxd = max(max(r) for r in d) or 1
    xs = [x for y in range(h) for x in range(w) if m[y][x]]
    ys = [y for y in range(h) for x in range(w) if m[y][x]]
    if not xs:
        return
    cx, cy = sum(xs) / len(xs), sum(ys) / len(ys)
    sx, sy = (max(xs) - min(xs) + 1) / 2, (max(ys) - min(ys) + 1) / 2
    rnd = random.Random(seed)
    for y in range(h):
        for x in range(w):
            if not m[y][x]:
                continue
            dome = min(1.0, d[y][x] / max(1.5, maxd * 0.6))
            tilt = -((x - cx) / sx * light[0] + (y - cy) / sy * light[1]) * 0.5
            v = base + 0.45 * dome * (1 - bevel) + bevel * dome * 0.4 - tilt * 0.6
            if speck and rnd.random() < speck:
                v -= 0.25
            v = max(0.0, min(0.999, v))
            f = v * len(ramp)
            i = int(f)
            if dith and (f - i) > 0.72 and i + 1 < len(ramp) and dither(x + ox, y + oy) < (f - i - 0.72) * 3:
                i += 1
            c.set(x + ox, y + oy, ramp[min(i, len(ramp) - 1)])


def outline(c, k="k", diagonal=False, dark_map=None):
    """Rims every inked pixel with `k` on its clear neighbours. With dark_map the rim takes
    a darker version of the neighbour it touches (selective outline)."""
    add = []
    nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        nb += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for y in range(c.h):
        for x in range(c.w):
            if c.p[y][x]:
                continue
            for dx, dy in nb:
                n = c.get(x + dx, y + dy)
                if n and n not in ("=", "-", "+", "~"):
                    add.append((x, y, dark_map.get(n, k) if dark_map else k))
                    break
    for x, y, kk in add:
        c.p[y][x] = kk


def grow(w, h):
    """A canvas one pixel larger on each side, for outlines."""
    return Canvas(w + 2, h + 2)


class Noise:
    """Tileable value noise on a period (in pixels)."""

    def __init__(self, seed, period_x, period_y, cell):
        self.rnd = random.Random(seed)
        self.cell = cell
        self.nx = max(1, period_x // cell)
        self.ny = max(1, period_y // cell)
        self.v = [[self.rnd.random() for _ in range(self.nx)] for _ in range(self.ny)]

    def __call__(self, x, y):
        fx, fy = x / self.cell, y / self.cell
        x0, y0 = math.floor(fx), math.floor(fy)
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)

        def at(i, j):
            return self.v[j % self.ny][i % self.nx]

        a = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx
        b = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx
        return a * (1 - ty) + b * ty


def fbm(noises, x, y):
    total, weight = 0.0, 0.0
    for i, n in enumerate(noises):
        wgt = 0.5 ** i
        total += n(x, y) * wgt
        weight += wgt
    return total / weight


def pick(ramp, v, x=0, y=0, dith=True):
    v = max(0.0, min(0.999, v))
    f = v * len(ramp)
    i = int(f)
    if dith and i + 1 < len(ramp) and dither(x, y) < (f - i - 0.5) * 1.6:
        i += 1
    return ramp[min(i, len(ramp) - 1)]


def rgba(key):
    for k, _, hexv in PALETTE:
        if k == key:
            v = hexv.lstrip("#")
            return bytes(int(v[i:i + 2], 16) for i in (0, 2, 4)) + bytes([int(v[6:8], 16) if len(v) > 6 else 255])
    raise KeyError(key)


def write_png(path, canvas):
    """An RGBA PNG of the canvas in palette colours (no imaging library needed)."""
    raw = b"".join(b"\x00" + b"".join(rgba(k) if k else b"\x00\x00\x00\x00" for k in row) for row in canvas.p)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class SprFile:
    """Collects sprites and frame lists and writes them as one .spr text."""

    def __init__(self, title):
        self.lines = ["; " + title, "; Generated by tools/atlas/gen; edit here or in the generator.", ""]
        self.pngs = []

    def sprite(self, name, canvas, pivot=(0.5, 0.5), border=None):
        head = "sprite " + name
        if pivot != (0.5, 0.5):
            head += " %g %g" % pivot
        if border:
            head += " border %d %d %d %d" % border
        self.lines.append(head)
        self.lines.extend(canvas.rows())
        self.lines.append("")

    def image(self, name, canvas, folder, pivot=(0.5, 0.5)):
        """A big picture kept as a PNG beside the .spr (in `folder`), in palette colours."""
        head = "image %s %s/%s.png" % (name, folder, name)
        if pivot != (0.5, 0.5):
            head += " %g %g" % pivot
        self.lines.append(head)
        self.pngs.append((folder, name, canvas))

    def animation(self, name, fps, frames=None):
        self.lines.append("animation %s %g%s" % (name, fps, (" " + " ".join(frames)) if frames else ""))
        self.lines.append("")

    def note(self, text):
        self.lines.append("; " + text)

    def write(self, path):
        with open(path, "w") as f:
            f.write("\n".join(self.lines).rstrip() + "\n")
        base = os.path.dirname(path)
        for folder in {fo for fo, _, _ in self.pngs}:
            os.makedirs(os.path.join(base, folder), exist_ok=True)
            for old in os.listdir(os.path.join(base, folder)):
                if old.endswith(".png"):
                    os.remove(os.path.join(base, folder, old))
        for folder, name, canvas in self.pngs:
            write_png(os.path.join(base, folder, name + ".png"), canvas)


def facets(c, m, ramp, seed, count=None, ox=0, oy=0, light=(-0.6, -0.8)):
    """Chiselled shading: the shape is split into flat faces (nearest of a few points), each
    face lit by where it sits on the shape, with a dark crease below each face edge."""
    h, w = len(m), len(m[0])
    rnd = random.Random(seed)
    cells = [(x, y) for y in range(h) for x in range(w) if m[y][x]]
    if not cells:
        return
    count = count or max(3, min(9, len(cells) // 45))
    pts = rnd.sample(cells, min(count, len(cells)))
    cx = sum(p[0] for p in cells) / len(cells)
    cy = sum(p[1] for p in cells) / len(cells)
    sx = max(1.0, (max(p[0] for p in cells) - min(p[0] for p in cells)) / 2)
    sy = max(1.0, (max(p[1] for p in cells) - min(p[1] for p in cells)) / 2)
    tone = []
    for (px, py) in pts:
        t = 0.5 + ((px - cx) / sx * light[0] + (py - cy) / sy * light[1]) * 0.38 + rnd.uniform(-0.08, 0.08)
        tone.append(t)
    owner = [[-1] * w for _ in range(h)]
    for (x, y) in cells:
        best, bi = 1e9, 0
        for i, (px, py) in enumerate(pts):
            dd = (x - px) ** 2 + (y - py) ** 2
            if dd < best:
                best, bi = dd, i
        owner[y][x] = bi
    d = distance_to_edge(m)
    for (x, y) in cells:
        v = tone[owner[y][x]]
        # Rim: the shadow side darkens, the lit side catches light.
        if d[y][x] == 1:
            side = ((x - cx) / sx * light[0] + (y - cy) / sy * light[1])
            v += 0.18 if side > 0.1 else -0.22
        # Creases: a face's edge toward the shadow is dark, toward the light is bright.
        up = owner[y - 1][x] if y > 0 else -1
        left = owner[y][x - 1] if x > 0 else -1
        if up not in (-1, owner[y][x]) or left not in (-1, owner[y][x]):
            other = up if up not in (-1, owner[y][x]) else left
            v = min(v, tone[other]) - 0.18
        c.set(x + ox, y + oy, pick(ramp, v, x, y, dith=False))

"""The interface kit: panels and buttons (nine-slice friendly), stars, the steering stick,
the tutorial hand, the transition shape, the loading animation and the dark fog."""
import math

from art import Canvas, SprFile, dither, ellipse_mask, outline, shade

HAND = """
.....kk.......
....kWWk......
....kWWk......
....kWWk......
....kWWkkk....
....kWWkWWkk..
..kkkWWkWWkWk.
.kWWkWWkWWkWWk
.kWWWWWWWWWWWk
.kWWWWWWWWWWgk
..kWWWWWWWWWgk
..kWWWWWWWWggk
...kWWWWWWWgk.
...kgWWWWWggk.
....kggggggk..
....kiiiijik..
....kkkkkkkk..
"""


def from_text(text):
    rows = [r for r in text.strip("\n").split("\n")]
    c = Canvas(len(rows[0]), len(rows))
    for y, r in enumerate(rows):
        for x, k in enumerate(r):
            if k != ".":
                c.set(x, y, k)
    return c


def rounded_box(w, h, fill, rim, light, dark, radius=3, rim_w=2):
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            # Cut the corners round.
            cx = min(x, w - 1 - x)
            cy = min(y, h - 1 - y)
            if cx < radius and cy < radius and (radius - cx - 0.5) ** 2 + (radius - cy - 0.5) ** 2 > radius ** 2:
                continue
            edge = min(cx, cy)
            if edge < rim_w:
                k = rim
                if y < rim_w + 1 and edge >= 1:
                    k = light
                elif y >= h - rim_w - 1 and edge >= 1:
                    k = dark
            else:
                k = fill
            c.set(x, y, k)
    outline(c, "k")
    return c


def panel(dark=False):
    """24 x 24, nine-slice with 8-pixel borders: wooden rim, paper (or night) inside."""
    if dark:
        c = rounded_box(22, 22, "K", "v", "x", "u")
    else:
        c = rounded_box(22, 22, "W", "d", "f", "c")
        for y in range(3, 19):
            c.set(3, y, "g")
        for x in range(3, 19):
            c.set(x, 3, "g")
    return c


def button(state):
    """32 x 18, nine-slice with 6-pixel borders. Pressed sits two pixels lower with no lip."""
    w, h = 30, 16
    c = Canvas(w + 2, h + 2)
    ramps = {"normal": ("i", "j", "l", "h", "G"), "pressed": ("h", "i", "j", "G", "G"),
             "disabled": ("3", "4", "5", "2", "1")}
    fill, top, shine, lip, lipdark = ramps[state]
    drop = 2 if state == "pressed" else 0
    body_h = h - 2
    for y in range(h):
        for x in range(w):
            cx, cy = min(x, w - 1 - x), min(y, h - 1 - y)
            if cx < 2 and cy < 2 and cx + cy < 2:
                continue
            if y < drop:
                continue
            if state == "pressed":
                k = fill if y > drop + 1 else top
            elif y >= body_h:
                k = lipdark if y == h - 1 else lip
            elif y == 1:
                k = shine if 2 < x < w - 3 else top
            elif y < body_h // 2:
                k = top
            else:
                k = fill
            c.set(x + 1, y + 1, k)
    outline(c, "k")
    return c


def star(on):
    size = 17
    c = Canvas(size, size)
    cx, cy = 8, 8.6
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 8 if i % 2 == 0 else 3.6
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))

    def inside(x, y):
        n, hit = len(pts), False
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    for y in range(size):
        for x in range(size):
            if inside(x + 0.5, y + 0.5):
                lit = (x - cx) * -0.6 + (y - cy) * -0.8
                if on:
                    k = "y" if lit > 1.5 else ("Y" if lit > -2.5 else "z")
                else:
                    k = "2" if lit > 1.5 else ("1" if lit > -2.5 else "K")
                c.set(x, y, k)
    if on:
        c.set(6, 6, "w")
        c.set(7, 5, "w")
    outline(c, "k")
    return c


def crystal_icon():
    """A small gem cluster for icons (the minerals' colours, amethyst)."""
    import gen_collectibles
    return gen_collectibles.crystal([(7, 1, 4, 12), (3, 5, 3, 8), (11, 4, 3, 9)], "PEFw", 15, 15)


def ring(size, thick):
    c = Canvas(size, size)
    r_out, r_in = size / 2 - 1, size / 2 - 1 - thick
    mid = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - mid, y - mid)
            if r_in <= d <= r_out:
                lit = ((x - mid) * -0.6 + (y - mid) * -0.8) / r_out
                c.set(x, y, "w" if lit > 0.3 else ("6" if lit > -0.4 else "5"))
            elif d < r_in and dither(x, y) < 0.25:
                c.set(x, y, "-")
    outline(c, "k")
    return c


def knob():
    c = Canvas(22, 22)
    m = ellipse_mask(20, 20)
    shade(c, m, "456w", ox=1, oy=1, dith=False, base=0.3)
    for (x, y) in [(7, 6), (8, 6), (7, 7)]:
        c.set(x, y, "w")
    outline(c, "k")
    return c


def hand_frames():
    base = from_text(HAND)
    w, h = base.w + 6, base.h + 5

    def place(dx, dy, ring_r=0, trail=False):
        c = Canvas(w, h)
        c.paste(base, 3 + dx, 4 + dy)
        if ring_r:
            # A tap ring around the fingertip.
            fx, fy = 3 + 5.5 + dx, 4 + dy
            for a in range(0, 360, 20):
                x, y = fx + math.cos(math.radians(a)) * ring_r, fy + math.sin(math.radians(a)) * ring_r * 0.6
                if y < fy + 1 and c.get(int(x), int(y)) is None:
                    c.set(int(x), int(y), "w")
        if trail:
            for i, x in enumerate((0, 1, 2)):
                c.set(x, 6 + i * 2, "+")
        return c

    point = [place(0, 0), place(0, 1, ring_r=3.5)]
    slide = [place(0, 0), place(0, 1), place(0, 1, trail=True)]
    return point, slide


def leaf_shape(size=64):
    """The transition shape: a white leaf; the screen goes dark outside it as it shrinks."""
    c = Canvas(size, size)
    mid = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            # A lens (two circle arcs) tilted 45 degrees.
            u = ((x - mid) + (y - mid)) / math.sqrt(2)
            v = ((x - mid) - (y - mid)) / math.sqrt(2)
            r = size * 0.5
            d = size * 0.24
            if math.hypot(u, v - d) < r and math.hypot(u, v + d) < r:
                c.set(x, y, "w")
    return c


def loading(frame, count=8):
    c = Canvas(18, 18)
    for i in range(count):
        a = -math.pi / 2 + i * 2 * math.pi / count
        x, y = 9 + math.cos(a) * 6, 9 + math.sin(a) * 6
        age = (frame - i) % count
        k = "l" if age == 0 else ("j" if age == 1 else ("i" if age == 2 else "h"))
        r = 2 if age == 0 else (1.5 if age < 3 else 1)
        for yy in range(int(y - 2), int(y + 3)):
            for xx in range(int(x - 2), int(x + 3)):
                if (xx + 0.5 - x) ** 2 + (yy + 0.5 - y) ** 2 <= r * r:
                    c.set(xx, yy, k)
    outline(c, "k")
    return c


def fog_vignette(size=64):
    c = Canvas(size, size)
    mid = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - mid, y - mid) / (size / 2)
            t = d - 0.45 + dither(x, y) * 0.25
            if t > 0.55:
                c.set(x, y, "k")
            elif t > 0.35:
                c.set(x, y, "=")
            elif t > 0.15:
                c.set(x, y, "-")
    return c


def main(out):
    f = SprFile("Interface kit")
    f.note("Panels: nine-slice with 8-pixel borders. Buttons: nine-slice with 6-pixel borders.")
    f.sprite("ui_panel", panel(False), border=(8, 8, 8, 8))
    f.sprite("ui_panel_dark", panel(True), border=(8, 8, 8, 8))
    for state in ("normal", "pressed", "disabled"):
        f.sprite("ui_button_" + state, button(state), border=(6, 6, 6, 6))
    f.sprite("ui_star_on", star(True))
    f.sprite("ui_star_off", star(False))
    f.sprite("ui_stick_ring", ring(48, 3))
    f.sprite("ui_stick_knob", knob())
    point, slide = hand_frames()
    f.note("The tutorial hand: pivot at the fingertip.")
    pivot = (9 / point[0].w, 1 - 4 / point[0].h)
    for i, fr in enumerate(point):
        f.sprite("hand_point_%d" % i, fr, pivot)
    f.animation("hand_point", 4)
    for i, fr in enumerate(slide):
        f.sprite("hand_slide_%d" % i, fr, pivot)
    f.animation("hand_slide", 10)
    f.sprite("ui_transition_shape", leaf_shape())
    for i in range(8):
        f.sprite("ui_loading_%d" % i, loading(i))
    f.animation("ui_loading", 12)
    f.note("Fog: a solid dark square (stretched, faded by its colour's alpha) and a vignette.")
    fog = Canvas(4, 4, "k")
    f.sprite("ui_fog_dark", fog)
    f.sprite("ui_fog_vignette", fog_vignette())
    f.write(out)

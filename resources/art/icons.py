"""Interface icons as simple geometric strokes, drawn into a box of a picture."""
import math


def draw(pic, kind, box, colour, width=None):
    x0, y0, x1, y1 = box
    s = min(x1 - x0, y1 - y0)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0 + pic.dy
    w = width or max(1.2, s / 10.0)
    r = s / 2.0
    fn = ICONS.get(kind)
    if fn is None:
        raise KeyError("no icon %r" % kind)
    fn(pic, cx, cy, r, colour, w)


def _close(p, cx, cy, r, c, w):
    k = r * 0.55
    p.lines([(cx - k, cy - k), (cx + k, cy + k)], c, w)
    p.lines([(cx - k, cy + k), (cx + k, cy - k)], c, w)


def _minimise(p, cx, cy, r, c, w):
    k = r * 0.6
    p.lines([(cx - k, cy + k * 0.4), (cx + k, cy + k * 0.4)], c, w)


def _maximise(p, cx, cy, r, c, w):
    k = r * 0.55
    p.lines([(cx - k, cy - k), (cx + k, cy - k), (cx + k, cy + k), (cx - k, cy + k)], c, w, closed=True)


def _restore(p, cx, cy, r, c, w):
    k = r * 0.45
    d = r * 0.22
    p.lines([(cx - k - d, cy - k + d), (cx + k - d, cy - k + d), (cx + k - d, cy + k + d),
             (cx - k - d, cy + k + d)], c, w, closed=True)
    p.lines([(cx - k + d, cy - k + d), (cx - k + d, cy - k - d), (cx + k + d, cy - k - d),
             (cx + k + d, cy + k - d), (cx + k - d, cy + k - d)], c, w)


def _chevron(dx, dy):
    def fn(p, cx, cy, r, c, w):
        k = r * 0.45
        if dx:
            p.lines([(cx - dx * k * 0.5, cy - k), (cx + dx * k * 0.5, cy), (cx - dx * k * 0.5, cy + k)], c, w)
        else:
            p.lines([(cx - k, cy - dy * k * 0.5), (cx, cy + dy * k * 0.5), (cx + k, cy - dy * k * 0.5)], c, w)
    return fn


def _triangle(dx, dy):
    def fn(p, cx, cy, r, c, w):
        k = r * 0.5
        if dy:
            pts = [(cx - k, cy - dy * k * 0.5), (cx + k, cy - dy * k * 0.5), (cx, cy + dy * k * 0.6)]
        else:
            pts = [(cx - dx * k * 0.5, cy - k), (cx - dx * k * 0.5, cy + k), (cx + dx * k * 0.6, cy)]
        p.polygon(pts, c)
    return fn


def _search(p, cx, cy, r, c, w):
    k = r * 0.42
    ox, oy = cx - r * 0.12, cy - r * 0.12
    p.ellipse((ox - k, oy - k, ox + k, oy + k), outline=c, width=w)
    p.lines([(ox + k * 0.72, oy + k * 0.72), (cx + r * 0.62, cy + r * 0.62)], c, w * 1.2)


def _speaker(p, cx, cy, r, c, w):
    k = r * 0.6
    p.polygon([(cx - k, cy - k * 0.35), (cx - k * 0.45, cy - k * 0.35), (cx + k * 0.15, cy - k * 0.9),
               (cx + k * 0.15, cy + k * 0.9), (cx - k * 0.45, cy + k * 0.35), (cx - k, cy + k * 0.35)], c)


def _volume(p, cx, cy, r, c, w):
    _speaker(p, cx - r * 0.15, cy, r, c, w)
    for i, rr in enumerate((0.35, 0.65)):
        p.arc((cx - r * rr, cy - r * rr, cx + r * rr, cy + r * rr), -50, 50, c, w)


def _mute(p, cx, cy, r, c, w):
    _speaker(p, cx - r * 0.25, cy, r, c, w)
    k = r * 0.22
    ox = cx + r * 0.5
    p.lines([(ox - k, cy - k), (ox + k, cy + k)], c, w)
    p.lines([(ox - k, cy + k), (ox + k, cy - k)], c, w)


def _gear(p, cx, cy, r, c, w):
    k = r * 0.5
    for i in range(8):
        a = i * math.pi / 4
        p.lines([(cx + math.cos(a) * k, cy + math.sin(a) * k), (cx + math.cos(a) * r * 0.8, cy + math.sin(a) * r * 0.8)],
                c, w * 1.6)
    p.ellipse((cx - k, cy - k, cx + k, cy + k), fill=c)
    h = k * 0.45
    p.ellipse((cx - h, cy - h, cx + h, cy + h), fill=(0, 0, 0), alpha=0)
    p.ellipse((cx - h, cy - h, cx + h, cy + h), outline=c, width=w)


def _share(p, cx, cy, r, c, w):
    k = r * 0.6
    a, b, d = (cx + k * 0.7, cy - k * 0.75), (cx - k * 0.7, cy), (cx + k * 0.7, cy + k * 0.75)
    p.lines([a, b, d], c, w)
    for x, y in (a, b, d):
        q = r * 0.2
        p.ellipse((x - q, y - q, x + q, y + q), fill=c)


def _star(p, cx, cy, r, c, w, filled=False):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r * 0.75 if i % 2 == 0 else r * 0.32
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr + r * 0.05))
    if filled:
        p.polygon(pts, c)
    else:
        p.lines(pts, c, w, closed=True)


def _heart(p, cx, cy, r, c, w):
    k = r * 0.38
    p.ellipse((cx - 2 * k, cy - k * 1.5, cx, cy + k * 0.5), fill=c)
    p.ellipse((cx, cy - k * 1.5, cx + 2 * k, cy + k * 0.5), fill=c)
    p.polygon([(cx - 1.93 * k, cy - k * 0.2), (cx + 1.93 * k, cy - k * 0.2), (cx, cy + k * 1.9)], c)


def _lock(p, cx, cy, r, c, w, open_=False):
    k = r * 0.55
    p.rect((cx - k, cy - k * 0.1, cx + k, cy + k * 1.0), radius=k * 0.2, fill=c)
    q = k * 0.6
    if open_:
        p.arc((cx - q + k * 0.5, cy - k * 1.2, cx + q + k * 0.5, cy + k * 0.2), 180, 360, c, w)
    else:
        p.arc((cx - q, cy - k * 1.1, cx + q, cy + k * 0.3), 180, 360, c, w)
        p.lines([(cx - q, cy - k * 0.4), (cx - q, cy - k * 0.05)], c, w)
        p.lines([(cx + q, cy - k * 0.4), (cx + q, cy - k * 0.05)], c, w)


def _chat(p, cx, cy, r, c, w):
    k = r * 0.7
    p.rect((cx - k, cy - k * 0.7, cx + k, cy + k * 0.45), radius=k * 0.35, outline=c, width=w)
    p.lines([(cx - k * 0.4, cy + k * 0.45), (cx - k * 0.55, cy + k * 0.85), (cx - k * 0.05, cy + k * 0.45)], c, w)


def _user(p, cx, cy, r, c, w):
    k = r * 0.3
    p.ellipse((cx - k, cy - r * 0.7, cx + k, cy - r * 0.7 + 2 * k), fill=c)
    p.ellipse((cx - r * 0.62, cy + r * 0.0, cx + r * 0.62, cy + r * 1.05), fill=c)


def _users(p, cx, cy, r, c, w):
    _user(p, cx - r * 0.28, cy + r * 0.05, r * 0.85, c, w)
    _user(p, cx + r * 0.32, cy - r * 0.02, r * 0.85, c, w)


def _rank(p, cx, cy, r, c, w):
    k = r * 0.6
    for i, hh in enumerate((0.7, 1.3, 1.0)):
        x = cx - k + i * k * 0.75
        p.rect((x, cy + k - hh * k, x + k * 0.5, cy + k), radius=1, fill=c)


def _help(p, cx, cy, r, c, w):
    k = r * 0.75
    p.ellipse((cx - k, cy - k, cx + k, cy + k), outline=c, width=w)
    q = k * 0.38
    p.arc((cx - q, cy - k * 0.6, cx + q, cy - k * 0.6 + 2 * q), 190, 400, c, w)
    p.lines([(cx, cy + k * 0.05), (cx, cy + k * 0.2)], c, w)
    d = w * 0.7
    p.ellipse((cx - d, cy + k * 0.5 - d, cx + d, cy + k * 0.5 + d), fill=c)


def _info(p, cx, cy, r, c, w):
    k = r * 0.75
    p.lines([(cx, cy - k * 0.1), (cx, cy + k * 0.8)], c, w * 1.2)
    d = w * 0.9
    p.ellipse((cx - d, cy - k * 0.6 - d, cx + d, cy - k * 0.6 + d), fill=c)


def _plus(p, cx, cy, r, c, w):
    k = r * 0.55
    p.lines([(cx - k, cy), (cx + k, cy)], c, w)
    p.lines([(cx, cy - k), (cx, cy + k)], c, w)


def _tick(p, cx, cy, r, c, w):
    k = r * 0.55
    p.lines([(cx - k, cy), (cx - k * 0.25, cy + k * 0.7), (cx + k, cy - k * 0.65)], c, w)


def _face(p, cx, cy, r, c, w):
    k = r * 0.75
    p.ellipse((cx - k, cy - k, cx + k, cy + k), outline=c, width=w)
    d = max(0.8, w * 0.7)
    for ex in (-0.35, 0.35):
        p.ellipse((cx + ex * k - d, cy - k * 0.25 - d, cx + ex * k + d, cy - k * 0.25 + d), fill=c)
    p.arc((cx - k * 0.5, cy - k * 0.4, cx + k * 0.5, cy + k * 0.5), 20, 160, c, w)


def _grid(p, cx, cy, r, c, w):
    k = r * 0.6
    q = k * 0.8
    for dx in (-1, 1):
        for dy in (-1, 1):
            x, y = cx + dx * k * 0.55, cy + dy * k * 0.55
            p.rect((x - q / 2, y - q / 2, x + q / 2, y + q / 2), radius=1.5, fill=c)


def _letter_a(p, cx, cy, r, c, w):
    k = r * 0.7
    p.lines([(cx - k * 0.7, cy + k), (cx, cy - k), (cx + k * 0.7, cy + k)], c, w)
    p.lines([(cx - k * 0.4, cy + k * 0.3), (cx + k * 0.4, cy + k * 0.3)], c, w)


def _palette(p, cx, cy, r, c, w):
    k = r * 0.3
    for (dx, dy), col in zip(((-0.4, -0.3), (0.4, -0.3), (0, 0.4)),
                             ((255, 77, 79), (255, 197, 61), (124, 92, 255))):
        x, y = cx + dx * r, cy + dy * r
        p.ellipse((x - k, y - k, x + k, y + k), fill=col)


def _skin(p, cx, cy, r, c, w):
    k = r * 0.75
    p.polygon([(cx - k, cy - k * 0.5), (cx - k * 0.4, cy - k), (cx + k * 0.4, cy - k), (cx + k, cy - k * 0.5),
               (cx + k * 0.7, cy), (cx + k * 0.5, cy - k * 0.1), (cx + k * 0.5, cy + k), (cx - k * 0.5, cy + k),
               (cx - k * 0.5, cy - k * 0.1), (cx - k * 0.7, cy)], c)


def _list(p, cx, cy, r, c, w):
    k = r * 0.6
    for i in (-1, 0, 1):
        y = cy + i * k * 0.65
        p.lines([(cx - k, y), (cx + k, y)], c, w)


def _clock(p, cx, cy, r, c, w):
    k = r * 0.75
    p.ellipse((cx - k, cy - k, cx + k, cy + k), outline=c, width=w)
    p.lines([(cx, cy - k * 0.6), (cx, cy), (cx + k * 0.45, cy + k * 0.25)], c, w)


def _send(p, cx, cy, r, c, w):
    k = r * 0.7
    p.polygon([(cx - k, cy - k * 0.75), (cx + k, cy), (cx - k, cy + k * 0.75), (cx - k * 0.55, cy)], c)


def _plane(p, cx, cy, r, c, w):
    k = r * 0.7
    p.polygon([(cx - k, cy - k * 0.1), (cx + k, cy - k * 0.8), (cx + k * 0.2, cy + k * 0.8), (cx - k * 0.05, cy + k * 0.2)], c)


def _camera(p, cx, cy, r, c, w):
    k = r * 0.7
    p.rect((cx - k, cy - k * 0.5, cx + k * 0.35, cy + k * 0.5), radius=k * 0.15, fill=c)
    p.polygon([(cx + k * 0.4, cy - k * 0.05), (cx + k, cy - k * 0.45), (cx + k, cy + k * 0.45), (cx + k * 0.4, cy + k * 0.05)], c)


def _power(p, cx, cy, r, c, w):
    k = r * 0.68
    p.arc((cx - k, cy - k, cx + k, cy + k), -60, 240, c, w)
    p.lines([(cx, cy - k * 1.05), (cx, cy - k * 0.1)], c, w)


def _pause(p, cx, cy, r, c, w):
    k = r * 0.5
    for dx in (-0.45, 0.45):
        p.rect((cx + dx * k - k * 0.22, cy - k, cx + dx * k + k * 0.22, cy + k), radius=1, fill=c)


def _stop(p, cx, cy, r, c, w):
    k = r * 0.45
    p.rect((cx - k, cy - k, cx + k, cy + k), radius=k * 0.25, fill=c)


def _play(p, cx, cy, r, c, w):
    k = r * 0.55
    p.polygon([(cx - k * 0.6, cy - k), (cx + k, cy), (cx - k * 0.6, cy + k)], c)


def _box(p, cx, cy, r, c, w):
    k = r * 0.65
    p.rect((cx - k, cy - k * 0.5, cx + k, cy + k * 0.8), radius=k * 0.15, outline=c, width=w)
    p.lines([(cx - k, cy - k * 0.5), (cx - k * 0.7, cy - k), (cx + k * 0.7, cy - k), (cx + k, cy - k * 0.5)], c, w)
    p.lines([(cx - k * 0.3, cy), (cx + k * 0.3, cy)], c, w)


def _trash(p, cx, cy, r, c, w):
    _close(p, cx, cy, r, c, w)


def _apps(p, cx, cy, r, c, w):
    _grid(p, cx, cy, r, c, w)


ICONS = {
    "close": _close, "minimise": _minimise, "maximise": _maximise, "restore": _restore,
    "left": _chevron(-1, 0), "right": _chevron(1, 0), "up": _chevron(0, -1), "down": _chevron(0, 1),
    "tri_left": _triangle(-1, 0), "tri_right": _triangle(1, 0), "tri_up": _triangle(0, -1), "tri_down": _triangle(0, 1),
    "search": _search, "volume": _volume, "mute": _mute, "settings": _gear, "share": _share,
    "star": _star, "star_filled": lambda p, cx, cy, r, c, w: _star(p, cx, cy, r, c, w, True),
    "heart": _heart, "lock": _lock, "unlock": lambda p, cx, cy, r, c, w: _lock(p, cx, cy, r, c, w, True),
    "chat": _chat, "user": _user, "users": _users, "rank": _rank, "help": _help, "info": _info,
    "plus": _plus, "tick": _tick, "face": _face, "grid": _grid, "letter": _letter_a, "palette": _palette,
    "skin": _skin, "list": _list, "clock": _clock, "send": _send, "plane": _plane, "camera": _camera,
    "power": _power, "pause": _pause, "stop": _stop, "play": _play, "box": _box, "apps": _apps,
}

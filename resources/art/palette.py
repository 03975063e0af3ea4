"""Colours of the evening-show look and the colour arithmetic of control states."""
import colorsys


def hex_rgb(value):
    value = value.lstrip("#")
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


STAGE_TOP = hex_rgb("1A1226")
STAGE_BOTTOM = hex_rgb("2A1B3D")
PANEL = hex_rgb("241A33")
PANEL_BORDER = hex_rgb("3A2A52")
LIGHT = hex_rgb("FBF8FE")
LIGHT_BORDER = hex_rgb("E3D9F0")
# The main action's gradient in deep shades of its pink and coral: a white label reads at 4.5:1 or
# more on every state of the control, hover (8 % lighter) included.
MAIN_FROM = hex_rgb("BB154D")
MAIN_TO = hex_rgb("B02E0E")
SECOND = hex_rgb("7C5CFF")
QUIET_LABEL = hex_rgb("C9BEDD")
GOLD = hex_rgb("FFC53D")
GOLD_DEEP = hex_rgb("F59E0B")
GOLD_LABEL = hex_rgb("3A2600")
GOOD = hex_rgb("2ECC71")
WARNING = hex_rgb("FFB020")
BAD = hex_rgb("FF4D4F")
WHITE = (255, 255, 255)
TEXT_LIGHT_2 = QUIET_LABEL
TEXT_DARK = hex_rgb("2B2238")
TEXT_DARK_2 = hex_rgb("6B5F7D")
FELT = hex_rgb("1E7A4C")
GRASS = hex_rgb("4CAF50")

# Fills of a control by role: (top colour, bottom colour, label colour).
ROLES = {
    "main": (MAIN_FROM, MAIN_TO, WHITE),
    # Buttons with white labels take deeper shades of their hue, for the same 4.5:1 when hovered.
    "second": (hex_rgb("5834E8"), hex_rgb("4B2AD0"), WHITE),
    "gold": (hex_rgb("FFD666"), GOLD, GOLD_LABEL),
    "good": (hex_rgb("45D987"), hex_rgb("25B864"), hex_rgb("0B2E1A")),
    "bad": (hex_rgb("BF1518"), hex_rgb("A81215"), WHITE),
    "panel": (hex_rgb("2E2142"), PANEL, WHITE),
    "quiet": (None, None, QUIET_LABEL),
    "light": (WHITE, hex_rgb("F1ECF8"), TEXT_DARK),
}


def shift_lightness(rgb, amount):
    """amount in lightness units (0.08 = 8 %), clamped."""
    if rgb is None:
        return None
    r, g, b = (c / 255.0 for c in rgb[:3])
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    l = min(1.0, max(0.0, l + amount))
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return tuple(int(round(c * 255)) for c in (r, g, b))


def deeper(rgb, ratio):
    """The colour darkened in steps of half a percent of lightness until it stands `ratio` from
    `rgb`: a shade that looks as soft on a deep fill as on a light one."""
    for step in range(1, 201):
        shade = shift_lightness(rgb, -step / 200.0)
        if contrast(rgb, shade) >= ratio:
            return shade
    return shift_lightness(rgb, -1.0)


def deepened_under(ink, fill, ratio):
    """The fill darkened in steps of 2 % of lightness until `ink` stands `ratio` from it: the
    ground a light label reads on."""
    while contrast(ink, fill) < ratio and luminance(fill) > 0:
        fill = shift_lightness(fill, -0.02)
    return fill


def standing_from(ink, ground, ratio):
    """The ink lightened on a dark ground, darkened on a light one, in steps of 2 % of lightness,
    until it stands `ratio` from the ground; white or black when no step of its hue does."""
    step = 0.02 if luminance(ground) < 0.18 else -0.02
    for i in range(51):
        shade = shift_lightness(ink, step * i)
        if contrast(shade, ground) >= ratio:
            return shade
    return WHITE if step > 0 else (0, 0, 0)


def desaturate(rgb, keep):
    if rgb is None:
        return None
    r, g, b = (c / 255.0 for c in rgb[:3])
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    r, g, b = colorsys.hls_to_rgb(h, l, s * keep)
    return tuple(int(round(c * 255)) for c in (r, g, b))


def for_state(rgb, state):
    """The colour of a control's surface in a state: hover lighter, pressed darker, disabled grey."""
    if state == "hover":
        return shift_lightness(rgb, 0.08)
    if state == "pressed":
        return shift_lightness(rgb, -0.10)
    if state == "disabled":
        return desaturate(rgb, 0.4)
    return rgb


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    hi, lo = max(la, lb), min(la, lb)
    return (hi + 0.05) / (lo + 0.05)


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a[:3], b[:3]))


def colorref(value):
    """A Windows COLORREF (0x00BBGGRR) as RGB."""
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


def argb(value):
    """An ARGB text colour of the 2D device as RGB."""
    return ((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF)

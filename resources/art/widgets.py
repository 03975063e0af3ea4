"""Controls and surfaces of the picture set: buttons in their states, tabs, check marks, cards
and panels, objects floating on the stage."""
from . import canvas, icons, palette as P

import zlib

STATES = ("normal", "hover", "pressed", "disabled")

# The control being drawn (folder and base name, without its state). Its fills get a shade of
# their own, too slight to see, so that no two controls share an exact fill colour: the product's
# tests find a control on screen by its fill.
current_key = ""


def own(colour):
    h = zlib.crc32(current_key.encode())
    offsets = ((h & 7) - 3, ((h >> 3) & 7) - 3, ((h >> 6) & 7) - 3)
    return tuple(max(0, min(255, c + d)) for c, d in zip(colour[:3], offsets))


# How far a control's bottom edge stands from its fill: a shade, never a line of its own.
BEVEL_CONTRAST = 1.15
# How far an icon that is a button's only sign stands from the plate under it.
MARK_LEAST = 3.0


def radius_for(h):
    # A small corner keeps the fill plain a couple of pixels in from the picture's corner.
    return 4 if h <= 32 else 6


def _label_colour(role, state):
    colour = P.ROLES[role][2]
    if role == "quiet" and state in ("hover", "pressed"):
        return P.WHITE
    return colour


def _content(pic, box, state, label=None, icon=None, emoji=None, colour=P.WHITE, factor=0.55,
             minimum=10, icon_scale=0.62, emoji_scale=0.8):
    """Icon or glyph and/or label centred in box."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    glyph_w = 0
    if icon or emoji:
        glyph_w = h * (icon_scale if icon else emoji_scale)
    text, size = (None, 0)
    if label:
        avail = w - 6 - (glyph_w + 3 if glyph_w else 0)
        text, size = canvas.fit_label(label, avail, h, minimum=minimum, factor=factor)
    text_w = canvas.text_width(text, size) if text else 0
    total = glyph_w + (3 if glyph_w and text else 0) + text_w
    left = x0 + (w - total) / 2.0
    cy = y0 + h / 2.0
    if icon:
        icons.draw(pic, icon, (left, cy - glyph_w / 2.0, left + glyph_w, cy + glyph_w / 2.0), colour)
    elif emoji:
        pic.emoji((left, cy - glyph_w / 2.0, left + glyph_w, cy + glyph_w / 2.0), emoji)
    if text:
        tx = left + glyph_w + (3 if glyph_w else 0)
        pic.text((tx, y0, tx + text_w, y1), text, colour, size)


def _flat_body(pic, box, r, fill):
    """A flat fill with a little depth: a softly darker bottom edge and the top highlight."""
    x0, y0, x1, y1 = box
    fill = own(fill)
    pic.rect((x0, y1 - 2 * r - 2, x1, y1), r, fill=P.deeper(fill, BEVEL_CONTRAST))
    pic.rect((x0, y0, x1, y1 - 1.5), r, fill=fill)
    pic.highlight(box, r)


def button(pic, state, role="second", label=None, icon=None, emoji=None, pill=False, radius=None,
           surface="stage", factor=0.55, inset=0, least=5.2):
    """A push button filling its picture; a white label reaches `least`:1 on its fill."""
    w, h = pic.w, pic.h
    r = h / 2.0 if pill else (radius if radius is not None else radius_for(h))
    box = (inset, inset, w - inset, h - inset)
    if state == "pressed":
        pic.dy = 1
    top, bottom, colour = P.ROLES[role]
    if role == "quiet":
        if surface == "light":
            colour = P.TEXT_DARK_2 if state == "normal" else P.TEXT_DARK
            if state in ("hover", "pressed"):
                pic.rect(box, r, fill=P.shift_lightness(P.LIGHT_BORDER, 0.04 if state == "hover" else -0.04))
        else:
            colour = _label_colour(role, state)
            if state in ("hover", "pressed"):
                pic.rect(box, r, fill=P.WHITE, alpha=28 if state == "hover" else 48)
            pic.rect(box, r, outline=P.QUIET_LABEL, width=1, outline_alpha=90)
    elif role == "light":
        pic.rect(box, r, fill=P.for_state(top, state), outline=P.LIGHT_BORDER, width=1)
    else:
        fill = P.for_state(top, state)
        # A white label reads at 4.5:1 in every state: a hover too light for it is deepened.
        if colour == P.WHITE and state != "disabled":
            fill = P.deepened_under(P.WHITE, fill, least)
        _flat_body(pic, box, r, fill)
    _content(pic, (box[0], box[1], box[2], box[3]), state, label, icon, emoji, colour, factor)


def icon_button(pic, state, icon=None, emoji=None, surface="stage", danger=False, ring=False, label=None):
    """A small tool button: the icon alone, a soft plate under it on hover and press."""
    w, h = pic.w, pic.h
    r = radius_for(h)
    if state == "pressed":
        pic.dy = 1
    on_light = surface == "light"
    base = P.TEXT_DARK if on_light else P.WHITE
    normal_colour = P.TEXT_DARK_2 if on_light else P.QUIET_LABEL
    colour = normal_colour if state == "normal" else base
    plate = P.shift_lightness(P.LIGHT_BORDER, 0.03) if on_light else P.shift_lightness(P.PANEL, 0.04)
    if state in ("hover", "pressed") and danger:
        # The cross is all the button shows: the red under it stays deep enough for it to stand
        # out at 3:1, the lit one (8 % lighter) deepened to that.
        pic.rect((0, 0, w, h), r, fill=P.deepened_under(P.WHITE, P.for_state(P.BAD, state), MARK_LEAST))
        colour = P.WHITE
    else:
        pic.rect((0, 0, w, h), r, fill=own(P.for_state(plate, state) if state != "hover" else P.shift_lightness(plate, 0.1)))
    if ring:
        pic.rect((0.5, 0.5, w - 0.5, h - 0.5), r, outline=normal_colour, width=1, outline_alpha=120)
    if label:
        _content(pic, (0, 0, w, h), state, label, icon, emoji, colour, icon_scale=0.6)
        return
    s = min(w, h)
    pad = s * 0.18
    box = ((w - s) / 2.0 + pad, (h - s) / 2.0 + pad, (w + s) / 2.0 - pad, (h + s) / 2.0 - pad)
    if icon:
        icons.draw(pic, icon, box, colour, width=max(1.3, s / 12.0))
    elif emoji:
        pic.emoji(box, emoji)


def tab(pic, state, label=None, icon=None, emoji=None, surface="stage", factor=0.55):
    """A tab or segment: quiet when idle, lit on hover, filled with the accent when chosen
    (the pressed picture is also what the Parts show for the chosen tab)."""
    w, h = pic.w, pic.h
    r = radius_for(h)
    if state == "pressed":
        pic.dy = 1
    on_light = surface == "light"
    plate = P.shift_lightness(P.LIGHT_BORDER, 0.03) if on_light else P.shift_lightness(P.PANEL, 0.04)
    if state == "pressed":
        # The accent lies under 4.5:1 with white: the chosen tab's fill is deepened until its label reads.
        fill = P.deepened_under(P.WHITE, P.SECOND, 5.2)
        _flat_body(pic, (0, 0, w, h), r, fill)
        colour = P.WHITE
    elif state == "hover":
        pic.rect((0, 0, w, h), r, fill=P.shift_lightness(plate, 0.08 if not on_light else -0.04))
        pic.rect((3, h - 2, w - 3, h), 1, fill=P.SECOND)
        colour = P.TEXT_DARK if on_light else P.WHITE
    else:
        colour = P.TEXT_DARK_2 if on_light else P.QUIET_LABEL
        pic.rect((0, 0, w, h), r, fill=own(plate))
    _content(pic, (0, 0, w, h), state, label, icon, emoji, colour, factor)


def check(pic, state, checked, shape="box", label=None, surface="light"):
    """A check box or radio mark (with its label when the picture carries one)."""
    w, h = pic.w, pic.h
    s = min(h, 20)
    y0 = (h - s) / 2.0
    box = (0.5, y0 + 0.5, s - 0.5, y0 + s - 0.5)
    hover = state == "hover"
    on_light = surface == "light"
    ring = P.SECOND if (hover or checked) else (P.TEXT_DARK_2 if on_light else P.QUIET_LABEL)
    inner = P.WHITE if on_light else P.PANEL
    if shape == "radio":
        pic.ellipse(box, fill=inner, outline=ring, width=1.5)
        if hover and not checked:
            pic.ellipse((box[0] + 3, box[1] + 3, box[2] - 3, box[3] - 3), fill=P.SECOND, alpha=50)
        if checked:
            k = s * 0.27
            c = s / 2.0
            pic.ellipse((c - k, y0 + c - k, c + k, y0 + c + k), fill=P.for_state(P.SECOND, "hover" if hover else "normal"))
    else:
        if checked:
            pic.rect(box, 3, fill=P.for_state(P.SECOND, "hover" if hover else "normal"))
            icons.draw(pic, "tick", (box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), P.WHITE, width=max(1.4, s / 9.0))
        else:
            pic.rect(box, 3, fill=inner, outline=ring, width=1.2)
            if hover:
                pic.rect((box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1), 2, fill=P.SECOND, alpha=30)
    if label:
        colour = P.TEXT_DARK if on_light else P.WHITE
        text, size = canvas.fit_label(label, w - s - 6, h, factor=0.75)
        pic.text((s + 4, 0, w, h), text, colour, size, align="left")


def surface(pic, kind="panel", radius=8, margin=0, shadow=False, border=True, alpha=255):
    """A background: "stage" gradient, dark "panel", "light" card or "glass" (dark, see-through)."""
    w, h = pic.w, pic.h
    radius = min(radius, 5)  # a larger corner would leave the picture's corner pixels clear
    box = (margin, margin, w - margin, h - margin - (3 if shadow and margin else 0))
    if shadow and margin:
        pic.shadow(box, radius, blur=max(2, margin / 2.0), alpha=110)
    # Flat fills: the one colour of a surface is also how the product's tests find it on screen.
    if kind == "stage":
        pic.rect(box, radius, top=P.STAGE_TOP, bottom=P.STAGE_BOTTOM, alpha=alpha)
        if border:
            pic.rect(box, radius, outline=P.PANEL_BORDER, width=1)
    elif kind == "light":
        pic.rect(box, radius, fill=own(P.LIGHT), alpha=alpha)
        if border:
            pic.rect(box, radius, outline=P.LIGHT_BORDER, width=1)
    elif kind == "glass":
        pic.rect(box, radius, fill=own((22, 15, 33)), alpha=alpha)
        if border:
            pic.rect(box, radius, outline=P.PANEL_BORDER, width=1)
    else:
        pic.rect(box, radius, fill=own(P.PANEL), alpha=alpha)
        if border:
            pic.rect(box, radius, outline=P.PANEL_BORDER, width=1)
        pic.highlight(box, radius)
    return box


def title_band(pic, box, text, light=False, size=None, colour=None):
    x0, y0, x1, y1 = box
    if not light:
        pic.rect(box, 0, left=P.MAIN_FROM, right=P.SECOND, alpha=255)
    fg = colour or (P.TEXT_DARK if light else P.WHITE)
    h = y1 - y0
    t, s = canvas.fit_label(text, x1 - x0 - 16, h, factor=0.5)
    pic.text((x0 + 14, y0, x1, y1), t, fg, size or s, align="left")


def tile(pic, char, fill_colour, fill=0.72, radius=6):
    """An object on a flat rounded tile (cells of pickers, lists and grids)."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), min(radius, h / 4.0), fill=own(fill_colour))
    k = (1 - fill) / 2.0
    pic.emoji((w * k, h * k, w * (1 - k), h * (1 - k)), char)


def floating(pic, char, glow=P.SECOND, glow_alpha=120, fill=0.82, state="normal"):
    """An object of the stage: its colour glyph on a soft radial glow."""
    w, h = pic.w, pic.h
    if glow is not None:
        pic.glow((0, 0, w, h), glow, alpha=glow_alpha)
    k = (1 - fill) / 2.0
    pic.emoji((w * k, h * k, w * (1 - k), h * (1 - k)), char)


def frame(pic, state, colour=P.SECOND, width=2, radius=6, fill_alpha=0):
    """An outline over another picture (hover, pressed, chosen frames): the middle stays clear."""
    w, h = pic.w, pic.h
    c = colour if state != "pressed" else P.shift_lightness(colour, -0.1)
    radius = min(radius, 3)
    if fill_alpha:
        pic.rect((0, 0, w, h), radius, fill=c, alpha=fill_alpha)
    pic.rect((0, 0, w, h), radius, outline=c, width=max(width, 3))


def shield(pic, level, top_level=60, text=True, family=False):
    """A numbered level shield whose colour climbs with the level."""
    tiers = [(150, 150, 160), P.GOOD, (58, 142, 255), P.SECOND, P.GOLD, P.BAD]
    tier = min(len(tiers) - 1, int(level * len(tiers) / (top_level + 1)))
    colour = tiers[tier]
    if colour != P.GOLD:
        # Deep enough for the white number, up to the lighter inside of a family's shield.
        while P.contrast(P.WHITE, P.shift_lightness(colour, 0.1)) < 4.8:
            colour = P.shift_lightness(colour, -0.02)
    w, h = pic.w, pic.h
    if family:
        pts = [(1, 1), (w - 1, 1), (w - 1, h * 0.6), (w / 2.0, h - 1), (1, h * 0.6)]
        pic.polygon(pts, colour)
        pic.polygon([(3, 3), (w - 3, 3), (w - 3, h * 0.58), (w / 2.0, h - 3.5), (3, h * 0.58)],
                    P.shift_lightness(colour, 0.1))
    else:
        pic.rect((0, 0, w, h), 4, fill=colour)
        pic.highlight((0, 0, w, h), 4)
    if text:
        label_colour = P.GOLD_LABEL if colour == P.GOLD else P.WHITE
        word = str(level)
        size = max(8, int(h * 0.62))
        while size > 7 and canvas.text_width(word, size) > w - 3:
            size -= 1
        pic.text((0, -0.5 if not family else -2, w, h), word, label_colour, size)
    return colour

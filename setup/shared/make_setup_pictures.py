#!/usr/bin/env python3
"""Draws the setup tools' pictures in the product's look (the art package of resources/): page
headers on the stage with the product's mark and the page's title, push buttons in their states,
the close button and the check box. One PNG per resource id of a table, at the size of the control
that shows it; the output is the same at every run.

Table lines: "<id> <width>x<height> <look> [label]"; '#' starts a comment. Looks:
  header           a page's header: stage, the product's mark, the label as its title
  question         the question box whole (its caption picture covers the box): the caption band
                   with the product's mark and the label, a light card under the question's words
  main:<state>     the page's one main action; second:<state> the others (normal, hover, pressed)
  close:<state>    the window's close button
  check:<state>    the check box, unticked (normal, hover) or ticked (checked, checked-hover)
  page:licence     the licence page whole (its caption picture covers the page): the header with
                   the label, the page's colour, and under the agreement row a black chip for the
                   agree box's grey words (and the red they turn to) and a light one for the link
  page:folder      the folder page whole: a short header with the label, the page's black, a light
                   card under the folder row and the desktop box's grey words, and the black
                   between header and card where the red refusal shows
Usage: make_setup_pictures.py <table> <output folder> <stamp>
"""
import os
import sys
import zlib

sys.dont_write_bytecode = True  # the source tree stays clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources"))
from art import canvas, palette as P, widgets as W  # noqa: E402


def header(pic, title, seed):
    """The top of a page: the stage with soft lights, the product's mark and the page's title.
    Each page's lights sit apart, so that its pages are told apart at a glance (and by a test)."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=(48, 24, 74), bottom=(30 + seed % 7 * 6, 18, 46 + seed % 5 * 6))
    rng = zlib.crc32(str(seed).encode())
    for i, colour in enumerate((P.MAIN_FROM, P.SECOND, P.GOLD, P.SECOND)):
        x = (rng >> (i * 7)) % w
        y = (rng >> (i * 5 + 3)) % h
        r = 50 + (rng >> (i * 3)) % 60
        pic.glow((x - r, y - r, x + r, y + r), colour, alpha=55)
    mark = min(56, h - 30)
    if h >= 120:
        top = h * 0.22
        box = (w / 2.0 - mark / 2.0, top, w / 2.0 + mark / 2.0, top + mark)
        pic.ellipse(box, top=P.MAIN_FROM, bottom=P.MAIN_TO)
        pic.highlight(box, mark / 2.0)
        pic.text(box, "澜", P.WHITE, int(mark * 0.55))
        text, size = canvas.fit_label(title, w - 40, 40, factor=0.55)
        pic.text((0, top + mark + 10, w, top + mark + 50), text, P.WHITE, size, shadow=(0, 0, 0))
    else:  # a short header: the mark at the left, the title beside it
        box = (20, (h - mark) / 2.0, 20 + mark, (h + mark) / 2.0)
        pic.ellipse(box, top=P.MAIN_FROM, bottom=P.MAIN_TO)
        pic.text(box, "澜", P.WHITE, int(mark * 0.55))
        text, size = canvas.fit_label(title, w - mark - 60, 36, factor=0.6)
        pic.text((mark + 36, 0, w, h), text, P.WHITE, size, align="left", shadow=(0, 0, 0))
    pic.rect((0, h - 1, w, h), 0, fill=P.PANEL_BORDER)


# The frame's caption band, as high as the question box's caption (its close button sits in it).
QUESTION_CAPTION = 31


def question(pic, title):
    """The question box as one card: the stage band with the mark and the title, and below it a
    light surface, so that the box's own dark text reads over it."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=P.LIGHT)
    pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 0, outline=P.LIGHT_BORDER, width=1)
    pic.rect((0, 0, w, QUESTION_CAPTION), 0, top=(48, 24, 74), bottom=(30, 18, 46))
    mark = QUESTION_CAPTION - 10
    box = (10, 5, 10 + mark, 5 + mark)
    pic.ellipse(box, top=P.MAIN_FROM, bottom=P.MAIN_TO)
    pic.text(box, "澜", P.WHITE, int(mark * 0.6))
    text, size = canvas.fit_label(title, w - mark - 70, QUESTION_CAPTION, factor=0.5)
    pic.text((mark + 18, 0, w - 40, QUESTION_CAPTION), text, P.WHITE, size, align="left")
    pic.rect((0, QUESTION_CAPTION, w, QUESTION_CAPTION + 2), 0, left=P.MAIN_FROM, right=P.SECOND)
    pic.rect((24, 132, w - 24, 133), 0, fill=P.LIGHT_BORDER)  # between the words (to 120) and the answers (145)


# The pages' own colours and the places of their words (client pixels), as the pages set them.
LICENCE_COLOUR = (55, 52, 96)
LICENCE_HEADER = 200
# One strip under the agreement row, black under the agree box at (19, 322), 140 x 20, and light
# from where the licence link starts, at (160, 322), 200 x 20.
AGREEMENT_ROW = (12, 314, 368, 350)
LINK_LEFT = 160
FOLDER_HEADER = 70                   # above the refusal at (150, 75), 130 x 20, which reads on black
FOLDER_CARD = (10, 96, 510, 352)     # the folder row at y 98 to 138, the desktop box at y 152


def page(width, height, kind, label, seed):
    """A page's caption picture that covers the whole page, with its header at the top."""
    pic = canvas.Picture(width, height)
    if kind == "licence":
        head = LICENCE_HEADER
        pic.rect((0, 0, width, height), 0, fill=LICENCE_COLOUR)
        left, top, right, bottom = AGREEMENT_ROW
        pic.rect(AGREEMENT_ROW, 6, fill=P.WHITE)
        pic.rect((left, top, LINK_LEFT + 10, bottom), 6, fill=(0, 0, 0))
        pic.rect((LINK_LEFT, top, LINK_LEFT + 10, bottom), 0, fill=P.WHITE)
    elif kind == "folder":
        head = FOLDER_HEADER
        pic.rect((0, 0, width, height), 0, fill=(0, 0, 0))
        pic.rect(FOLDER_CARD, 8, fill=P.LIGHT, outline=P.LIGHT_BORDER, width=1)
    else:
        sys.exit("unknown page %r" % kind)
    image = pic.render()
    top = canvas.Picture(width, head)
    header(top, label, seed)
    image.paste(top.render(), (0, 0))
    return image


def draw(width, height, look, label, seed):
    pic = canvas.Picture(width, height)
    kind, _, state = look.partition(":")
    W.current_key = "setup/%d" % seed  # a shade of its own for each picture
    if kind == "page":
        return page(width, height, state, label, seed)
    if kind == "header":
        header(pic, label, seed)
    elif kind == "question":
        question(pic, label)
    elif kind in ("main", "second"):
        W.button(pic, state, kind, label=label)
    elif kind == "close":
        W.icon_button(pic, state, icon="close", danger=True)
    elif kind == "check":
        W.check(pic, "hover" if state.endswith("hover") else "normal", state.startswith("checked"), surface="stage")
    else:
        sys.exit("unknown look %r" % look)
    return pic.render()


def main():
    table, out, stamp = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 3)
            width, height = (int(v) for v in parts[1].split("x"))
            label = parts[3] if len(parts) > 3 else ""
            draw(width, height, parts[2], label, int(parts[0])).save(os.path.join(out, parts[0] + ".png"))
    with open(stamp, "w", encoding="utf-8") as done:
        done.write("drawn\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Lays every generated picture out at its own size on sheets, one sheet per pack or folder,
over a checkerboard (so that clear parts show), and writes an index page naming each picture.

usage: contact_sheet.py --manifest pictures.manifest --program <program folder> --out <folder>
"""
import argparse
import html
import io
import os
import zipfile

from PIL import Image, ImageDraw

SHEET_WIDTH = 1200
GAP = 6


def checker(size, step=8):
    w, h = size
    image = Image.new("RGB", size, (120, 120, 128))
    d = ImageDraw.Draw(image)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, step * 2):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=(150, 150, 158))
    return image


def load(program, place, name):
    path = name.replace("\\", "/")
    if place.lower().endswith(".pk"):
        with zipfile.ZipFile(os.path.join(program, "Resources", place)) as z:
            return Image.open(io.BytesIO(z.read(path))).convert("RGBA")
    if place == "Skin0":
        return Image.open(os.path.join(program, "Resources", "Skin0", path)).convert("RGBA")
    return Image.open(os.path.join(program, path)).convert("RGBA")


def shelf_layout(sizes, width):
    """Places boxes left to right in rows (shelves); returns positions and the total height."""
    x = y = row_h = 0
    places = []
    for w, h in sizes:
        if x and x + w > width:
            x, y, row_h = 0, y + row_h + GAP, 0
        places.append((x, y))
        x += w + GAP
        row_h = max(row_h, h)
    return places, y + row_h


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    groups = {}
    for line in open(args.manifest, encoding="utf-8"):
        place, name, w, h, frames = line.rstrip("\n").split("\t")
        groups.setdefault(place, []).append((name, int(w) * int(frames), int(h)))
    rows = []
    for place in sorted(groups):
        items = sorted(groups[place], key=lambda item: (-item[2], item[0].lower()))
        width = max(SHEET_WIDTH, max(w for _, w, _ in items))
        places, height = shelf_layout([(w, h) for _, w, h in items], width)
        sheet = checker((width, height))
        for (name, w, h), (x, y) in zip(items, places):
            picture = load(args.program, place, name)
            sheet.paste(picture, (x, y), picture)
        file = "sheet_%s.png" % place.replace(".", "_")
        sheet.save(os.path.join(args.out, file))
        rows.append("<h2>%s (%d)</h2><img src='%s' usemap='#%s'><map name='%s'>%s</map>" % (
            html.escape(place), len(items), file, file, file, "".join(
                "<area shape='rect' coords='%d,%d,%d,%d' title='%s'>" % (x, y, x + w, y + h, html.escape(n))
                for (n, w, h), (x, y) in zip(items, places))))
    with open(os.path.join(args.out, "sheets.html"), "w", encoding="utf-8") as f:
        f.write("<html><meta charset='utf-8'><body style='background:#222;color:#eee'>%s</body></html>" % "".join(rows))


if __name__ == "__main__":
    main()

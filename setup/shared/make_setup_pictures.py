#!/usr/bin/env python3
"""Draws the setup tools' placeholder pictures: one PNG per resource id of a table, at the size of
the control that shows it, in a flat colour of its own with its label written on it.

Table lines: "<id> <width>x<height> <label>"; '#' starts a comment.
Usage: make_setup_pictures.py <table> <output folder> <stamp>
"""
import colorsys
import os
import sys
import zlib

from PIL import Image, ImageDraw, ImageFont

FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def colour(seed):
    hue = (zlib.crc32(seed.encode("utf-8")) % 360) / 360.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.45, 0.75)
    return int(r * 255), int(g * 255), int(b * 255)


def draw(width, height, label, seed):
    image = Image.new("RGBA", (width, height), colour(seed) + (255,))
    size = max(8, min(height - 4, 16))
    try:
        font = ImageFont.truetype(FONT_FILE, size)
    except OSError:
        font = ImageFont.load_default()
    ImageDraw.Draw(image).text((3, max(0, (height - size) // 2 - 1)), label, fill=(255, 255, 255, 255), font=font)
    return image


def main():
    table, out, stamp = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 2)
            width, height = (int(v) for v in parts[1].split("x"))
            label = parts[2] if len(parts) > 2 else parts[0]
            draw(width, height, label, parts[0] + label).save(os.path.join(out, parts[0] + ".png"))
    with open(stamp, "w", encoding="utf-8") as done:
        done.write("drawn\n")


if __name__ == "__main__":
    main()

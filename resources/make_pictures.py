#!/usr/bin/env python3
"""Draws a placeholder for every picture of pictures.tsv and writes the ".pk" packs, the hall's
skin folder and the loose files into the program folder.

Each picture is one flat colour of its own (from its name) with its name written on it, at the
listed size. An animation strip gets its frames side by side, each a shade of the colour with its
frame number, and an entry "<name>.ani" beside it ("frames=N", "fps=10") as Kite2D reads it.
Packs are ZIP files with entries named by the picture path ("Btn/ok.png").
"""
import argparse
import colorsys
import io
import os
import sys
import zipfile
import zlib

from PIL import Image, ImageDraw, ImageFont

FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
_fonts = {}


def font(size):
    if size not in _fonts:
        try:
            _fonts[size] = ImageFont.truetype(FONT_FILE, size)
        except OSError:
            _fonts[size] = ImageFont.load_default()
    return _fonts[size]


def parse_numbers(text):
    values = []
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        if "-" in part:
            a, b = part.split("-", 1)
            values.extend(range(int(a), int(b) + 1))
        else:
            values.append(int(part))
    return values


def expand(name, numbers):
    """All names of a pattern: one list of values per {n}, in order."""
    if "{n}" not in name:
        return [name]
    lists = [parse_numbers(s) for s in numbers.split(";")]
    names = [name]
    for values in lists:
        names = [n.replace("{n}", str(v), 1) for n in names for v in values]
    return names


def read_list(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.startswith("name\t"):
                continue
            cols = line.split("\t")
            cols += [""] * (6 - len(cols))
            name, place, width, height, frames, numbers = cols[:6]
            for expanded in expand(name, numbers):
                rows.append((expanded, place, int(width), int(height), max(1, int(frames or 1))))
    return rows


def colour_of(name):
    hue = (zlib.crc32(name.lower().encode()) % 360) / 360.0
    r, g, b = colorsys.hsv_to_rgb(hue, 0.55, 0.85)
    return int(r * 255), int(g * 255), int(b * 255)


def label(draw, box, text, fill):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    size = max(6, min(14, h // 3))
    f = font(size)
    # Wrap at path separators first, then anywhere, so long names stay on the picture.
    words = text.replace("\\", "\\ ").split(" ")
    lines, current = [], ""
    for word in words:
        candidate = current + word
        if current and f.getlength(candidate) > w - 2:
            lines.append(current)
            current = word
        else:
            current = candidate
    lines.append(current)
    y = y0 + max(0, (h - len(lines) * (size + 1)) // 2)
    for line in lines:
        draw.text((x0 + 1, y), line, font=f, fill=fill)
        y += size + 1


def draw_outline(name, width, height):
    """A frame drawn over another picture: its border only, the middle left clear."""
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(image).rectangle((0, 0, width - 1, height - 1), outline=colour_of(name) + (255,), width=3)
    return image


def draw_picture(name, width, height, frames):
    if "_frame_" in name and name.startswith("Other"):
        return draw_outline(name, width, height)
    base = colour_of(name)
    image = Image.new("RGBA", (width * frames, height), base + (255,))
    draw = ImageDraw.Draw(image)
    for i in range(frames):
        shade = tuple(max(0, c - 40 * (i % 3)) for c in base)
        box = (i * width, 0, (i + 1) * width, height)
        draw.rectangle((box[0], box[1], box[2] - 1, box[3] - 1), fill=shade + (255,), outline=(0, 0, 0, 255))
        text = name if frames == 1 else "%s #%d" % (name, i)
        label(draw, box, text, (255, 255, 255, 255) if sum(shade) < 400 else (0, 0, 0, 255))
    return image


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", compress_level=1)
    return out.getvalue()


def mask_bmp(name, width, height):
    """A gift pattern: white with the number in black, saved as a 24-bit BMP."""
    digits = os.path.splitext(os.path.basename(name.replace("\\", "/")))[0]
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    f = font(max(10, height * 2 // 3))
    tw = f.getlength(digits)
    draw.text(((width - tw) / 2, height / 8), digits, font=f, fill=(0, 0, 0))
    out = io.BytesIO()
    image.save(out, "BMP")
    return out.getvalue()


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", required=True)
    parser.add_argument("--out", required=True, help="program folder (Resources\\ lies below it)")
    parser.add_argument("--stamp", required=True)
    parser.add_argument("--manifest", help="writes place, name, width, height, frames of every picture")
    args = parser.parse_args()

    resources = os.path.join(args.out, "Resources")
    packs = {}
    seen = set()
    manifest = []
    for name, place, width, height, frames in read_list(args.list):
        key = (place.lower(), name.lower().replace("\\", "/"))
        if key in seen:
            continue
        seen.add(key)
        manifest.append("%s\t%s\t%d\t%d\t%d" % (place, name, width, height, frames))
        path = name.replace("\\", "/")
        if place.lower().endswith(".pk"):
            entries = packs.setdefault(place, [])
            entries.append((path, png_bytes(draw_picture(name, width, height, frames))))
            if frames > 1:
                entries.append((path + ".ani", ("frames=%d\nfps=10\n" % frames).encode()))
        elif place == "Skin0":
            write_file(os.path.join(resources, "Skin0", path), png_bytes(draw_picture(name, width, height, 1)))
        elif place == "loose":
            data = mask_bmp(name, width, height) if path.lower().endswith(".bmp") else \
                png_bytes(draw_picture(name, width, height, 1))
            write_file(os.path.join(args.out, path), data)
        else:
            sys.exit("unknown place %r for %s" % (place, name))
    for pack, entries in packs.items():
        target = os.path.join(resources, pack)
        os.makedirs(resources, exist_ok=True)
        with zipfile.ZipFile(target + ".tmp", "w", zipfile.ZIP_STORED) as z:
            for path, data in entries:
                z.writestr(path, data)
        os.replace(target + ".tmp", target)
    if args.manifest:
        write_file(args.manifest, ("\n".join(manifest) + "\n").encode("utf-8"))
    write_file(args.stamp, b"%d pictures\n" % len(seen))


if __name__ == "__main__":
    main()

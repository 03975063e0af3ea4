#!/usr/bin/env python3
"""Draws every picture of pictures.tsv (the look is in the art package) and writes the ".pk"
packs, the hall's skin folder and the loose files into the program folder.

An animation strip gets its frames side by side and an entry "<name>.ani" beside it
("frames=N", "fps=10") as Kite2D reads it. Packs are ZIP files with entries named by the picture
path ("Btn/ok.png"). The output is the same at every run: no clock, fixed seeds.
"""
import argparse
import io
import os
import sys
import zipfile

from PIL import Image, ImageDraw

sys.dont_write_bytecode = True  # the source tree stays clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art import canvas, catalogue  # noqa: E402

# Fixed entry time, so that the packs come out the same byte for byte at every build.
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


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
            values = tuple(parse_numbers(numbers.split(";")[-1])) if "{n}" in name else ()
            for expanded in expand(name, numbers):
                rows.append((expanded, place, int(width), int(height), max(1, int(frames or 1)), values))
    return rows


def png_bytes(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=False, compress_level=6)
    return out.getvalue()


def mask_bmp(name, width, height):
    """A gift pattern: white with the number in black, saved as a 24-bit BMP (its dark pixels
    are where the gifts land, so it stays a plain mask)."""
    digits = os.path.splitext(os.path.basename(name.replace("\\", "/")))[0]
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    f = canvas.font(max(10, height * 2 // 3))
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
    parser.add_argument("--worded", help="writes the name of every picture that carries words")
    args = parser.parse_args()

    resources = os.path.join(args.out, "Resources")
    packs = {}
    seen = set()
    manifest = []
    worded = []

    def drawn(name, width, height, frames, values):
        image = catalogue.draw(name, width, height, frames, values)
        if image.info.get("words"):
            worded.append(name)
        return png_bytes(image)

    for name, place, width, height, frames, values in read_list(args.list):
        key = (place.lower(), name.lower().replace("\\", "/"))
        if key in seen:
            continue
        seen.add(key)
        manifest.append("%s\t%s\t%d\t%d\t%d" % (place, name, width, height, frames))
        path = name.replace("\\", "/")
        if place.lower().endswith(".pk"):
            entries = packs.setdefault(place, [])
            entries.append((path, drawn(name, width, height, frames, values)))
            if frames > 1:
                entries.append((path + ".ani", ("frames=%d\nfps=10\n" % frames).encode()))
        elif place == "Skin0":
            write_file(os.path.join(resources, "Skin0", path), drawn(name, width, height, 1, values))
        elif place == "loose":
            data = mask_bmp(name, width, height) if path.lower().endswith(".bmp") else \
                drawn(name, width, height, 1, values)
            write_file(os.path.join(args.out, path), data)
        else:
            sys.exit("unknown place %r for %s" % (place, name))
    for pack, entries in packs.items():
        target = os.path.join(resources, pack)
        os.makedirs(resources, exist_ok=True)
        with zipfile.ZipFile(target + ".tmp", "w", zipfile.ZIP_STORED) as z:
            for path, data in entries:
                z.writestr(zipfile.ZipInfo(path, ZIP_TIME), data)
        os.replace(target + ".tmp", target)
    if args.manifest:
        write_file(args.manifest, ("\n".join(manifest) + "\n").encode("utf-8"))
    if args.worded:
        write_file(args.worded, ("\n".join(worded) + "\n").encode("utf-8"))
    write_file(args.stamp, b"%d pictures\n" % len(seen))


if __name__ == "__main__":
    main()

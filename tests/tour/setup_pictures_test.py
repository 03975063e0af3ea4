"""The setup tools' pictures are drawn in the product's look, not as flat boxes: every push button
is rounded (its corner pixel clear), lights up on hover and darkens when pressed; every page
header differs from the others where the pages are told apart (the bottom-right of the header).

usage: setup_pictures_test.py MAKE_SETUP_PICTURES TABLE... (drawn into a scratch folder)"""
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # the source tree stays clean
import tour_faults  # noqa: E402
import tempfile

from PIL import Image


def luminance(rgb):
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]


def rows(table):
    with open(table, encoding="utf-8") as lines:
        for line in lines:
            line = line.split("#", 1)[0].strip()
            if line:
                parts = line.split(None, 3)
                yield parts[0], parts[2] if len(parts) > 2 else "", parts[3] if len(parts) > 3 else ""


def main():
    script, tables = sys.argv[1], sys.argv[2:]
    faults = []
    with tempfile.TemporaryDirectory() as out:
        for table in tables:
            subprocess.run([sys.executable, script, table, out, os.path.join(out, "stamp")], check=True)
            buttons, headers = {}, []
            for picture, look, label in rows(table):
                image = Image.open(os.path.join(out, picture + ".png")).convert("RGBA")
                kind, _, state = look.partition(":")
                if kind in ("main", "second"):
                    if image.getpixel((0, 0))[3] >= image.getpixel((image.width // 2, 3))[3]:
                        faults.append("%s: button %s has square corners" % (picture, label))
                    buttons.setdefault((kind, label, image.size), {})[state] = image.getpixel((image.width // 2, 3))
                elif kind == "header":
                    headers.append((picture, image.getpixel((image.width - 10, image.height - 10))))
            if not buttons or not headers:
                faults.append("%s: names no push buttons or no page headers by their look" % table)
            for (kind, label, size), states in buttons.items():
                normal = states.get("normal")
                if normal and "hover" in states and luminance(states["hover"]) <= luminance(normal):
                    faults.append("%s %s: hover is not lighter than normal" % (label, size))
                if normal and "pressed" in states and luminance(states["pressed"]) >= luminance(normal):
                    faults.append("%s %s: pressed is not darker than normal" % (label, size))
            for i, (a, pa) in enumerate(headers):
                for b, pb in headers[i + 1:]:
                    if max(abs(x - y) for x, y in zip(pa[:3], pb[:3])) <= 2:
                        faults.append("headers %s and %s look alike at their bottom right" % (a, b))
    return tour_faults.report(faults)


if __name__ == "__main__":
    sys.exit(main())

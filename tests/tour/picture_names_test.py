"""No picture carries its own file name: draws every picture of the list with the generator and
keeps every text it writes onto one (labels, numbers, glyphs); none may hold the picture's base
name, a file extension or a name's underscores.

usage: picture_names_test.py RESOURCES_FOLDER (holding make_pictures.py and pictures.tsv)"""
import os
import re
import sys

from PIL import ImageDraw


def main():
    resources = sys.argv[1]
    sys.path.insert(0, resources)
    import make_pictures
    from art import catalogue

    written = []
    original = ImageDraw.ImageDraw.text

    def text(self, xy, content, *args, **kwargs):
        written.append(str(content))
        return original(self, xy, content, *args, **kwargs)

    ImageDraw.ImageDraw.text = text
    faults = []
    rows = make_pictures.read_list(os.path.join(resources, "pictures.tsv"))
    for name, place, width, height, frames, values in rows:
        if name.lower().endswith(".bmp") and place == "loose":
            continue  # drawn as a mask, with no text
        written.clear()
        catalogue.draw(name, width, height, frames, values)
        base = re.split(r"[\\/]", name)[-1].rsplit(".", 1)[0].lower()
        for content in written:
            lowered = content.lower()
            if (len(base) >= 3 and not base.isdigit() and base in lowered) or "_" in content or \
                    re.search(r"\.(png|bmp|jpg|gif)", lowered):
                faults.append("%s: writes %r" % (name, content))
    for fault in faults:
        print(fault)
    print("%d pictures drawn, %d write a name" % (len(rows), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

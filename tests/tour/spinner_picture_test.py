"""The video's loading spinner reads as one: its bar, which the room turns about its centre over
its background, is an arc on a ring (square, clear in the middle, its ink all at one distance
from the centre and covering only part of the turn), and its background is the whole ring.

usage: spinner_picture_test.py RESOURCES_FOLDER"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the source tree stays clean
import tour_faults  # noqa: E402


def ring_cover(image):
    """(radii of the inked pixels, the share of 36 directions with ink)."""
    w, h = image.size
    alpha = image.getchannel("A").load()
    radii, directions = [], set()
    for y in range(h):
        for x in range(w):
            if alpha[x, y] > 128:
                dx, dy = x + 0.5 - w / 2.0, y + 0.5 - h / 2.0
                radii.append(math.hypot(dx, dy))
                directions.add(int((math.degrees(math.atan2(dy, dx)) + 360) % 360 // 10))
    return radii, len(directions) / 36.0


def main():
    resources = sys.argv[1]
    sys.path.insert(0, resources)
    import make_pictures
    from art import catalogue

    rows = {name: (w, h, frames, values) for name, place, w, h, frames, values in
            make_pictures.read_list(os.path.join(resources, "pictures.tsv"))}
    faults = []
    for name in ("Pic\\loading_bar.png", "Pic\\loading_bg.png"):
        w, h, frames, values = rows[name]
        if w != h:
            faults.append("%s is %dx%d, not square: turned, it sweeps past its background" % (name, w, h))
            continue
        image = catalogue.draw(name, w, h, frames, values)
        radii, cover = ring_cover(image)
        if not radii:
            faults.append("%s draws nothing" % name)
            continue
        if name.endswith("bar.png"):
            if min(radii) < w / 4.0:
                faults.append("%s has ink %.1f px from its centre: it reads as a bar, not an arc" % (name, min(radii)))
            if not 0.15 <= cover <= 0.75:
                faults.append("%s covers %.0f %% of the turn: no arc to follow" % (name, cover * 100))
        elif cover < 1.0:
            faults.append("%s covers %.0f %% of the turn, not the whole ring" % (name, cover * 100))
    return tour_faults.report(faults)


if __name__ == "__main__":
    sys.exit(main())

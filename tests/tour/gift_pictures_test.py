"""Each gift of the development platform shows what it is called: its pack picture (keyed by the
gift's id) draws the glyph of the gift's name, and no two gift pictures draw the same glyph.

usage: gift_pictures_test.py RESOURCES_FOLDER PLATFORM_LINEUP_SOURCE"""
import os
import re
import sys

sys.dont_write_bytecode = True  # the source tree stays clean
import tour_faults  # noqa: E402

# What a picture of each name may show.
FITTING = {
    "玫瑰": "🌹🥀",
    "飞吻": "💋😘",
    "蛋糕": "🎂🍰🧁",
    "钻戒": "💍",
    "火箭": "🚀",
    "人气礼物": "🔥🌟⭐",
    "座驾礼物": "🚗🚙🏎🚘",
}


def platform_gifts(lineup_source):
    """(id, name) of every gift the platform lists, read from its source."""
    text = open(lineup_source, encoding="utf-8").read()
    timed = re.search(r"kTimedGift\s*=\s*(\d+)", open(os.path.join(os.path.dirname(lineup_source), "Lineup.h"),
                                                      encoding="utf-8").read()).group(1)
    body = text[text.index("PlatformGifts()"):]
    body = body[:body.index("}};") + 3]
    return [(int(timed if i == "kTimedGift" else i), name) for i, name in re.findall(r'\{(\w+), "([^"]+)"', body)]


def main():
    resources, lineup = sys.argv[1], sys.argv[2]
    sys.path.insert(0, resources)
    import make_pictures
    from art import canvas, catalogue

    drawn = []
    original = canvas.glyph

    def glyph(char):
        drawn.append(char)
        return original(char)

    canvas.glyph = glyph
    glyph_of = {}
    for name, place, width, height, frames, values in make_pictures.read_list(os.path.join(resources, "pictures.tsv")):
        match = re.fullmatch(r"Gift\\(\d+)\.png", name)
        if not match:
            continue
        drawn.clear()
        catalogue.draw(name, width, height, frames, values)
        glyph_of[int(match.group(1))] = "".join(drawn)

    faults = []
    gifts = platform_gifts(lineup)
    if not gifts:
        faults.append("the platform lists no gifts")
    for gift_id, name in gifts:
        shown = glyph_of.get(gift_id)
        if shown is None:
            faults.append("%d %s: no pack picture" % (gift_id, name))
        elif name not in FITTING:
            faults.append("%d %s: a name this test does not know" % (gift_id, name))
        elif not shown or shown not in FITTING[name]:
            faults.append("%d %s: shows %r" % (gift_id, name, shown))
    by_glyph = {}
    for gift_id, shown in sorted(glyph_of.items()):
        by_glyph.setdefault(shown, []).append(gift_id)
    for shown, ids in by_glyph.items():
        if len(ids) > 1:
            faults.append("gifts %s share %r" % (ids, shown))
    return tour_faults.report(faults, "%d gift pictures, %d platform gifts, %d faults" % (len(glyph_of), len(gifts), len(faults)))


if __name__ == "__main__":
    sys.exit(main())

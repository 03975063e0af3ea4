"""Exit status 0 when a grab of the room window shows the room: the user's corner of the title bar
(avatar, nickname, balance), blank while loading, is drawn, and the video display plays the demo's
test pattern, whose colour bars cross the display's middle row."""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour = header[:4]
    assert depth == 8 and colour in (2, 6), "unexpected PNG format"
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        previous = line
    return width, height, step, rows


def colours(rows, step, x0, y0, x1, y1):
    return {bytes(rows[y][x * step:x * step + 3]) for y in range(y0, y1, 2) for x in range(x0, x1, 2)}


# The video display of a room without a game, and the pattern's bars (cyan, magenta, blue, yellow,
# green) between its black edge and its counter, each an eighth of the picture wide.
DISPLAY_LEFT, DISPLAY_TOP, DISPLAY_WIDTH, DISPLAY_BOTTOM = 184, 82, 480, 440
BARS = [(0, 255, 255), (255, 0, 255), (0, 0, 255), (255, 255, 0), (0, 255, 0)]


def shows_bars(rows, step):
    y = (DISPLAY_TOP + DISPLAY_BOTTOM) // 2
    for i, expected in enumerate(BARS):
        x = DISPLAY_LEFT + DISPLAY_WIDTH // 8 * (i + 1) + DISPLAY_WIDTH // 16
        pixel = rows[y][x * step:x * step + 3]
        if any(abs(a - b) > 48 for a, b in zip(pixel, expected)):
            return False
    return True


def main():
    width, height, step, rows = read_png(sys.argv[1])
    if width < 1000 or height < 700:
        print(f"the grab is {width}x{height}, not the room window")
        return 1
    title_bar = colours(rows, step, 680, 0, 920, 36)
    bars = shows_bars(rows, step)
    print(f"user's corner of the title bar: {len(title_bar)} colours, test pattern's bars: {'yes' if bars else 'no'}")
    return 0 if len(title_bar) > 8 and bars else 1


sys.exit(main())

"""Drawing primitives. Shapes are drawn supersampled and scaled down (antialiasing); text and
glyphs are drawn afterwards at the picture's own size so that they stay crisp."""
import os

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter, ImageFont

from . import palette

CJK_FONTS = ["/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"]
EMOJI_FONTS = ["/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"]
EMOJI_SIZE = 109  # the one bitmap size the colour-emoji font carries

_fonts = {}
_glyphs = {}


def _first_existing(paths):
    for path in paths:
        if os.path.exists(path):
            return path
    return None


def font(size):
    if size not in _fonts:
        path = _first_existing(CJK_FONTS)
        _fonts[size] = ImageFont.truetype(path, size) if path else ImageFont.load_default()
    return _fonts[size]


def have_emoji():
    return _first_existing(EMOJI_FONTS) is not None


def glyph(char):
    """The colour glyph of an emoji, cropped to its ink, or None without the font."""
    if char in _glyphs:
        return _glyphs[char]
    path = _first_existing(EMOJI_FONTS)
    image = None
    if path:
        if "emoji" not in _fonts:
            _fonts["emoji"] = ImageFont.truetype(path, EMOJI_SIZE)
        f = _fonts["emoji"]
        image = Image.new("RGBA", (EMOJI_SIZE * 2, EMOJI_SIZE * 2), (0, 0, 0, 0))
        ImageDraw.Draw(image).text((EMOJI_SIZE // 2, EMOJI_SIZE // 2), char, font=f, embedded_color=True)
        box = image.getbbox()
        image = image.crop(box) if box else None
    _glyphs[char] = image
    return image


def text_width(text, size):
    return font(size).getlength(text)


def vertical_gradient(size, top, bottom):
    w, h = size
    ramp = Image.linear_gradient("L").resize((max(1, w), max(1, h)))
    a = Image.new("RGBA", (max(1, w), max(1, h)), tuple(top[:3]) + (255,))
    b = Image.new("RGBA", (max(1, w), max(1, h)), tuple(bottom[:3]) + (255,))
    return Image.composite(b, a, ramp)


def horizontal_gradient(size, left, right):
    w, h = size
    return vertical_gradient((h, w), left, right).transpose(Image.Transpose.ROTATE_90).transpose(
        Image.Transpose.FLIP_TOP_BOTTOM)


class Picture:
    """One picture: shapes in a supersampled layer, then overlays at the final size."""

    def __init__(self, width, height, ss=None):
        self.w, self.h = width, height
        if ss is None:
            ss = 4 if width * height <= 160 * 160 else (2 if width * height <= 700 * 600 else 1)
        self.ss = ss
        self.big = Image.new("RGBA", (width * ss, height * ss), (0, 0, 0, 0))
        self.overlays = []
        self.dy = 0  # content offset (pressed controls move their content 1 px down)

    # --- geometry helpers -------------------------------------------------------------
    def _box(self, box):
        x0, y0, x1, y1 = box
        s = self.ss
        return (int(round(x0 * s)), int(round(y0 * s)), int(round(x1 * s)) - 1, int(round(y1 * s)) - 1)

    def _paste(self, fill_image, mask):
        layer = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
        layer.paste(fill_image, (0, 0), mask)
        self.big = Image.alpha_composite(self.big, layer)

    def _mask(self):
        return Image.new("L", self.big.size, 0)

    # --- shapes ------------------------------------------------------------------------
    def rect(self, box, radius=0, fill=None, top=None, bottom=None, left=None, right=None, alpha=255,
             outline=None, width=1.0, outline_alpha=255):
        """A (rounded) rectangle: a flat fill, a vertical (top/bottom) or horizontal (left/right)
        gradient, and an optional border inside the box."""
        b = self._box(box)
        r = radius * self.ss
        if fill is not None or top is not None or left is not None:
            mask = self._mask()
            ImageDraw.Draw(mask).rounded_rectangle(b, radius=r, fill=alpha)
            size = self.big.size
            if top is not None:
                grad = Image.new("RGBA", size, (0, 0, 0, 0))
                grad.paste(vertical_gradient((b[2] - b[0] + 1, b[3] - b[1] + 1), top, bottom), (b[0], b[1]))
                self._paste(grad, mask)
            elif left is not None:
                grad = Image.new("RGBA", size, (0, 0, 0, 0))
                grad.paste(horizontal_gradient((b[2] - b[0] + 1, b[3] - b[1] + 1), left, right), (b[0], b[1]))
                self._paste(grad, mask)
            else:
                self._paste(Image.new("RGBA", size, tuple(fill[:3]) + (255,)), mask)
        if outline is not None:
            mask = self._mask()
            wpx = max(1, int(round(width * self.ss)))
            ImageDraw.Draw(mask).rounded_rectangle(b, radius=r, outline=outline_alpha, width=wpx)
            self._paste(Image.new("RGBA", self.big.size, tuple(outline[:3]) + (255,)), mask)

    def cut(self, box, radius=0):
        """Makes a (rounded) rectangle clear again: a window onto what lies below the picture."""
        mask = self._mask()
        ImageDraw.Draw(mask).rounded_rectangle(self._box(box), radius=radius * self.ss, fill=255)
        self.big.paste((0, 0, 0, 0), (0, 0), mask)

    def highlight(self, box, radius, alpha=31):
        """The one soft highlight: a 1 px white line along the top edge inside the shape."""
        x0, y0, x1, y1 = box
        mask = self._mask()
        d = ImageDraw.Draw(mask)
        b = self._box(box)
        d.rounded_rectangle(b, radius=radius * self.ss, fill=alpha)
        inner = self._mask()
        ImageDraw.Draw(inner).rounded_rectangle((b[0], b[1] + self.ss, b[2], b[3]), radius=radius * self.ss, fill=255)
        mask = ImageChops.subtract(mask, inner)
        self._paste(Image.new("RGBA", self.big.size, (255, 255, 255, 255)), mask)

    def shadow(self, box, radius, blur=4, alpha=90, offset=2):
        """A soft shadow under a card, kept inside the picture."""
        mask = self._mask()
        x0, y0, x1, y1 = box
        ImageDraw.Draw(mask).rounded_rectangle(self._box((x0, y0 + offset, x1, y1 + offset)),
                                               radius=radius * self.ss, fill=alpha)
        mask = mask.filter(ImageFilter.GaussianBlur(blur * self.ss))
        self._paste(Image.new("RGBA", self.big.size, (8, 4, 16, 255)), mask)

    def ellipse(self, box, fill=None, alpha=255, outline=None, width=1.0, top=None, bottom=None):
        b = self._box(box)
        if fill is not None or top is not None:
            mask = self._mask()
            ImageDraw.Draw(mask).ellipse(b, fill=alpha)
            if top is not None:
                grad = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
                grad.paste(vertical_gradient((b[2] - b[0] + 1, b[3] - b[1] + 1), top, bottom), (b[0], b[1]))
                self._paste(grad, mask)
            else:
                self._paste(Image.new("RGBA", self.big.size, tuple(fill[:3]) + (255,)), mask)
        if outline is not None:
            mask = self._mask()
            ImageDraw.Draw(mask).ellipse(b, outline=255, width=max(1, int(round(width * self.ss))))
            self._paste(Image.new("RGBA", self.big.size, tuple(outline[:3]) + (255,)), mask)

    def polygon(self, points, fill, alpha=255):
        mask = self._mask()
        ImageDraw.Draw(mask).polygon([(x * self.ss, y * self.ss) for x, y in points], fill=alpha)
        self._paste(Image.new("RGBA", self.big.size, tuple(fill[:3]) + (255,)), mask)

    def lines(self, points, colour, width=1.5, alpha=255, closed=False):
        """A stroke through points, round-capped."""
        mask = self._mask()
        d = ImageDraw.Draw(mask)
        pts = [(x * self.ss, y * self.ss) for x, y in points]
        if closed:
            pts.append(pts[0])
        wpx = max(1, int(round(width * self.ss)))
        d.line(pts, fill=alpha, width=wpx, joint="curve")
        r = wpx / 2.0
        for x, y in pts:
            d.ellipse((x - r, y - r, x + r, y + r), fill=alpha)
        self._paste(Image.new("RGBA", self.big.size, tuple(colour[:3]) + (255,)), mask)

    def arc(self, box, start, end, colour, width=1.5, alpha=255):
        mask = self._mask()
        ImageDraw.Draw(mask).arc(self._box(box), start, end, fill=alpha, width=max(1, int(round(width * self.ss))))
        self._paste(Image.new("RGBA", self.big.size, tuple(colour[:3]) + (255,)), mask)

    def glow(self, box, colour, alpha=150):
        """A soft radial glow (for objects floating over the stage)."""
        b = self._box(box)
        w, h = b[2] - b[0] + 1, b[3] - b[1] + 1
        if w < 2 or h < 2:
            return
        ramp = ImageChops.invert(Image.radial_gradient("L")).resize((w, h))
        ramp = ramp.point(lambda v: int(v * alpha / 255.0))
        mask = self._mask()
        mask.paste(ramp, (b[0], b[1]))
        self._paste(Image.new("RGBA", self.big.size, tuple(colour[:3]) + (255,)), mask)

    def image(self, image, box):
        """Pastes a ready image scaled into box (supersampled coordinates handled here)."""
        b = self._box(box)
        w, h = b[2] - b[0] + 1, b[3] - b[1] + 1
        if w < 1 or h < 1:
            return
        layer = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
        layer.paste(image.resize((w, h), Image.Resampling.LANCZOS), (b[0], b[1]))
        self.big = Image.alpha_composite(self.big, layer)

    # --- overlays at the final size ----------------------------------------------------
    def text(self, box, text, colour, size, align="center", shadow=None, alpha=255):
        self.overlays.append(("text", box, text, colour, size, align, shadow, alpha))

    def emoji(self, box, char, alpha=255, angle=0.0, scale=1.0):
        self.overlays.append(("emoji", box, char, alpha, angle, scale))

    def words(self):
        """The texts written on the picture, blanks left out."""
        return [item[2] for item in self.overlays if item[0] == "text" and item[2].strip()]

    def render(self, words=True):
        """The picture at its size; without its texts when `words` is false (see write_words)."""
        # Box averaging: a flat fill stays exactly its colour up to the shape's edge (no ringing).
        image = self.big if self.ss == 1 else self.big.resize((self.w, self.h), Image.Resampling.BOX)
        for item in self.overlays:
            if item[0] == "text":
                if words:
                    _draw_text(image, *item[1:], dy=self.dy)
            else:
                _draw_emoji(image, *item[1:], dy=self.dy)
        return image

    def write_words(self, image, backdrop, ratio, fade=0.45):
        """Writes the texts on `image`, the picture rendered without them and faded since (a
        disabled control): each in its colour faded as the picture was, over the ground under it
        (`backdrop` where the picture is clear), then moved away from that ground in lightness
        just until it stands `ratio` from it, so that it looks as muted as it can and still reads."""
        for item in self.overlays:
            if item[0] != "text":
                continue
            box, text, colour, size, align, shadow, alpha = item[1:]
            ground = _ground(image, box, backdrop)
            faded = palette.mix(ground, palette.desaturate(colour, 0.4), fade)
            _draw_text(image, box, text, palette.standing_from(faded, ground, ratio), size, align, shadow, alpha,
                       dy=self.dy)


def _ground(image, box, backdrop):
    """The colour most of `box` shows, `backdrop` where the image is clear."""
    x0, y0, x1, y1 = (int(round(v)) for v in box)
    x0, y0 = max(0, x0), max(0, y0)
    x1, y1 = min(image.width, x1), min(image.height, y1)
    counts = {}
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b, a = image.getpixel((x, y))
            colour = (r, g, b) if a >= 128 else tuple(backdrop[:3])
            counts[colour] = counts.get(colour, 0) + 1
    return max(counts, key=counts.get) if counts else tuple(backdrop[:3])


def _draw_text(image, box, text, colour, size, align, shadow, alpha, dy=0):
    x0, y0, x1, y1 = box
    f = font(size)
    layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    width = f.getlength(text)
    ascent, descent = f.getmetrics()
    if align == "center":
        x = x0 + (x1 - x0 - width) / 2.0
    elif align == "right":
        x = x1 - width
    else:
        x = x0
    # Centre the ink of CJK text: the font's em box sits a little high in its line.
    bbox = f.getbbox("国")
    ink_h = bbox[3] - bbox[1]
    y = y0 + (y1 - y0 - ink_h) / 2.0 - bbox[1] + dy
    if shadow is not None:
        d.text((round(x), round(y) + 1), text, font=f, fill=tuple(shadow[:3]) + (90,))
    d.text((round(x), round(y)), text, font=f, fill=tuple(colour[:3]) + (alpha,))
    image.alpha_composite(layer)


def _draw_emoji(image, box, char, alpha, angle, scale, dy=0):
    g = glyph(char)
    if g is None:
        return
    x0, y0, x1, y1 = box
    bw, bh = (x1 - x0) * scale, (y1 - y0) * scale
    ratio = min(bw / g.width, bh / g.height)
    w, h = max(1, int(round(g.width * ratio))), max(1, int(round(g.height * ratio)))
    g2 = g.resize((w, h), Image.Resampling.LANCZOS)
    if angle:
        g2 = g2.rotate(angle, resample=Image.Resampling.BICUBIC, expand=True)
    if alpha < 255:
        a = g2.getchannel("A").point(lambda v: v * alpha // 255)
        g2.putalpha(a)
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0 + dy
    layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
    layer.paste(g2, (int(round(cx - g2.width / 2.0)), int(round(cy - g2.height / 2.0))))
    image.alpha_composite(layer)


def disabled(image, backdrop):
    """Disabled look: 60 % less saturation at 45 % opacity, seen over the surface the control
    sits on. The shape keeps its own outline and stays opaque inside, so that it reads the same
    on screen as in the picture."""
    rgb = ImageEnhance.Color(image.convert("RGB")).enhance(0.4)
    flat = Image.new("RGB", image.size, tuple(backdrop[:3]))
    out = Image.blend(flat, rgb, 0.45).convert("RGBA")
    out.putalpha(image.getchannel("A"))
    return out


def fit_label(words, width, height, minimum=10, factor=0.55):
    """The first wording that fits one line at about 0.55 x the height; smaller only when none
    does (never under the minimum). Returns (text, size)."""
    if isinstance(words, str):
        words = [words]
    size = max(minimum, int(round(height * factor)))
    for word in words:
        if text_width(word, size) <= width:
            return word, size
    word = min(words, key=len)
    while size > minimum and text_width(word, size) > width:
        size -= 1
    return word, size

// Fonts, metrics and text drawing with pango.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "DeviceContext.h"
#include "GdiObject.h"
#include "LayoutCache.h"
#include "platform/GdiDrawListener.h"
#include "platform/Win32Text.h"

using namespace platform::gdi;

namespace {

// Em size in pixels for a font created with height 0.
constexpr int kDefaultHeight = 12;

// Created on a thread's first use and kept for its lifetime. It depends on no DC, so a font can be
// measured while it is being created.
PangoContext* metricsContext() {
    thread_local PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    return context;
}

// Ascent and descent in pixels of the description at its current size.
void measure(const PangoFontDescription* description, int* ascent, int* descent) {
    // The language influences which fonts the metrics take in. GetTextMetricsW passes the same
    // one, so its average width fits these heights.
    PangoFontMetrics* m = pango_context_get_metrics(metricsContext(), description, pango_language_from_string("zh-cn"));
    *ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
    *descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
    pango_font_metrics_unref(m);
}

// Fits the size: a negative height is the em height, a positive one the cell height.
void fitHeight(PangoFontDescription* description, LONG height) {
    double em = height == 0 ? kDefaultHeight : std::abs(height);
    // An absolute size is in device units, so no screen resolution enters into it.
    pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
    // -12 is done here with an em of 12. Only a positive height needs the fitting below.
    if (height <= 0) return;
    // Scales the em by wanted over measured height: for 20, a measured cell of 25 gives 20 * 20 /
    // 25 = 16. Rounded metrics are not strictly proportional, so it repeats, but three times at
    // most. The test for cell <= 0 also guards the division.
    for (int round = 0; round < 3; ++round) {
        int ascent, descent;
        measure(description, &ascent, &descent);
        int cell = ascent + descent;
        if (cell == height || cell <= 0) return;
        em = em * height / cell;
        pango_font_description_set_absolute_size(description, em * PANGO_SCALE);
    }
}

// A DC whose font handle does not resolve draws and measures with the stock GUI font.
Font* currentFont(Dc* dc) {
    Font* f = FindFont(dc->state.font);
    return f ? f : FindFont(GetStockObject(DEFAULT_GUI_FONT));
}

// The text with its '&' mnemonics resolved: the mnemonic's byte offset in `underline` (or -1).
std::string stripPrefixes(const std::wstring& text, int* underline) {
    std::wstring out;
    *underline = -1;
    for (size_t i = 0; i < text.size(); ++i) {
        // "&File" becomes "File" with offset 0, and "A&&B" becomes "A&B" without a mnemonic. A
        // lone '&' at the very end stays as text, and of several mnemonics the last one counts.
        // The offset is the UTF-8 length of the output so far, since pango indexes bytes: after
        // one three-byte character it is 3.
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != L'&') *underline = static_cast<int>(platform::ToUtf8(out).size());
        }
        out += text[i];
    }
    return platform::ToUtf8(out);
}

std::wstring takeText(LPCWSTR text, int length) {
    if (!text) return {};
    // A negative length means the text is null-terminated. With a given length, wcsnlen still
    // stops at an earlier terminator and reads no further than that length.
    size_t n = length < 0 ? wcslen(text) : static_cast<size_t>(length);
    return std::wstring(text, wcsnlen(text, n));
}

PangoLayout* newLayout(Dc* dc, const std::string& utf8) {
    // Built from the DC's own cairo context, so it follows a matrix or surface that the cache
    // cannot serve.
    PangoLayout* layout = pango_cairo_create_layout(dc->cr);
    pango_layout_set_font_description(layout, currentFont(dc)->description);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    return layout;
}

// The lines LOGFONT's underline and strike-out ask for.
int linesOf(const Font* font) {
    return (font->log.lfUnderline ? kUnderlineLine : 0) | (font->log.lfStrikeOut ? kStrikeOutLine : 0);
}

// The font's lines under or through the whole text, and the mnemonic's underline under its one
// character.
void decorate(PangoLayout* layout, const std::string& utf8, int lines, int underline) {
    if (lines == 0 && underline < 0) return;
    PangoAttrList* attributes = pango_attr_list_new();
    // A new attribute spans the whole text unless its indexes are set. The list takes ownership of
    // what is inserted.
    if (lines & kUnderlineLine) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lines & kStrikeOutLine) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    // Skipped when the whole text is underlined, because the mnemonic's line is then already part
    // of it.
    if (underline >= 0 && !(lines & kUnderlineLine)) {
        PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
        a->start_index = underline;
        // The end index is exclusive and counts bytes: a three-byte character at offset 0 gives
        // the range 0 to 3.
        a->end_index = static_cast<guint>(g_utf8_next_char(utf8.c_str() + underline) - utf8.c_str());
        pango_attr_list_insert(attributes, a);
    }
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

void shapeLayout(PangoLayout* layout, const RECT& rect, UINT format);

// A layout of the text as DrawTextW shapes it (or, with no format, as TextOutW does), taken from
// the thread's cache where the DC allows; the caller owns one reference.
PangoLayout* makeLayout(Dc* dc, const std::string& utf8, int underline = -1, const RECT* rect = nullptr,
                        UINT format = 0) {
    const Font* font = currentFont(dc);
    const int lines = linesOf(font);
    // Shared by the cached and the uncached path, so both give the text the same lines, wrapping
    // and alignment.
    auto fill = [&](PangoLayout* layout) {
        decorate(layout, utf8, lines, underline);
        if (rect) shapeLayout(layout, *rect, format);
        return layout;
    };
    if (!CacheableFor(dc->cr)) return fill(newLayout(dc, utf8));
    const PangoFontDescription* description = font->description;
    char* name = pango_font_description_to_string(description);
    // The key has to name everything that shapes the layout, or a hit would return the wrong one.
    // Only the rectangle's size goes in, so text that merely moves still hits. Without a rectangle
    // the format is ~0u, which keeps TextOutW layouts apart from those of DrawTextW.
    LayoutKey key{name,
                  lines,
                  utf8,
                  underline,
                  rect ? format : ~0u,
                  rect ? int(rect->right - rect->left) : 0,
                  rect ? int(rect->bottom - rect->top) : 0};
    g_free(name);
    // The extra reference is the caller's to release; the cache may drop its own at any later
    // KeepLayout.
    if (PangoLayout* cached = FindLayout(key)) return PANGO_LAYOUT(g_object_ref(cached));
    // Comes from the thread's context, not the DC's, because it outlives this drawing call.
    PangoLayout* layout = NewCachedLayout();
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    fill(layout);
    // One reference goes to the cache and one to the caller. From here on the layout must not be
    // altered, as later hits return this same object.
    KeepLayout(std::move(key), PANGO_LAYOUT(g_object_ref(layout)));
    return layout;
}

void drawLayout(Dc* dc, PangoLayout* layout, double x, double y) {
    cairo_t* cr = dc->cr;
    // The background covers the logical box, not just the ink. Its x can be above 0 when pango has
    // aligned the text within a width, so the box's offset is added.
    if (dc->state.bkMode == OPAQUE) {
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        SetSourceColor(cr, dc->state.bkColor);
        cairo_rectangle(cr, x + logical.x, y + logical.y, logical.width, logical.height);
        cairo_fill(cr);
    }
    SetSourceColor(cr, dc->state.textColor);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

struct TextBlock {
    int width = 0;
    int height = 0;
};

// Uses the logical extents, so spaces and the full line height count even where no ink falls.
TextBlock blockOf(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    return TextBlock{logical.width, logical.height};
}

// Lays the text out for DrawTextW: wrapping, ellipsis and alignment by the format.
void shapeLayout(PangoLayout* layout, const RECT& rect, UINT format) {
    // Clamped because pango reads a negative width as no width at all, which would turn wrapping
    // off for a reversed rectangle.
    int width = std::max<LONG>(0, rect.right - rect.left);
    bool single = format & DT_SINGLELINE;
    // DT_SINGLELINE wins over DT_WORDBREAK. The wrap mode breaks between words and splits a word
    // only when it does not fit a line by itself.
    if (format & DT_WORDBREAK && !single) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    // DT_CALCRECT asks for the size of the full text, so nothing is shortened while measuring.
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS) && !(format & DT_CALCRECT)) {
        pango_layout_set_width(layout, width * PANGO_SCALE);
        pango_layout_set_ellipsize(layout, format & DT_PATH_ELLIPSIS ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
        if (!single && format & DT_WORDBREAK) {
            // Whole lines that fit, the last one cut with the ellipsis.
            pango_layout_set_height(layout, std::max<LONG>(1, rect.bottom - rect.top) * PANGO_SCALE);
        }
    }
    // With a layout width this places the lines within it. Without one it only aligns the lines to
    // each other, and DrawTextW moves the block itself.
    if (format & DT_CENTER) {
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    } else if (format & DT_RIGHT) {
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
    }
}

std::wstring prepareText(std::wstring text, UINT format) {
    // A single line loses its breaks entirely, with no space put in: "a\r\nb" becomes "ab".
    // Otherwise only the carriage returns go and the line feeds separate the lines.
    if (format & DT_SINGLELINE) {
        text.erase(std::remove_if(text.begin(), text.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }),
                   text.end());
    } else {
        text.erase(std::remove(text.begin(), text.end(), L'\r'), text.end());
    }
    // Without DT_EXPANDTABS each tab counts as one space.
    if (!(format & DT_EXPANDTABS)) std::replace(text.begin(), text.end(), L'\t', L' ');
    return text;
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* log) {
    if (!log) return nullptr;
    auto* font = new Font();
    font->log = *log;
    // The caller's face name may fill the array without a terminator, and the conversion below
    // reads up to one.
    font->log.lfFaceName[LF_FACESIZE - 1] = 0;
    font->description = pango_font_description_new();
    std::string face = platform::ToUtf8(font->log.lfFaceName);
    pango_font_description_set_family(font->description, face.empty() ? "sans-serif" : face.c_str());
    // LOGFONT and pango use the same numeric weight scale, with 400 as normal, so the value is
    // passed through. Zero means no preference and becomes normal.
    pango_font_description_set_weight(font->description,
                                      static_cast<PangoWeight>(log->lfWeight == 0 ? FW_NORMAL : log->lfWeight));
    pango_font_description_set_style(font->description, log->lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // Has to come last, since the measured cell depends on the family, weight and style set above.
    fitHeight(font->description, log->lfHeight);
    return static_cast<HFONT>(Register(font));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWidth = width;
    log.lfEscapement = escapement;
    log.lfOrientation = orientation;
    log.lfWeight = weight;
    // The flags are compared with zero before narrowing, because a plain cast to BYTE would turn
    // 256 into 0.
    log.lfItalic = static_cast<BYTE>(italic != 0);
    log.lfUnderline = static_cast<BYTE>(underline != 0);
    log.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    log.lfCharSet = static_cast<BYTE>(charSet);
    log.lfOutPrecision = static_cast<BYTE>(outPrecision);
    log.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    log.lfQuality = static_cast<BYTE>(quality);
    log.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 characters into the zeroed structure, so a terminator
    // remains.
    if (face) wcsncpy(log.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&log);
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) {
    Dc* dc = FindDc(hdc);
    if (!dc || !tm) return FALSE;
    Font* font = currentFont(dc);
    int ascent, descent;
    measure(font->description, &ascent, &descent);
    PangoFontMetrics* m =
        pango_context_get_metrics(metricsContext(), font->description, pango_language_from_string("zh-cn"));
    int average = static_cast<int>(std::lround(pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE)));
    pango_font_metrics_unref(m);
    // The size was set as an absolute one, so dividing by PANGO_SCALE gives pixels.
    int em = static_cast<int>(std::lround(pango_font_description_get_size(font->description) / double(PANGO_SCALE)));
    *tm = TEXTMETRICW{};
    tm->tmHeight = ascent + descent;
    tm->tmAscent = ascent;
    tm->tmDescent = descent;
    // What the cell has beyond the em: a cell of 20 with an em of 16 gives 4. The clamp covers
    // fonts whose cell is smaller than their em.
    tm->tmInternalLeading = std::max(0, tm->tmHeight - em);
    tm->tmAveCharWidth = average;
    tm->tmMaxCharWidth = em;  // the full-width CJK characters are the widest
    tm->tmWeight = font->log.lfWeight == 0 ? FW_NORMAL : font->log.lfWeight;
    tm->tmItalic = font->log.lfItalic;
    tm->tmUnderlined = font->log.lfUnderline;
    tm->tmStruckOut = font->log.lfStrikeOut;
    tm->tmCharSet = font->log.lfCharSet;
    // This range, the two characters and the aspect values are fixed and not read from the font.
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFF;
    tm->tmDefaultChar = L'?';
    tm->tmBreakChar = L' ';
    tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int length, LPSIZE size) {
    Dc* dc = FindDc(hdc);
    if (!dc || !size || (length > 0 && !text)) return FALSE;
    // takeText reads a negative length as null-terminated, so it is raised to 0 here and measures
    // as empty text.
    PangoLayout* layout = makeLayout(dc, platform::ToUtf8(takeText(text, std::max(0, length))));
    TextBlock block = blockOf(layout);
    g_object_unref(layout);
    TEXTMETRICW tm;
    GetTextMetricsW(hdc, &tm);
    size->cx = block.width;
    // The height comes from the font, not the layout, so it does not vary with the string and also
    // holds for empty text.
    size->cy = tm.tmHeight;
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int length) {
    Drawing d(hdc);
    if (!d || (length > 0 && !text)) return FALSE;
    // No rectangle or format is passed: '&' stays as written, nothing wraps, and y is the top of
    // the text.
    PangoLayout* layout = makeLayout(d.dc(), platform::ToUtf8(takeText(text, std::max(0, length))));
    drawLayout(d.dc(), layout, x, y);
    g_object_unref(layout);
    return TRUE;
}

int DrawTextW(HDC hdc, LPCWSTR text, int length, LPRECT rect, UINT format) {
    Drawing d(hdc);
    if (!d || !rect) return 0;
    // Breaks and tabs are settled before the mnemonics are resolved, so the underline's byte
    // offset refers to the final text.
    std::wstring wide = prepareText(takeText(text, length), format);
    int underline = -1;
    std::string utf8 = format & DT_NOPREFIX ? platform::ToUtf8(wide) : stripPrefixes(wide, &underline);
    PangoLayout* layout = makeLayout(d.dc(), utf8, underline, rect, format);
    TextBlock block = blockOf(layout);
    // Empty text still reports the height of one line, taken from the font.
    if (utf8.empty()) {
        TEXTMETRICW tm;
        GetTextMetricsW(hdc, &tm);
        block.height = tm.tmHeight;
    }
    // Measuring changes only right and bottom, and returns before anything is drawn or reported to
    // the listener.
    if (format & DT_CALCRECT) {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(layout, nullptr, &logical);
        // Adds the layout's own x offset, so the rectangle reaches the right edge of text that
        // pango has moved within a wrap width.
        rect->right = rect->left + (utf8.empty() ? 0 : logical.x + logical.width);
        rect->bottom = rect->top + block.height;
        g_object_unref(layout);
        return block.height;
    }
    int width = rect->right - rect->left;
    double x = rect->left;
    // When shapeLayout has set a width, pango has already aligned the lines and a second shift
    // would misplace them. Otherwise a block of 40 in a width of 100 moves by 30 for centre or 60
    // for right.
    if (pango_layout_get_width(layout) < 0) {  // no layout width: align the block by hand
        if (format & DT_CENTER)
            x += (width - block.width) / 2;
        else if (format & DT_RIGHT)
            x += width - block.width;
    }
    double y = rect->top;
    int offset = 0;
    // Vertical alignment applies to single lines only. A block of 16 in a height of 30 is moved by
    // 7 for centre or 14 for bottom. A block taller than the rectangle gets a negative offset and
    // starts above it.
    if (format & DT_SINGLELINE) {
        int height = rect->bottom - rect->top;
        if (format & DT_VCENTER)
            offset = (height - block.height) / 2;
        else if (format & DT_BOTTOM)
            offset = height - block.height;
    }
    y += offset;
    // Set before drawLayout, so it also limits the background that opaque mode paints.
    if (!(format & DT_NOCLIP)) {
        cairo_rectangle(d.cr(), rect->left, rect->top, width, rect->bottom - rect->top);
        cairo_clip(d.cr());
    }
    drawLayout(d.dc(), layout, x, y);
    // The listener gets the text with mnemonics resolved and the measured block size. It runs
    // before the layout is released, because the ellipsis flag is read from it.
    if (DrawListener* listener = CurrentDrawListener()) {
        const PangoFontDescription* font = currentFont(d.dc())->description;
        listener->OnText(
            hdc, DrawnText{utf8, *rect, format,
                           static_cast<int>(std::lround(pango_font_description_get_size(font) / double(PANGO_SCALE))),
                           block.width, block.height, pango_layout_is_ellipsized(layout) != FALSE});
    }
    g_object_unref(layout);
    // Counts from the rectangle's top to the bottom of the text, so the offset is included: 7 + 16
    // = 23 for the centred line.
    return offset + block.height;
}

/*
 * Draws pictures, plain fills, lines and Pango text with cairo onto one ARGB32 image held by the
 * object. Pictures come from Take and fonts from Font; both stay owned by the object and die with
 * it. Draw opens a context on the target and hands it to a scene, which passes it on to the other
 * drawing methods. Text measuring and text drawing share a single layout, so each sets up the
 * layout properties it relies on before using it.
 */
#include "PlainDialogPaint.h"

#include <cmath>
#include <cstdlib>

#include "platform/Win32Text.h"
#include "skin/ImageEx.h"

namespace {

// The colour is 0xRRGGBB and the top byte is ignored: 0xFF8000 gives 1.0, about 0.5 and 0.
void SetColour(cairo_t* cr, uint32_t colour) {
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

}  // namespace

// The layout is built from m_context, so the class must declare m_context before m_layout. The
// default font map belongs to Pango and is not released here.
PlainDialogPaint::PlainDialogPaint(int width, int height)
    : m_target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      m_layout(pango_layout_new(m_context)) {}

PlainDialogPaint::~PlainDialogPaint() {
    for (cairo_surface_t* s : m_pictures) cairo_surface_destroy(s);
    for (PangoFontDescription* f : m_fonts) pango_font_description_free(f);
    g_object_unref(m_layout);
    g_object_unref(m_context);
    cairo_surface_destroy(m_target);
}

// The surface uses the image's own pixel memory, so that memory must stay in place for as long as
// the picture is drawn.
PlainDialogPaint::Picture PlainDialogPaint::Take(CImageEx* image) {
    Picture picture;
    if (!image || image->IsNull()) return picture;
    picture.width = image->GetWidth();
    picture.height = image->GetHeight();
    picture.alpha = image->GetBPP() == 32;
    picture.surface =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(image->GetBits()), CAIRO_FORMAT_ARGB32,
                                            picture.width, picture.height, image->GetPitch());
    m_pictures.push_back(picture.surface);
    return picture;
}

// Each call makes a new font, which the caller must not free. A negative height is the em itself:
// -16 gives an em of 16 pixels.
PangoFontDescription* PlainDialogPaint::Font(const std::wstring& face, int weight, int height) {
    PangoFontDescription* font = pango_font_description_new();
    std::string family = platform::ToUtf8(face);
    pango_font_description_set_family(font, family.empty() ? "sans-serif" : family.c_str());
    pango_font_description_set_weight(font, static_cast<PangoWeight>(weight == 0 ? 400 : weight));
    // A positive height is the cell's: the em is fitted until ascent and descent make it up.
    double em = height == 0 ? 12 : std::abs(height);
    pango_font_description_set_absolute_size(font, em * PANGO_SCALE);
    // For height 16, a first cell of 20 shrinks the em to 16 * 16 / 20 = 12.8, which is measured
    // again. Rounding can keep the cell from matching exactly, so the fitting ends after three
    // rounds at the latest.
    for (int round = 0; height > 0 && round < 3; ++round) {
        PangoFontMetrics* m = pango_context_get_metrics(m_context, font, pango_language_from_string("zh-cn"));
        int cell = int(std::lround(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE))) +
                   int(std::lround(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
        pango_font_metrics_unref(m);
        if (cell == height || cell <= 0) break;
        em = em * height / cell;
        pango_font_description_set_absolute_size(font, em * PANGO_SCALE);
    }
    m_fonts.push_back(font);
    return font;
}

// The context lives only during the call, so the scene must not keep it. The target is not cleared
// first: successive calls draw on top of each other.
void PlainDialogPaint::Draw(const std::function<void(cairo_t*)>& scene) {
    cairo_t* cr = cairo_create(m_target);
    scene(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_target);
}

void PlainDialogPaint::Fill(cairo_t* cr, const RECT& rect, uint32_t colour) {
    SetColour(cr, colour);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_fill(cr);
}

namespace {

// Stretches the whole picture over the rectangle: 10 x 10 into 20 x 30 scales by 2 and 3. The clip
// is set before scaling, in target coordinates, and holds back the padding, which would otherwise
// spread over the whole target.
void Paint(cairo_t* cr, const PlainDialogPaint::Picture& picture, const RECT& rect, bool smooth, cairo_operator_t op) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, width, height);
    cairo_clip(cr);
    cairo_translate(cr, rect.left, rect.top);
    cairo_scale(cr, double(width) / picture.width, double(height) / picture.height);
    cairo_set_source_surface(cr, picture.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
    // Without padding, smoothing would blend the border pixels with the transparency outside the
    // picture.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, op);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

void PlainDialogPaint::DrawPicture(cairo_t* cr, const Picture& picture, const RECT& rect, bool smooth) {
    // A zero scale would put the cairo context into an error state and stop all later drawing. A
    // reversed rectangle passes and mirrors the picture.
    if (!picture.surface || rect.right == rect.left || rect.bottom == rect.top) return;
    Paint(cr, picture, rect, smooth, picture.alpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
}

void PlainDialogPaint::DrawPictureAt(cairo_t* cr, const Picture& picture, int x, int y, bool smooth) {
    DrawPicture(cr, picture, RECT{x, y, x + picture.width, y + picture.height}, smooth);
}

// The first pass replaces what lies beneath, alpha included; the second lays a picture with alpha
// over itself, so an alpha of 0.5 ends as 0.75.
void PlainDialogPaint::Halftone(cairo_t* cr, const Picture& picture, const RECT& rect) {
    if (!picture.surface) return;
    Paint(cr, picture, rect, true, CAIRO_OPERATOR_SOURCE);
    DrawPicture(cr, picture, rect, true);
}

void PlainDialogPaint::Tile(cairo_t* cr, const Picture& picture, int x, int y, int width, int height) {
    // A size of zero would keep the loops below from ever advancing.
    if (picture.width <= 0 || picture.height <= 0) return;
    // Tiles are not cut at the far edges: width 100 with a 30-pixel picture reaches 120, so a
    // sharp edge needs Clip first.
    for (int top = 0; top < height; top += picture.height)
        for (int left = 0; left < width; left += picture.width) DrawPictureAt(cr, picture, x + left, y + top, true);
}

int PlainDialogPaint::TextWidth(const std::string& utf8, PangoFontDescription* font) {
    pango_layout_set_font_description(m_layout, font);
    // Undoes any width, and below any wrapping, ellipsis or centring, left by DrawText.
    pango_layout_set_width(m_layout, -1);
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD);
    pango_layout_set_ellipsize(m_layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(m_layout, PANGO_ALIGN_LEFT);
    pango_layout_set_text(m_layout, utf8.data(), int(utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
    return logical.x + logical.width;
}

void PlainDialogPaint::DrawText(cairo_t* cr, const Text& text) {
    const RECT& r = text.rect;
    const int width = r.right - r.left, height = r.bottom - r.top;
    pango_layout_set_font_description(m_layout, text.font);
    pango_layout_set_width(m_layout, text.ellipsis || text.wrap ? width * PANGO_SCALE : -1);
    pango_layout_set_wrap(m_layout, text.wrap ? PANGO_WRAP_WORD_CHAR : PANGO_WRAP_WORD);
    pango_layout_set_ellipsize(m_layout, text.ellipsis ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_alignment(m_layout, text.centre ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    pango_layout_set_text(m_layout, text.utf8.data(), int(text.utf8.size()));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(m_layout, nullptr, &logical);
    double x = r.left;
    // Without a layout width Pango has nothing to centre a single line in, so it is done here, in
    // whole pixels: 100 wide with text of 61 starts 19 in. Wider text starts left of the rectangle
    // and is cut on both sides.
    if (!text.ellipsis && !text.wrap && text.centre) x += (width - logical.width) / 2;
    const double y = r.top + (text.vcentre ? (height - logical.height) / 2 : 0);
    cairo_save(cr);
    // Text shows only where this clip and the rectangle overlap; a clip without width is ignored.
    if (text.clip.right > text.clip.left) {
        cairo_rectangle(cr, text.clip.left, text.clip.top, text.clip.right - text.clip.left,
                        text.clip.bottom - text.clip.top);
        cairo_clip(cr);
    }
    cairo_rectangle(cr, r.left, r.top, width, height);
    cairo_clip(cr);
    SetColour(cr, text.colour);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, m_layout);
    cairo_restore(cr);
}

// Meant for level and upright lines. The half pixel centres the stroke on a pixel row or column:
// (2,5) to (6,5) fills pixels 2 to 5 of row 5.
void PlainDialogPaint::Line(cairo_t* cr, int x0, int y0, int x1, int y1, uint32_t colour) {
    // One pixel wide, covering whole pixels from the start up to the end point.
    if (x0 == x1) {
        cairo_move_to(cr, x0 + 0.5, y0);
        cairo_line_to(cr, x1 + 0.5, y1);
    } else {
        cairo_move_to(cr, x0, y0 + 0.5);
        cairo_line_to(cr, x1, y1 + 0.5);
    }
    cairo_set_line_width(cr, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

// Saves the state, so each call needs its Unclip. Nested clips narrow each other.
void PlainDialogPaint::Clip(cairo_t* cr, const RECT& rect) {
    cairo_save(cr);
    cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr);
}

// Also takes back other state set since Clip, such as the colour.
void PlainDialogPaint::Unclip(cairo_t* cr) { cairo_restore(cr); }

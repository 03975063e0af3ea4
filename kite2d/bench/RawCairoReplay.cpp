/*
 * Draw walks the record once: for each entry it brings the clip into line, then issues the cairo
 * calls for that kind. One Pango context, layout and font description serve all the texts, and
 * they are changed only where an entry's font differs. DifferingPixels stands apart and compares
 * two finished surfaces.
 */
#include "RawCairoReplay.h"

#include <cstdint>
#include <cstring>

namespace kite2dbench {

namespace {

void SetColor(cairo_t* cr, K2DCOLOR c) {
    // The colour is packed as 0xAARRGGBB: 0x80FF8080 gives red 255/255 = 1.0, with green, blue and
    // alpha at 128/255 = 0.502.
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

}  // namespace

// Only a reference to the record is stored, so the record must outlive this object.
RawCairoReplay::RawCairoReplay(const PaintRecord& record)
    : m_record(record),
      m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())),
      m_layout(pango_layout_new(m_context)),
      m_font(pango_font_description_new()),
      m_options(cairo_font_options_create()) {
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
}

RawCairoReplay::~RawCairoReplay() {
    cairo_font_options_destroy(m_options);
    pango_font_description_free(m_font);
    g_object_unref(m_layout);
    g_object_unref(m_context);
}

void RawCairoReplay::Draw(cairo_t* cr) {
    cairo_surface_t* target = cairo_get_target(cr);
    m_whole = Kite2DRect(0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    // Whatever clip the caller left on cr is dropped, so that m_clip states the real clip before
    // Clip starts comparing against it.
    cairo_reset_clip(cr);
    m_clip = m_whole;
    for (const RecordedDraw& draw : m_record.Draws()) {
        Clip(cr, draw.clip);
        switch (draw.kind) {
        case RecordedDraw::kClear:
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_paint(cr);
            cairo_restore(cr);
            break;
        case RecordedDraw::kFill:
            SetColor(cr, draw.color);
            cairo_rectangle(cr, draw.rect.left, draw.rect.top, draw.rect.Width(), draw.rect.Height());
            cairo_fill(cr);
            break;
        case RecordedDraw::kPicture: Picture(cr, draw.picture); break;
        case RecordedDraw::kText: Text(cr, draw.text); break;
        }
    }
}

void RawCairoReplay::Clip(cairo_t* cr, const Kite2DRect& clip) {
    // Runs of entries with the same clip cost no cairo clip calls. The reset below is needed
    // because cairo_clip can only narrow the clip already in place.
    if (clip == m_clip) return;
    m_clip = clip;
    cairo_reset_clip(cr);
    if (clip == m_whole) return;
    cairo_rectangle(cr, clip.left, clip.top, clip.Width(), clip.Height());
    cairo_clip(cr);
}

void RawCairoReplay::Picture(cairo_t* cr, const Kite2DDrawnPicture& picture) {
    cairo_save(cr);
    cairo_set_matrix(cr, &picture.matrix);
    cairo_set_source_surface(cr, picture.surface, picture.sourceX, picture.sourceY);
    cairo_pattern_set_extend(cairo_get_source(cr), picture.extend);
    cairo_rectangle(cr, picture.x, picture.y, picture.width, picture.height);
    if (picture.alpha >= 1.0) {
        cairo_fill(cr);
    } else {
        // cairo_fill takes no opacity, so a faded picture is painted through a clip of its
        // rectangle. The restore removes that clip again, which m_clip knows nothing of.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, picture.alpha);
    }
    cairo_restore(cr);
}

void RawCairoReplay::Font(const Kite2DDrawnText& text) {
    if (cairo_font_options_get_antialias(m_options) != text.antialias ||
        cairo_font_options_get_hint_metrics(m_options) != text.hintMetrics) {
        cairo_font_options_set_antialias(m_options, text.antialias);
        cairo_font_options_set_hint_metrics(m_options, text.hintMetrics);
        pango_cairo_context_set_font_options(m_context, m_options);
    }
    const char* family = pango_font_description_get_family(m_font);
    const PangoWeight weight = text.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL;
    // Sizes are compared in Pango units: size 12 is 12 * 1024 = 12288. A new description has no
    // family and gives null, so the first text always sets the font.
    if (family && text.family == family && pango_font_description_get_size(m_font) == text.size * PANGO_SCALE &&
        pango_font_description_get_weight(m_font) == weight)
        return;
    pango_font_description_set_family(m_font, text.family.c_str());
    pango_font_description_set_absolute_size(m_font, text.size * PANGO_SCALE);
    pango_font_description_set_weight(m_font, weight);
    // The layout keeps its own copy of the description, so changes to m_font reach it only through
    // this call.
    pango_layout_set_font_description(m_layout, m_font);
}

void RawCairoReplay::Text(cairo_t* cr, const Kite2DDrawnText& text) {
    Font(text);
    pango_layout_set_single_paragraph_mode(m_layout, text.singleParagraph);
    pango_layout_set_ellipsize(m_layout, text.ellipsizeEnd ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_width(m_layout, text.layoutWidth < 0 ? -1 : text.layoutWidth * PANGO_SCALE);
    pango_layout_set_alignment(m_layout, text.alignment == 1   ? PANGO_ALIGN_CENTER
                                         : text.alignment == 2 ? PANGO_ALIGN_RIGHT
                                                               : PANGO_ALIGN_LEFT);
    pango_layout_set_text(m_layout, text.utf8.data(), static_cast<int>(text.utf8.size()));
    SetColor(cr, text.color);
    cairo_move_to(cr, text.x, text.y);
    pango_cairo_show_layout(cr, m_layout);
}

long DifferingPixels(cairo_surface_t* a, cairo_surface_t* b) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) return -1;
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        // Rows are found by each surface's own stride, which may exceed width * 4. Whole 32-bit
        // words are compared, so both surfaces need four-byte pixels, and a difference in the top
        // byte counts too.
        const auto* rowA = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(a) + static_cast<size_t>(y) * cairo_image_surface_get_stride(a));
        const auto* rowB = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(b) + static_cast<size_t>(y) * cairo_image_surface_get_stride(b));
        for (int x = 0; x < width; ++x) differing += rowA[x] != rowB[x];
    }
    return differing;
}

}  // namespace kite2dbench

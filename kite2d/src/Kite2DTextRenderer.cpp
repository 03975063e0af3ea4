/*
 * Lays out, measures and draws text with Pango on cairo. Measure and Draw both get their layout
 * from Prepare, which looks it up by a key of settings and text and makes one only on a miss. The
 * list orders the layouts by use and owns them, while the index points into the list, so the two
 * must change together. Draw then works out the position, reports it if asked and shows the
 * glyphs.
 */
#include "Kite2DTextRenderer.h"

namespace kite2d {

namespace {
// The product's texts ask for this family; the project's fontconfig file maps it to an installed
// CJK font.
const char* const kFamily = "微软雅黑";
}  // namespace

Kite2DTextRenderer::Kite2DTextRenderer() {
    // The default font map belongs to Pango and is not released here; the context is ours.
    m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    // The context takes its own copy, so the options can be destroyed right after.
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    m_font = pango_font_description_new();
    pango_font_description_set_family(m_font, kFamily);
}

Kite2DTextRenderer::~Kite2DTextRenderer() {
    // The list holds the one reference kept to each layout; the index holds only iterators.
    for (Kept& kept : m_kept) g_object_unref(kept.layout);
    pango_font_description_free(m_font);
    g_object_unref(m_context);
}

// The layout returned stays owned by the list: callers must not unref it, nor hold it across
// another Prepare, which may evict it.
PangoLayout* Kite2DTextRenderer::Prepare(const std::string& utf8, int size, int flags, int wrapWidth, unsigned format) {
    const bool single = (format & K2D_DT_SINGLELINE) != 0;
    const bool ellipsis = (format & K2D_DT_END_ELLIPSIS) != 0 && wrapWidth > 0;
    const PangoAlignment align = (format & K2D_DT_CENTER)  ? PANGO_ALIGN_CENTER
                                 : (format & K2D_DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                           : PANGO_ALIGN_LEFT;
    // Every width of 0 or less becomes -1, so all unwrapped requests share one key.
    const int width = wrapWidth > 0 ? wrapWidth : -1;
    // Everything the layout depends on, then the text itself.
    std::string key = std::to_string(size) + ',' + std::to_string(flags) + ',' + std::to_string(width) + ',' +
                      (single ? '1' : '0') + (ellipsis ? '1' : '0') + std::to_string(static_cast<int>(align)) + ':';
    // Size 16, flags 1, width 200, left-aligned with neither option gives "16,1,200,000:" before
    // the text. The text comes last, so nothing in it can be mistaken for a setting.
    key += utf8;
    auto found = m_index.find(key);
    if (found != m_index.end()) {
        // splice relinks the node without invalidating its iterator, so the index entry stays
        // good.
        m_kept.splice(m_kept.begin(), m_kept, found->second);
        return found->second->layout;
    }
    if (size != m_size || flags != m_flags) {
        m_size = size;
        m_flags = flags;
        // An absolute size is in device units, not points: 16 is stored as 16 * 1024. A size of 0
        // or less falls back to 12, though the key keeps the size asked for.
        pango_font_description_set_absolute_size(m_font, (size > 0 ? size : 12) * PANGO_SCALE);
        pango_font_description_set_weight(m_font, (flags & 1) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    }
    PangoLayout* layout = pango_layout_new(m_context);
    // The layout copies the description, so changing m_font later leaves kept layouts as they
    // were.
    pango_layout_set_font_description(layout, m_font);
    pango_layout_set_single_paragraph_mode(layout, single);
    pango_layout_set_ellipsize(layout, ellipsis ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
    pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, align);
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    ++m_made;
    if (m_kept.size() >= kMaxKept) {
        // The index entry goes first, while the list node still holds the key needed to find it.
        m_index.erase(m_kept.back().key);
        g_object_unref(m_kept.back().layout);
        m_kept.pop_back();
    }
    // The list gets a copy of the key before the index takes the original by move; eviction needs
    // the list's copy.
    m_kept.push_front(Kept{key, layout});
    m_index.emplace(std::move(key), m_kept.begin());
    return layout;
}

Kite2DPoint Kite2DTextRenderer::Measure(const std::string& utf8, int size, int flags, int wrapWidth) {
    PangoLayout* layout =
        Prepare(utf8, size, flags, wrapWidth, wrapWidth > 0 ? static_cast<unsigned>(K2D_DT_WORDBREAK) : 0u);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    return {w, h};
}

// The pixel size is the logical one, so this is the font's line height and not the ink height of
// these two letters.
int Kite2DTextRenderer::LineHeight(int size, int flags) { return Measure("Ag", size, flags, -1).y; }

int Kite2DTextRenderer::Draw(cairo_t* cr, const std::string& utf8, const Kite2DRect& rect, unsigned format,
                             K2DCOLOR color, int size, int flags, Kite2DDrawnText* drawn,
                             const std::function<void()>& placed) {
    // Without wrapping, alignment still needs the box width: pango aligns within the layout width,
    // so the text is placed by hand from its measured width.
    bool wrap = (format & K2D_DT_WORDBREAK) && !(format & K2D_DT_SINGLELINE);
    bool ellipsis = (format & K2D_DT_END_ELLIPSIS) != 0;
    int boxWidth = rect.Width();
    PangoLayout* layout = Prepare(utf8, size, flags, (wrap || ellipsis) ? boxWidth : -1, format);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    double x = rect.left;
    // When the layout has a width, Pango has already aligned the lines within it, and an offset
    // here would shift them twice. Otherwise a centred text 40 wide in a box of 100 starts 30 in,
    // and one 140 wide starts 20 left of the box.
    if (!wrap && !ellipsis) {
        if (format & K2D_DT_CENTER)
            x += (boxWidth - w) / 2;
        else if (format & K2D_DT_RIGHT)
            x += boxWidth - w;
    }
    // Pango knows nothing of the box height, so vertical placement is by hand in every case.
    // K2D_DT_VCENTER wins over K2D_DT_BOTTOM.
    double y = rect.top;
    if (format & K2D_DT_VCENTER)
        y += (rect.Height() - h) / 2;
    else if (format & K2D_DT_BOTTOM)
        y += rect.Height() - h;
    if (drawn) {
        Describe(layout, utf8, x, y, color, drawn);
        // Describe cannot learn these three from the layout, so they are filled in before the
        // callback runs.
        drawn->box = rect;
        drawn->width = w;
        drawn->height = h;
        if (placed) placed();
    }
    cairo_save(cr);
    // The colour is packed as alpha, red, green, blue from the top byte down: 0xFF336699 gives red
    // 0x33 / 255 = 0.2 and alpha 1.
    cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                          ((color >> 24) & 0xFF) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    return h;
}

void Kite2DTextRenderer::Describe(PangoLayout* layout, const std::string& utf8, double x, double y, K2DCOLOR color,
                                  Kite2DDrawnText* drawn) const {
    // Read from the layout and not from m_font, which may be set for another text when this layout
    // was a kept one.
    const PangoFontDescription* font = pango_layout_get_font_description(layout);
    drawn->utf8 = utf8;
    drawn->family = pango_font_description_get_family(font);
    drawn->size = pango_font_description_get_size(font) / PANGO_SCALE;
    drawn->bold = pango_font_description_get_weight(font) >= PANGO_WEIGHT_BOLD;
    const cairo_font_options_t* options = pango_cairo_context_get_font_options(m_context);
    drawn->antialias = cairo_font_options_get_antialias(options);
    drawn->hintMetrics = cairo_font_options_get_hint_metrics(options);
    const int width = pango_layout_get_width(layout);
    // An unset width is -1, which the division would turn into 0.
    drawn->layoutWidth = width < 0 ? -1 : width / PANGO_SCALE;
    drawn->singleParagraph = pango_layout_get_single_paragraph_mode(layout);
    drawn->ellipsizeEnd = pango_layout_get_ellipsize(layout) == PANGO_ELLIPSIZE_END;
    const PangoAlignment align = pango_layout_get_alignment(layout);
    drawn->alignment = align == PANGO_ALIGN_CENTER ? 1 : align == PANGO_ALIGN_RIGHT ? 2 : 0;
    drawn->x = x;
    drawn->y = y;
    drawn->color = color;
}

}  // namespace kite2d

/*
 * Serves the platform's web pages and pictures over HTTP, all set up in the constructor. Pages are
 * small HTML texts built from their names; pictures are drawn with cairo and Pango into memory,
 * encoded as PNG and kept as ready responses, so no image files are needed. Each picture goes from
 * FlatSurface through a drawing step to PngOf, which releases what FlatSurface made. The update
 * folder is added separately by ServeUpdates.
 */
#include "WebSite.h"

#include "Lineup.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace {

// Cairo hands over the PNG in pieces; each is appended by its length, as the data may contain zero
// bytes.
cairo_status_t AppendPng(void* out, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

kqpeer::HttpResponse Png(std::string bytes) { return kqpeer::HttpResponse::Page(std::move(bytes), "image/png"); }

// The name goes into the HTML unchanged, so text from a request must pass through Escaped first.
std::string PageOf(const std::string& name) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + name + "</title></head><body><h1>" + name +
           "</h1><p>The development platform's " + name + " page.</p></body></html>";
}

// Escapes what a query may carry into a page.
std::string Escaped(const std::string& text) {
    // One pass over the input means that an ampersand written by an escape is not escaped again:
    // <b> becomes &lt;b&gt;.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// What a page may ask of the hall's browser: three full-width rows, 30 pixels each.
std::string NewWindowPage(const std::string& base) {
    // With no margins the rows lie at heights 0 to 30, 30 to 60 and 60 to 90, so a click can be
    // aimed by position and each row told by its colour.
    const std::string row = "display:block;height:30px;margin:0;font-size:20px;";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>links</title></head>"
           "<body style=\"margin:0;background:#ffffff\">"
           "<a id=\"blank\" style=\"" +
           row + "background:#00ff00\" target=\"_blank\" href=\"" + base +
           "/item?from=link\">a link to a new window</a>"
           "<div id=\"script\" style=\"" +
           row + "background:#0000ff\" onclick=\"window.open('" + base +
           "/ranklist?from=script')\">a script opening a window</div>"
           "<a id=\"file\" style=\"" +
           row +
           "background:#ff0000\" target=\"_blank\" "
           "href=\"file:///etc/hostname\">a link to a file</a></body></html>";
}

}  // namespace

const std::vector<std::string>& WebPageNames() {
    // The constructor serves each name as a page at a slash and the name.
    static const std::vector<std::string> names{"account",    "recharge",   "dealwith", "notice",  "sign",
                                                "help",       "service",    "ranklist", "item",    "ie",
                                                "personinfo", "changelogo", "feedback", "regedit", "transaction"};
    return names;
}

std::string PokerPagePath() { return "/poker"; }

namespace {

// Draws a head and a half-ellipse of shoulders in the current source colour. At size 100 the head
// has radius 17 and its centre 22 above cy; the shoulders are 72 wide and 26 high, with their base
// 32 below cy.
void DrawPerson(cairo_t* cr, double cx, double cy, double size) {
    cairo_arc(cr, cx, cy - size * 0.22, size * 0.17, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + size * 0.32);
    cairo_scale(cr, size * 0.36, size * 0.26);
    // Cairo's y axis points down, so the angles from pi to 2 pi trace the upper half.
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    // Restoring undoes the scaling but keeps the path, which is not part of the saved state.
    cairo_restore(cr);
    cairo_fill(cr);
}

// Gives the caller both a surface and a context, painted in one colour written as 0xRRGGBB. Both
// are to be passed to PngOf, which frees them.
cairo_surface_t* FlatSurface(int width, int height, unsigned colour, cairo_t** cr) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    *cr = cairo_create(surface);
    cairo_set_source_rgb(*cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
    cairo_paint(*cr);
    return surface;
}

// Takes over both objects; neither may be used after this call.
std::string PngOf(cairo_surface_t* surface, cairo_t* cr) {
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_surface_destroy(surface);
    return png;
}

}  // namespace

std::string ServedPicture(int width, int height, unsigned colour, Figure figure) {
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = FlatSurface(width, height, colour, &cr);
    // The figure on a layer of its own, drawn at one transparency where its parts overlap.
    cairo_push_group(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    // Sizes follow the shorter side: 192 by 144 gives a size of 72, centred at 96 across and about
    // 89 down.
    const double size = std::min(width, height) * 0.5, cx = width / 2.0, cy = height * 0.62;
    switch (figure) {
    case Figure::Person: DrawPerson(cr, cx, cy, size); break;
    case Figure::Family:
        // The two smaller people stand to the sides and a little lower; the middle one is drawn
        // last, over them.
        DrawPerson(cr, cx - size * 0.38, cy + size * 0.08, size * 0.7);
        DrawPerson(cr, cx + size * 0.38, cy + size * 0.08, size * 0.7);
        DrawPerson(cr, cx, cy, size * 0.8);
        break;
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    return PngOf(surface, cr);
}

std::string ServedGiftPicture(int width, int height, unsigned colour, const char* glyph) {
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = FlatSurface(width, height, colour, &cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Color Emoji");
    // An absolute size is in device units and not in points, so a 64 by 64 picture gets a glyph
    // size of 28.8 pixels whatever the resolution setting.
    pango_font_description_set_absolute_size(font, std::min(width, height) * 0.45 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, glyph, -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // Centres the measured text across the width, with its middle at 62 percent of the height.
    cairo_move_to(cr, (width - w) / 2.0, height * 0.62 - h / 2.0);
    pango_cairo_show_layout(cr, layout);
    // The layout keeps its own copy of the description, so this one is freed here.
    pango_font_description_free(font);
    g_object_unref(layout);
    return PngOf(surface, cr);
}

// The log is captured by reference and must outlive the site; the accounts are read only here, so
// one added later gets no avatar page.
WebSite::WebSite(uint16_t port, PlatformLog& log, const std::vector<std::string>& accounts) : m_http(port) {
    m_http.Observe([&log](const kqpeer::HttpRequest& request, const kqpeer::HttpResponse& response) {
        log.Line("http " + request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query) +
                 " " + std::to_string(response.status) + " " + std::to_string(response.body.size()) + " bytes");
    });
    for (const std::string& name : WebPageNames()) {
        m_http.Page("/" + name, kqpeer::HttpResponse::Page(PageOf(name)));
    }
    m_http.Page(PokerPagePath(), kqpeer::HttpResponse::Page(PageOf("poker")));
    // The notice page shows what its query brought.
    m_http.On("/notice", [](const kqpeer::HttpRequest& request) {
        // The query comes from the client, so it is escaped before PageOf puts it into the HTML.
        return kqpeer::HttpResponse::Page(PageOf("notice " + Escaped(request.query)));
    });
    // The links are absolute, built on the server's own address, so m_http has to exist by now.
    m_http.Page(kNewWindowPagePath, kqpeer::HttpResponse::Page(NewWindowPage(m_http.Url(""))));
    for (size_t i = 0; i < kRecommendedAnchors; ++i) {
        // Each step adds 16 to red and green, so the pictures can be told apart: index 1 gives
        // 0x406080.
        m_http.Page(RecommendedPicturePath(i), Png(ServedPicture(192, 144, 0x305080 + 0x101000 * i, Figure::Person)));
    }
    for (size_t i = 0; i < kPreviewAnchors; ++i) {
        // Here green rises by 16 and blue by 32: index 1 gives 0x805050.
        m_http.Page(PreviewPicturePath(i), Png(ServedPicture(389, 293, 0x804030 + 0x001020 * i, Figure::Person)));
    }
    for (const std::string& account : accounts) {
        m_http.Page(AvatarPath(account), Png(ServedPicture(100, 100, 0x408040, Figure::Person)));
    }
    for (const ShelfGift& gift : PlatformGifts()) {
        // The remainder picks one of 16 shades, so ids 16 apart share one. An id of 3001 leaves 9,
        // which gives 0xA03060 + 0x004890 = 0xA078F0.
        m_http.Page(GiftPicturePath(gift.id),
                    Png(ServedGiftPicture(64, 64, 0xA03060 + 0x000810 * (gift.id % 16), gift.glyph)));
    }
    for (const CannedFamily& family : PlatformFamilies()) {
        m_http.Page(FamilyPicturePath(family.id), Png(ServedPicture(100, 100, 0x604080, Figure::Family)));
    }
}

bool WebSite::ServeUpdates(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why) {
    // On failure no folder is served and why holds the reason from Publish; the other pages are
    // unaffected.
    if (!m_updates.Publish(tool, product, why)) return false;
    // The root is served and not its ddz folder, so that ddz stays part of the path.
    m_http.ServeFolder(m_updates.Root());
    return true;
}

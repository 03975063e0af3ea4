#include "WebSite.h"

#include "Lineup.h"

#include <cairo.h>

namespace {

cairo_status_t AppendPng(void* out, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

kqpeer::HttpResponse Png(std::string bytes) { return kqpeer::HttpResponse::Page(std::move(bytes), "image/png"); }

std::string PageOf(const std::string& name) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + name +
           "</title></head><body><h1>" + name + "</h1><p>The development platform's " + name +
           " page.</p></body></html>";
}

// Escapes what a query may carry into a page.
std::string Escaped(const std::string& text) {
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
    const std::string row = "display:block;height:30px;margin:0;font-size:20px;";
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>links</title></head>"
           "<body style=\"margin:0;background:#ffffff\">"
           "<a id=\"blank\" style=\"" + row + "background:#00ff00\" target=\"_blank\" href=\"" + base +
           "/item?from=link\">a link to a new window</a>"
           "<div id=\"script\" style=\"" + row + "background:#0000ff\" onclick=\"window.open('" + base +
           "/ranklist?from=script')\">a script opening a window</div>"
           "<a id=\"file\" style=\"" + row + "background:#ff0000\" target=\"_blank\" "
           "href=\"file:///etc/hostname\">a link to a file</a></body></html>";
}

}  // namespace

const std::vector<std::string>& WebPageNames() {
    static const std::vector<std::string> names{"account",   "recharge",   "dealwith", "notice",  "sign",
                                                "help",      "service",    "ranklist", "item",    "ie",
                                                "personinfo", "changelogo", "feedback", "regedit", "transaction"};
    return names;
}

std::string PokerPagePath() { return "/poker"; }

std::string LabelledPicture(int width, int height, unsigned colour, const std::string& label) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_font_size(cr, height / 6.0);
    cairo_move_to(cr, width / 10.0, height / 2.0);
    cairo_show_text(cr, label.c_str());
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, AppendPng, &png);
    cairo_surface_destroy(surface);
    return png;
}

WebSite::WebSite(uint16_t port, PlatformLog& log, const std::vector<std::string>& accounts) : http_(port) {
    http_.Observe([&log](const kqpeer::HttpRequest& request, const kqpeer::HttpResponse& response) {
        log.Line("http " + request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query) +
                 " " + std::to_string(response.status) + " " + std::to_string(response.body.size()) + " bytes");
    });
    for (const std::string& name : WebPageNames()) {
        http_.Page("/" + name, kqpeer::HttpResponse::Page(PageOf(name)));
    }
    http_.Page(PokerPagePath(), kqpeer::HttpResponse::Page(PageOf("poker")));
    // The notice page shows what its query brought.
    http_.On("/notice", [](const kqpeer::HttpRequest& request) {
        return kqpeer::HttpResponse::Page(PageOf("notice " + Escaped(request.query)));
    });
    http_.Page(kNewWindowPagePath, kqpeer::HttpResponse::Page(NewWindowPage(http_.Url(""))));
    const std::vector<CannedAnchor> anchors = PlatformAnchors();
    for (size_t i = 0; i < kRecommendedAnchors; ++i) {
        http_.Page(RecommendedPicturePath(i), Png(LabelledPicture(192, 144, 0x305080 + 0x101000 * i, anchors[i].account)));
    }
    for (size_t i = 0; i < kPreviewAnchors; ++i) {
        http_.Page(PreviewPicturePath(i), Png(LabelledPicture(389, 293, 0x804030 + 0x001020 * i, anchors[i].account)));
    }
    for (const std::string& account : accounts) {
        http_.Page(AvatarPath(account), Png(LabelledPicture(100, 100, 0x408040, account)));
    }
    // One avatar that is no picture, as a broken upload would be.
    http_.Page(AvatarPath(kNoPictureAvatarAccount), Png(PageOf("no picture")));
    for (const ShelfGift& gift : PlatformGifts()) {
        http_.Page(GiftPicturePath(gift.id), Png(LabelledPicture(64, 64, 0xA03060 + 0x000810 * (gift.id % 16),
                                                                 std::to_string(gift.id))));
    }
    for (const CannedFamily& family : PlatformFamilies()) {
        http_.Page(FamilyPicturePath(family.id), Png(LabelledPicture(100, 100, 0x604080, "family " + std::to_string(family.id))));
    }
}

bool WebSite::ServeUpdates(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why) {
    if (!updates_.Publish(tool, product, why)) return false;
    http_.ServeFolder(updates_.Root());
    return true;
}

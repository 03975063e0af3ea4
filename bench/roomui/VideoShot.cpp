// Paints the room window (offscreen, as the room paint benchmark does) showing one 640 x 480 test
// card frame in its video display, and writes the window and the display, enlarged twice without
// smoothing, as PNG files. The card reaches the display as a played stream's picture does: as 4:2:0
// planes through the media library's conversion, made at the display's size ("-display.png"); also
// as the stream's size in RGB24, scaled by the display itself, as for a caller that asks for no size
// ("-rgb24-display.png"), and the two side by side ("-routes.png"). Given the display's PNG of
// another build, also a picture of that one and this one side by side. For looking at the video's
// look across a change; it measures nothing.
//
//   roomui_video_shot OUT_PREFIX [OTHER_DISPLAY_PNG]
#include "RoomUiRig.h"
#include "VRgbConverter.h"

#include "ui/PanelVideo.h"
#include "panel/RoomState.h"
#include "ui/VideoDisplayDlg.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;

// Colour bars over the top third; below them a grey wedge, a soft colour field with a thin ring,
// and at the bottom lines 1 to 6 pixels wide and a fine chequerboard.
std::vector<char> Card() {
    static const unsigned kBars[] = {0xC0C0C0, 0xC0C000, 0x00C0C0, 0x00C000, 0xC000C0, 0xC00000, 0x0000C0, 0x101010};
    std::vector<char> rgb(kW * kH * 3);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            unsigned colour;
            if (y < kH / 3) {
                colour = kBars[x * 8 / kW];
            } else if (y < kH / 2) {
                const unsigned v = static_cast<unsigned>(x * 255 / (kW - 1));
                colour = v << 16 | v << 8 | v;
            } else if (y < kH * 4 / 5) {
                const double d = std::hypot(x - kW / 2.0, y - kH * 0.65);
                colour = std::abs(d - 60) < 1.5
                             ? 0xFFFFFF
                             : (static_cast<unsigned>(60 + x / 4) << 16 | static_cast<unsigned>(y / 3) << 8 | 140);
            } else {
                const int width = 1 + x * 6 / kW;
                colour = x > kW * 5 / 6 ? (((x / 2 + y / 2) & 1) ? 0xEEEEEE : 0x222222)
                                        : (((x / width) & 1) ? 0xEEEEEE : 0x222222);
            }
            char* p = &rgb[(y * kW + x) * 3];
            p[0] = static_cast<char>(colour >> 16), p[1] = static_cast<char>(colour >> 8),
            p[2] = static_cast<char>(colour);
        }
    return rgb;
}

// The card as a decoder hands a picture out.
AVFrameGuard Decoded(const std::vector<char>& rgb) {
    AVFrameGuard frame(allocPicture(AV_PIX_FMT_YUV420P, kW, kH));
    SwsContextGuard toPlanes(
        sws_getContext(kW, kH, AV_PIX_FMT_RGB24, kW, kH, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!frame || !toPlanes) return nullptr;
    const uint8_t* rows[1] = {reinterpret_cast<const uint8_t*>(rgb.data())};
    const int stride[1] = {kW * 3};
    sws_scale(toPlanes.get(), rows, stride, 0, kH, frame->data, frame->linesize);
    return frame;
}

// The picture converted by the media library, at the size asked for (0 x 0: the stream's), shown.
bool Show(RoomUiRig& rig, const AVFrame& picture, int width, int height) {
    auto request = std::make_shared<VFrameRequest>();
    request->set(width, height);
    VRgbConverter converter;
    converter.setRequest(request);
    std::unique_ptr<VImage> image = converter.convert(picture);
    if (!image) return false;
    rig.root->UpdateVideoFrame(reinterpret_cast<const char*>(image->data.data()), image->width, image->height,
                               image->bgra ? static_cast<int>(VideoDisplayDlg::kBgraFrame) : 0);
    rig.device.Render_InvalidateAll();
    rig.PaintAndSample(0, 0);
    return true;
}

cairo_surface_t* SideBySide(cairo_surface_t* left, cairo_surface_t* right) {
    const int w = cairo_image_surface_get_width(right), h = cairo_image_surface_get_height(right);
    cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * w + 16, h);
    cairo_t* cr = cairo_create(both);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, left, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, right, w + 16, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return both;
}

cairo_surface_t* Enlarged(cairo_surface_t* from, const Kite2DRect& r, int scale) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r.Width() * scale, r.Height() * scale);
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, from, -r.left, -r.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: roomui_video_shot OUT_PREFIX [OTHER_DISPLAY_PNG]\n");
        return 2;
    }
    const std::string prefix = argv[1];
    RoomUiRig rig;
    g_RoomSettings.NewPlayerHelp = 1;  // the anchor-list help would cover the top of the video
    rig.root->ShowRoom(0, 0, 0, 0);
    const AVFrameGuard picture = Decoded(Card());
    const Kite2DRect r = rig.root->Video()->Display()->GetWindowRect();
    cairo_surface_t* window = rig.device.System_GetBackBuffer();
    if (!picture || !Show(rig, *picture, 0, 0)) {
        std::fprintf(stderr, "the card could not be converted\n");
        return 1;
    }
    cairo_surface_flush(window);
    cairo_surface_t* rgb24 = Enlarged(window, r, 2);
    cairo_surface_write_to_png(rgb24, (prefix + "-rgb24-display.png").c_str());
    Show(rig, *picture, r.Width(), r.Height());
    cairo_surface_flush(window);
    cairo_surface_write_to_png(window, (prefix + "-window.png").c_str());
    cairo_surface_t* display = Enlarged(window, r, 2);
    cairo_surface_write_to_png(display, (prefix + "-display.png").c_str());
    cairo_surface_t* routes = SideBySide(rgb24, display);
    cairo_surface_write_to_png(routes, (prefix + "-routes.png").c_str());
    cairo_surface_destroy(routes);
    cairo_surface_destroy(rgb24);
    if (argc > 2) {
        cairo_surface_t* other = cairo_image_surface_create_from_png(argv[2]);
        cairo_surface_t* both = SideBySide(other, display);
        cairo_surface_write_to_png(both, (prefix + "-side-by-side.png").c_str());
        cairo_surface_destroy(both);
        cairo_surface_destroy(other);
    }
    cairo_surface_destroy(display);
    std::printf("display at %d,%d, %d x %d; wrote %s-window.png and %s-display.png\n", r.left, r.top, r.Width(),
                r.Height(), prefix.c_str(), prefix.c_str());
    return 0;
}

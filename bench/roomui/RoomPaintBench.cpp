// Paints of the room window (title bar, every panel, the video display with a new 640 x 480 frame
// from the media library each time) against a plain cairo loop that draws the irreducible part of
// the same frame: the skin background and the frame converted and stretched over the video
// rectangle. RoomPaint repaints what a new frame changes (the video display and what lies over
// it), RoomRepaintAll the whole window. RoomQuietPaint, RoomPaintAfterStateOnly and
// RoomPaintAfterChatRow give the paint that follows nothing, a root operation that only keeps
// state and one that adds a chat row (only the chat panel repainted). The lines of the report give
// the cost of each paint.

#include "RoomUiRig.h"

#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

namespace {

constexpr int kVideoW = 640, kVideoH = 480;

std::vector<char> Frame(int seed) {
    std::vector<char> frame(kVideoW * kVideoH * 3);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<char>(i * 7 + seed);
    return frame;
}

void PaintFrames(benchmark::State& state, bool whole) {
    RoomUiRig rig;
    rig.root->SetSelfNickName(L"观众甲");
    rig.root->SetSelfCoins(1234567);
    rig.root->ShowRoom(0, 0, 0, 0);
    const std::vector<char> frames[2] = {Frame(1), Frame(2)};
    int n = 0;
    for (auto _ : state) {
        rig.root->UpdateVideoFrame(frames[n++ & 1].data(), kVideoW, kVideoH, 0);
        if (whole) rig.device.Render_InvalidateAll();
        benchmark::DoNotOptimize(rig.PaintAndSample(500, 300));
    }
}

void RoomPaint(benchmark::State& state) { PaintFrames(state, false); }

// A root operation (or none) and the paint after it, in a room without video.
template <class Operation>
void PaintAfter(benchmark::State& state, Operation operation) {
    RoomUiRig rig;
    rig.root->SetSelfNickName(L"观众甲");
    rig.root->SetSelfCoins(1234567);
    rig.root->ShowRoom(0, 0, 0, 0);
    rig.PaintAndSample(0, 0);
    for (auto _ : state) {
        operation(*rig.root);
        benchmark::DoNotOptimize(rig.PaintAndSample(500, 300));
    }
}

void RoomQuietPaint(benchmark::State& state) {
    PaintAfter(state, [](AVClientMainDlg&) {});
}
void RoomPaintAfterStateOnly(benchmark::State& state) {
    PaintAfter(state, [](AVClientMainDlg& root) { root.SetChatLimit(5); });
}
void RoomPaintAfterChatRow(benchmark::State& state) {
    PaintAfter(state, [](AVClientMainDlg& root) { root.AddChatNotice(L""); });
}
void RoomRepaintAll(benchmark::State& state) { PaintFrames(state, true); }

void RawCairoPaint(benchmark::State& state) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, RoomUiRig::kWidth, RoomUiRig::kHeight);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* background = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, RoomUiRig::kWidth, RoomUiRig::kHeight);
    cairo_surface_t* video = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kVideoW, kVideoH);
    const std::vector<char> frames[2] = {Frame(1), Frame(2)};
    const Kite2DRect v(184, 82, 664, 440);  // the video display of a room without a game
    int n = 0;
    for (auto _ : state) {
        cairo_surface_flush(video);
        const char* in = frames[n++ & 1].data();
        unsigned char* out = cairo_image_surface_get_data(video);
        for (int i = 0; i < kVideoW * kVideoH; ++i, in += 3, out += 4) {
            out[0] = static_cast<unsigned char>(in[2]);
            out[1] = static_cast<unsigned char>(in[1]);
            out[2] = static_cast<unsigned char>(in[0]);
            out[3] = 255;
        }
        cairo_surface_mark_dirty(video);
        cairo_set_source_surface(cr, background, 0, 0);
        cairo_paint(cr);
        cairo_save(cr);
        cairo_translate(cr, v.left, v.top);
        cairo_scale(cr, double(v.Width()) / kVideoW, double(v.Height()) / kVideoH);
        cairo_set_source_surface(cr, video, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    cairo_surface_destroy(video);
    cairo_surface_destroy(background);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

BENCHMARK(RoomPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RoomRepaintAll)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCairoPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RoomQuietPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomPaintAfterStateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomPaintAfterChatRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

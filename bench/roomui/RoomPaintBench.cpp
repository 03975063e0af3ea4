// Paints of the room window (title bar, every panel, the video display with a new 640 x 480 frame
// from the media library each time). RoomPaint repaints what a new frame changes (the video
// display and what lies over it), RoomRepaintAll the whole window. RawCairoPaint does the work of
// RoomRepaintAll with plain cairo and pango: the same frame conversion (scaled to the display by the
// frame scaler), then the fills, pictures
// and texts one whole-window paint of the same room drew, recorded as the tree drew them and
// replayed with the same clipping onto the same kind of surface; the report ends with the room/raw
// time ratio. RoomQuietPaint, RoomPaintAfterStateOnly and RoomPaintAfterChatRow give the paint
// that follows nothing, a root operation that only keeps state and one that adds a chat row (only
// the chat panel repainted). FrameScale and CairoBilinearScale turn the same 640 x 480 RGB24
// frame into a 480 x 360 picture, the room's way (one pass of the frame scaler) and with cairo's
// bilinear filter after the conversion a texture of the frame's size needs; the report gives their
// ratio too.

#include "RoomUiRig.h"

#include "ui/PanelVideo.h"
#include "ui/VideoDisplayDlg.h"

#include "kite2d/Kite2DFrameScaler.h"

#include "PaintRecord.h"
#include "RawCairoReplay.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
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

// The video display's texture among the recorded pictures: the last picture of the display's size
// (its frame picture, drawn first, may have that size too).
cairo_surface_t* VideoSurface(const kite2dbench::PaintRecord& record, const Kite2DRect& display) {
    cairo_surface_t* video = nullptr;
    for (const kite2dbench::RecordedDraw& draw : record.Draws()) {
        cairo_surface_t* s = draw.picture.surface;
        if (draw.kind != kite2dbench::RecordedDraw::kPicture) continue;
        if (cairo_image_surface_get_width(s) == display.Width() &&
            cairo_image_surface_get_height(s) == display.Height())
            video = s;
    }
    return video;
}

// What RoomRepaintAll does, with plain cairo: the same frame scaling into the same texture, then
// every fill, picture and text of one whole-window paint of the same room, recorded as the tree
// drew it, onto an image surface of the same size and format, and the same pixel read back.
void RawCairoPaint(benchmark::State& state) {
    RoomUiRig rig;
    rig.root->SetSelfNickName(L"观众甲");
    rig.root->SetSelfCoins(1234567);
    rig.root->ShowRoom(0, 0, 0, 0);
    const std::vector<char> frames[2] = {Frame(1), Frame(2)};
    rig.root->UpdateVideoFrame(frames[1].data(), kVideoW, kVideoH, 0);
    rig.device.Render_InvalidateAll();
    kite2dbench::PaintRecord record;
    rig.device.Render_SetDrawListener(&record);
    rig.PaintAndSample(500, 300);
    rig.device.Render_SetDrawListener(nullptr);
    const Kite2DRect display = rig.root->Video()->Display()->GetWindowRect();
    cairo_surface_t* video = VideoSurface(record, display);
    // The texture is opaque (RGB24) or not (ARGB32): four bytes a pixel either way.
    const cairo_format_t format = video ? cairo_image_surface_get_format(video) : CAIRO_FORMAT_INVALID;
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        state.SkipWithError("the paint drew no single video picture of the display's size");
        return;
    }

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, RoomUiRig::kWidth, RoomUiRig::kHeight);
    cairo_t* cr = cairo_create(target);
    kite2dbench::RawCairoReplay replay(record);
    replay.Draw(cr);
    if (kite2dbench::DifferingPixels(rig.device.System_GetBackBuffer(), target) != 0)
        state.SkipWithError("the replay does not paint what the room painted");
    const unsigned char* sample = cairo_image_surface_get_data(target) + 300 * cairo_image_surface_get_stride(target);
    Kite2DFrameScaler scaler;
    int n = 0;
    for (auto _ : state) {
        cairo_surface_flush(video);
        scaler.Scale(reinterpret_cast<const unsigned char*>(frames[n++ & 1].data()), kVideoW, kVideoH,
                     cairo_image_surface_get_data(video), display.Width(), display.Height(),
                     cairo_image_surface_get_stride(video));
        cairo_surface_mark_dirty(video);
        replay.Draw(cr);
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(reinterpret_cast<const uint32_t*>(sample)[500]);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

constexpr int kAreaW = 480, kAreaH = 360;

void FrameScale(benchmark::State& state) {
    const std::vector<char> frames[2] = {Frame(1), Frame(2)};
    std::vector<uint32_t> picture(kAreaW * kAreaH);
    Kite2DFrameScaler scaler;
    int n = 0;
    for (auto _ : state) {
        scaler.Scale(reinterpret_cast<const unsigned char*>(frames[n++ & 1].data()), kVideoW, kVideoH,
                     reinterpret_cast<unsigned char*>(picture.data()), kAreaW, kAreaH, kAreaW * 4);
        benchmark::DoNotOptimize(picture[kAreaW * 100 + 200]);
    }
}

void CairoBilinearScale(benchmark::State& state) {
    const std::vector<char> frames[2] = {Frame(1), Frame(2)};
    cairo_surface_t* texture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kVideoW, kVideoH);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAreaW, kAreaH);
    cairo_t* cr = cairo_create(picture);
    cairo_scale(cr, double(kAreaW) / kVideoW, double(kAreaH) / kVideoH);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    int n = 0;
    for (auto _ : state) {
        cairo_surface_flush(texture);
        const unsigned char* in = reinterpret_cast<const unsigned char*>(frames[n++ & 1].data());
        unsigned char* out = cairo_image_surface_get_data(texture);
        for (int i = 0; i < kVideoW * kVideoH; ++i, in += 3, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
        cairo_surface_mark_dirty(texture);
        cairo_set_source_surface(cr, texture, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_surface_flush(picture);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(picture)[4 * (kAreaW * 100 + 200)]);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    cairo_surface_destroy(texture);
}

BENCHMARK(RoomPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RoomRepaintAll)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCairoPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RoomQuietPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomPaintAfterStateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoomPaintAfterChatRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(CairoBilinearScale)->Unit(benchmark::kMicrosecond);

// Remembers the real time per iteration of the two whole-window paints while printing as usual.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            if (run.error_occurred)
                failed = true;
            else if (run.run_name.function_name == "RoomRepaintAll")
                room = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == "RawCairoPaint")
                raw = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == "FrameScale")
                scaler = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == "CairoBilinearScale")
                bilinear = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double room = 0, raw = 0, scaler = 0, bilinear = 0;
    bool failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    if (keeper.room > 0 && keeper.raw > 0)
        std::printf("whole-window paint: room %.3f ms, raw cairo %.3f ms, room/raw ratio %.3f\n", keeper.room,
                    keeper.raw, keeper.room / keeper.raw);
    if (keeper.scaler > 0 && keeper.bilinear > 0)
        std::printf(
            "640 x 480 frame to a 480 x 360 picture: frame scaler %.3f us, cairo bilinear %.3f us, "
            "scaler/bilinear ratio %.3f\n",
            keeper.scaler, keeper.bilinear, keeper.scaler / keeper.bilinear);
    benchmark::Shutdown();
    // A benchmark that could not measure what it claims (the replay painting something else) fails.
    return keeper.failed ? 1 : 0;
}

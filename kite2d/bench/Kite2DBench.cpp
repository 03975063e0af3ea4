// A room-sized paint through the window tree against the same picture drawn by a plain cairo
// loop: 1024 x 738 back buffer, a background, 60 sprites of 40 x 40, 20 text lines and a 640 x 480
// video texture refreshed every frame, the whole window repainted. Prints the tree/raw time ratio
// (goal: at most 1.3). QuietTick is a timer tick and a paint of the same tree when nothing changed.

#include "RawCairoLoop.h"
#include "RawCairoReplay.h"
#include "kite2d/Kite2D.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace kite2dbench;

class SpriteWindow : public Kite2DWindows {
public:
    explicit SpriteWindow(Kite2DSprite* sprite) : m_sprite(sprite) {}
    int OnPaint() override {
        m_sprite->Draw(static_cast<float>(GetWindowRect().left), static_cast<float>(GetWindowRect().top));
        return 1;
    }

private:
    Kite2DSprite* m_sprite;
};

class VideoWindow : public Kite2DWindows {
public:
    VideoWindow(Kite2DSprite* sprite) : m_sprite(sprite) {}
    int OnPaint() override {
        const Kite2DRect& r = GetWindowRect();
        m_sprite->DrawStretch2(static_cast<float>(r.left), static_cast<float>(r.top), kVideoW, kVideoH);
        return 1;
    }

private:
    Kite2DSprite* m_sprite;
};

// Runs body with a room-sized tree: a background, the video window, sprites and text lines.
template <class Body>
void WithRoomTree(Body body) {
    Kite2DDevice device;
    device.System_Initialize(nullptr, kWidth, kHeight);
    HTEXTURE spriteTexture = device.Texture_Create(40, 40);
    FillTexture(device.Texture_Lock(spriteTexture), 40, 40, 7);
    device.Texture_Unlock(spriteTexture);
    HTEXTURE video = device.Texture_Create(kVideoW, kVideoH);
    Kite2DSprite* sprite = Kite2DSprite::GetInstance2(&device, spriteTexture);
    Kite2DSprite* videoSprite = Kite2DSprite::GetInstance2(&device, video);
    Kite2DDialog root;
    root.Create(nullptr, &device);
    root.MoveWindow(0, 0, kWidth, kHeight);
    root.SetBgColor(0xFF203040);
    VideoWindow videoWindow(videoSprite);
    videoWindow.Create(&root);
    videoWindow.MoveWindow(10, 40, kVideoW, kVideoH);
    std::vector<SpriteWindow*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        sprites.push_back(new SpriteWindow(sprite));
        sprites.back()->Create(&root);
        sprites.back()->MoveWindow(660 + (i % 8) * 44, 40 + (i / 8) * 44, 40, 40);
    }
    std::vector<Kite2DStatic*> lines;
    for (int i = 0; i < kLines; ++i) {
        lines.push_back(new Kite2DStatic);
        lines.back()->Create(&root);
        lines.back()->MoveWindow(10, 530 + i * 10, 640, 20);
        lines.back()->SetText(LineText(i).c_str());
        lines.back()->SetTextColor(0xFFFFFFFF);
    }
    body(device, root, video);
    for (Kite2DStatic* line : lines) delete line;
    for (SpriteWindow* w : sprites) delete w;
    sprite->Release();
    videoSprite->Release();
}

void TreePaint(benchmark::State& state) {
    WithRoomTree([&](Kite2DDevice& device, Kite2DDialog& root, HTEXTURE video) {
        int frame = 0;
        for (auto _ : state) {
            FillTexture(device.Texture_Lock(video), kVideoW, kVideoH, frame++);
            device.Texture_Unlock(video);
            device.Render_InvalidateAll();
            root.Delivery_Paint();
        }
    });
}

void QuietTick(benchmark::State& state) {
    WithRoomTree([&](Kite2DDevice&, Kite2DDialog& root, HTEXTURE) {
        root.Delivery_Paint();
        for (auto _ : state) {
            root.Delivery_Timer(100);
            root.Delivery_Paint();
        }
    });
}

// Why the raw loop would not do the tree's work, or an empty text: both must draw the same first
// frame, and the tree must skip its clear as the raw loop does (a clear leaves no trace under an
// opaque background, so the tree's drawing is heard to tell).
std::string RawLoopDiffers() {
    std::string why;
    WithRoomTree([&](Kite2DDevice& device, Kite2DDialog& root, HTEXTURE video) {
        FillTexture(device.Texture_Lock(video), kVideoW, kVideoH, 0);
        device.Texture_Unlock(video);
        PaintRecord record;
        device.Render_SetDrawListener(&record);
        root.Delivery_Paint();
        device.Render_SetDrawListener(nullptr);
        for (const RecordedDraw& draw : record.Draws())
            if (draw.kind == RecordedDraw::kClear) why = "the tree clears its buffer, the raw loop does not";
        RawCairoLoop raw;
        raw.Paint(0);
        if (long differing = DifferingPixels(device.System_GetBackBuffer(), raw.Target()))
            why = std::to_string(differing) + " pixels of the first frame differ";
    });
    return why;
}

BENCHMARK(TreePaint)->Unit(benchmark::kMillisecond);
BENCHMARK(RawCairoPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(QuietTick)->Unit(benchmark::kMicrosecond);

// Remembers the real time per iteration of each benchmark while printing as usual.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                if (run.run_name.function_name == "TreePaint") tree = run.GetAdjustedRealTime();
                if (run.run_name.function_name == "RawCairoPaint") raw = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    double tree = 0, raw = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // The same fonts as the programs, whatever the machine has configured.
    setenv("FONTCONFIG_FILE", KITE2D_BENCH_FONTCONFIG, 0);
    benchmark::Initialize(&argc, argv);
    const std::string differs = RawLoopDiffers();
    if (!differs.empty()) {
        std::printf("the raw loop does not do the tree's work: %s\n", differs.c_str());
        return 1;
    }
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    if (keeper.tree > 0 && keeper.raw > 0)
        std::printf("tree/raw paint time ratio: %.3f (goal: at most 1.3)\n", keeper.tree / keeper.raw);
    benchmark::Shutdown();
    return 0;
}

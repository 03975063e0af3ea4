// A room-sized paint through the window tree against the same picture drawn by a plain cairo
// loop: 1024 x 738 back buffer, a background, 60 sprites of 40 x 40, 20 text lines and a 640 x 480
// video texture refreshed every frame, the whole window repainted. Prints the tree/raw time ratio
// (goal: at most 1.3). QuietTick is a timer tick and a paint of the same tree when nothing changed.

#include "kite2d/Kite2D.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 738, kSprites = 60, kLines = 20, kVideoW = 640, kVideoH = 480;

std::wstring LineText(int i) { return L"第" + std::to_wstring(i) + L"行 聊天消息 Virlo chat line"; }

void FillTexture(unsigned char* bits, int w, int h, int seed) {
    for (int i = 0; i < w * h; ++i) {
        bits[i * 4 + 0] = static_cast<unsigned char>(i + seed);
        bits[i * 4 + 1] = static_cast<unsigned char>(i >> 8);
        bits[i * 4 + 2] = static_cast<unsigned char>(seed);
        bits[i * 4 + 3] = 255;
    }
}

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

void RawCairoPaint(benchmark::State& state) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* spriteSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    FillTexture(cairo_image_surface_get_data(spriteSurface), 40, 40, 7);
    cairo_surface_mark_dirty(spriteSurface);
    cairo_surface_t* video = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kVideoW, kVideoH);
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("微软雅黑");
    pango_font_description_set_absolute_size(font, 12 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    std::vector<std::string> texts;
    for (int i = 0; i < kLines; ++i) {
        std::wstring w = LineText(i);
        std::string utf8;
        for (wchar_t c : w) {  // the lines are BMP text
            if (c < 0x80) utf8 += static_cast<char>(c);
            else if (c < 0x800) utf8 += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            else utf8 += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                          static_cast<char>(0x80 | (c & 0x3F))};
        }
        texts.push_back(utf8);
    }
    int frame = 0;
    for (auto _ : state) {
        cairo_surface_flush(video);
        FillTexture(cairo_image_surface_get_data(video), kVideoW, kVideoH, frame++);
        cairo_surface_mark_dirty(video);
        // No clear first: the opaque background covers the buffer, and the tree skips its clear
        // for that reason too.
        cairo_set_source_rgba(cr, 0x20 / 255.0, 0x30 / 255.0, 0x40 / 255.0, 1);
        cairo_rectangle(cr, 0, 0, kWidth, kHeight);
        cairo_fill(cr);
        cairo_set_source_surface(cr, video, 10, 40);
        cairo_rectangle(cr, 10, 40, kVideoW, kVideoH);
        cairo_fill(cr);
        for (int i = 0; i < kSprites; ++i) {
            int x = 660 + (i % 8) * 44, y = 40 + (i / 8) * 44;
            cairo_set_source_surface(cr, spriteSurface, x, y);
            cairo_rectangle(cr, x, y, 40, 40);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        for (int i = 0; i < kLines; ++i) {
            pango_layout_set_width(layout, 640 * PANGO_SCALE);
            pango_layout_set_text(layout, texts[i].data(), static_cast<int>(texts[i].size()));
            cairo_move_to(cr, 10, 530 + i * 10);
            pango_cairo_show_layout(cr, layout);
        }
        cairo_surface_flush(target);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    }
    pango_font_description_free(font);
    g_object_unref(layout);
    g_object_unref(context);
    cairo_surface_destroy(video);
    cairo_surface_destroy(spriteSurface);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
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
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    if (keeper.tree > 0 && keeper.raw > 0)
        std::printf("tree/raw paint time ratio: %.3f (goal: at most 1.3)\n", keeper.tree / keeper.raw);
    benchmark::Shutdown();
    return 0;
}

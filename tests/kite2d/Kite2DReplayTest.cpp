// A paint heard by a listener and replayed with plain cairo (the paint benchmarks' raw loop) gives
// the very pixels the tree painted: each case paints one kind of drawing through a window tree,
// records it and replays it onto a surface prefilled with a colour the tree never uses, so a
// missing clear, a picture at the wrong place, size, frame, edge or fade, a text laid out
// differently or a lost clipping all show as differing pixels.
#include "Kite2DTestSupport.h"
#include "PaintRecord.h"
#include "RawCairoReplay.h"
#include "kite2d/Kite2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace k2dtest;
using kite2dbench::PaintRecord;
using kite2dbench::RawCairoReplay;
using kite2dbench::RecordedDraw;

namespace {

constexpr int kWidth = 240, kHeight = 160;
// Opaque magenta, the same colour as the 1, 0, 1, 1 painted on the raw surface below, so both
// surfaces start from equal pixels and a spot that neither side paints still compares equal.
constexpr uint32_t kStale = 0xFFFF00FF;

class Painter : public Kite2DWindows {
public:
    int OnPaint() override {
        if (paint) paint(*GetKite2DEV());
        return 1;
    }
    std::function<void(Kite2DDevice&)> paint;
};

struct Case {
    const char* name;
    K2DCOLOR background;  // 0: none, the frame is cleared first
    std::function<void(Kite2DDevice&, Kite2DSprite* gradient, Kite2DSprite* region)> paint;
};

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(1, device.System_Initialize(nullptr, kWidth, kHeight));
        // A picture whose every pixel differs from its neighbours, so that sampling shows.
        texture = device.Texture_Create(32, 24);
        // The bytes are written as one run of 32 * 24 pixels of four bytes, with no row stride.
        // The casts wrap modulo 256: pixel 20 gets 260 - 256 = 4 in its first byte, and from pixel
        // 256 on the third byte starts again at 255.
        unsigned char* bits = device.Texture_Lock(texture);
        for (int i = 0; i < 32 * 24; ++i) {
            bits[i * 4 + 0] = static_cast<unsigned char>(i * 13);
            bits[i * 4 + 1] = static_cast<unsigned char>(i * 7);
            bits[i * 4 + 2] = static_cast<unsigned char>(255 - i);
            bits[i * 4 + 3] = 255;
        }
        device.Texture_Unlock(texture);
        gradient.reset(Kite2DSprite::GetInstance2(&device, texture));
        region.reset(Kite2DSprite::GetInstance2(&device, texture, 8, 4, 12, 10));
        ASSERT_EQ(1, root.Create(nullptr, &device));
        root.MoveWindow(0, 0, kWidth, kHeight);
        painter.Create(&root);
        painter.MoveWindow(0, 0, kWidth, kHeight);
    }
    // The sprites were made from the texture, so they go first; left to the unique_ptr members
    // they would be released after the texture, since members are destroyed after TearDown.
    void TearDown() override {
        gradient.reset();
        region.reset();
        device.Texture_Release(texture);
    }

    // Sprites are given back through Release, not delete, so unique_ptr needs this deleter.
    struct Release {
        void operator()(Kite2DSprite* s) const { s->Release(); }
    };
    Kite2DDevice device;
    HTEXTURE texture = nullptr;
    std::unique_ptr<Kite2DSprite, Release> gradient, region;
    Kite2DDialog root;
    Painter painter;
};

TEST_F(ReplayTest, TheReplayPaintsWhatTheTreePainted) {
    const Case cases[] = {
        {"fills over the clear", 0,
         [](Kite2DDevice& d, Kite2DSprite*, Kite2DSprite*) {
             d.Render_Fill(10, 10, 60, 40, 0xFF30A050);
             d.Render_Fill(40, 20, 120, 90, 0x80FF8000);
         }},
        {"pictures placed, stretched, turned and tiled", 0xFF203040,
         [](Kite2DDevice&, Kite2DSprite* g, Kite2DSprite*) {
             g->Draw(5, 7);
             g->DrawStretch2(50, 10, 70, 45);
             g->DrawEx(170, 60, 0.6f, 1.5f);
             g->DrawTiled(Kite2DRect(10, 90, 130, 150));
         }},
        {"a region of a picture, aligned, faded and tinted", 0xFF203040,
         [](Kite2DDevice&, Kite2DSprite* g, Kite2DSprite* r) {
             r->SetAlignment(K2D_ALIGN_CENTER);
             r->DrawStretch2(20, 20, 50, 40);
             r->Draw(150, 40);
             g->SetColor(0x80FFFFFF);
             g->Draw(100, 80);
             g->SetColor(0xFFFF8040);
             g->DrawStretch2(150, 100, 64, 48);
             // The clipping case draws this sprite again, so the tint goes back to opaque white.
             // The region's alignment can stay, as no later case draws the region.
             g->SetColor(0xFFFFFFFF);
         }},
        {"texts in every layout", 0xFF102030,
         [](Kite2DDevice& d, Kite2DSprite*, Kite2DSprite*) {
             struct Text {
                 const wchar_t* text;
                 Kite2DRect rect;
                 unsigned format;
                 int size, flags;
             } texts[] = {
                 {L"左 left\n第二行 kept on one line", {5, 5, 235, 25}, K2D_DT_SINGLELINE, 12, 0},
                 {L"居中 centred", {5, 30, 235, 50}, K2D_DT_CENTER | K2D_DT_VCENTER | K2D_DT_SINGLELINE, 14, 1},
                 {L"右 right", {5, 55, 235, 75}, K2D_DT_RIGHT | K2D_DT_BOTTOM | K2D_DT_SINGLELINE, 12, 0},
                 {L"一段很长的文字 wrapped over several lines of the box", {5, 80, 120, 150}, K2D_DT_WORDBREAK, 12, 0},
                 {L"一段很长的文字 cut short with an ellipsis",
                  {125, 80, 235, 100},
                  K2D_DT_SINGLELINE | K2D_DT_END_ELLIPSIS,
                  13,
                  0},
                 {L"居中的 centred lines wrapped in the box",
                  {125, 105, 235, 155},
                  K2D_DT_CENTER | K2D_DT_WORDBREAK,
                  12,
                  0},
             };
             // The scope lives for one pass, so that a text's size and flags do not carry over to
             // the next; the six rectangles lie apart.
             for (Text& t : texts) {
                 Kite2DTextConfigScope config(&d, t.size, t.flags);
                 d.Render_Text(t.text, &t.rect, t.format, 0xFFF0E0D0);
             }
         }},
        {"drawing cut by clippings", 0,
         [](Kite2DDevice& d, Kite2DSprite* g, Kite2DSprite*) {
             {
                 // The inner braces end this clip before the one for the fill is made. The picture
                 // and the text both reach past its edges: the text's box runs from x 10 to 200,
                 // the clip from 20 to 90.
                 Kite2DClipScope clip(&d, Kite2DRect(20, 20, 90, 70));
                 g->DrawStretch2(0, 0, 120, 100);
                 Kite2DRect r(10, 30, 200, 60);
                 d.Render_Text(L"剪切 clipped text", &r, K2D_DT_SINGLELINE, 0xFFFFFFFF);
             }
             Kite2DClipScope clip(&d, Kite2DRect(150, 0, 200, 160));
             d.Render_Fill(100, 50, 240, 100, 0xFF00C0C0);
         }},
    };
    for (const Case& c : cases) {
        root.SetBgColor(c.background);
        // The lambda refers to the case of this pass, so it may be called only until the pass
        // ends; the next pass replaces it before painting.
        painter.paint = [&](Kite2DDevice& d) { c.paint(d, gradient.get(), region.get()); };
        // The stale colour goes down before the listener is set, so the record holds the tree's
        // own drawing and not the prefill.
        Clear(device, kStale);
        PaintRecord record;
        device.Render_SetDrawListener(&record);
        device.Render_InvalidateAll();
        root.Delivery_Paint();
        // The record is a local of this pass, so the device must let go of it before the pass
        // ends.
        device.Render_SetDrawListener(nullptr);

        cairo_surface_t* raw = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        cairo_t* cr = cairo_create(raw);
        cairo_set_source_rgba(cr, 1, 0, 1, 1);
        cairo_paint(cr);
        RawCairoReplay(record).Draw(cr);
        EXPECT_EQ(0, kite2dbench::DifferingPixels(device.System_GetBackBuffer(), raw)) << c.name;
        // Where an opaque background covers the frame the tree skips its clear, and so must the replay.
        ASSERT_FALSE(record.Draws().empty()) << c.name;
        // front() needs a non-empty list, which the assertion above ensures. A background of 0
        // must give a clear as the first draw, while one of the opaque colours, such as
        // 0xFF203040, must give some other draw first.
        EXPECT_EQ(c.background == 0, record.Draws().front().kind == RecordedDraw::kClear) << c.name;
        cairo_destroy(cr);
        cairo_surface_destroy(raw);
    }
}

}  // namespace

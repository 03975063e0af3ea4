// Nothing of the room is drawn over what is not its own: the PK strip and the anchor-list help,
// the jackpot's top three over a game's board (and through a red packet's grab beside it), and
// the jackpot's gauge in each layout. Reached in the real root panel as the service drives it, and
// read from what the window was given to show.
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"

#include "chat/AnchorOverlays.h"
#include "chat/PKAnchor.h"
#include "gifts/HandselPanels.h"
#include "gifts/RedPackets.h"
#include "panel/RoomState.h"
#include "ui/PanelVideo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

namespace {

// What the room window shows: each frame the device presents is copied in where it was repainted,
// as the window copies it.
class Shown {
public:
    explicit Shown(RoomUiRig& rig) : m_rig(rig), m_pixels(RoomUiRig::kWidth * RoomUiRig::kHeight, 0) {
        rig.device.System_SetPresenter([this](const unsigned char* pixels, int, int, int stride) {
            const Kite2DRect at = m_rig.device.System_GetPresentRect();
            for (int y = at.top; y < at.bottom; ++y)
                for (int x = at.left; x < at.right; ++x)
                    m_pixels[static_cast<size_t>(y) * RoomUiRig::kWidth + x] =
                        reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride)[x];
        });
        m_rig.device.Render_InvalidateAll();
        Paint();
    }
    ~Shown() { m_rig.device.System_SetPresenter(nullptr); }
    // A paint as the window's paint tick runs it.
    void Paint() {
        Kite2DRenderLock lock(m_rig.root.get());
        m_rig.root->Delivery_Paint();
    }
    // The pixels of the window that differ from a whole repaint of the room as it is now (a gradient
    // repainted in part may round a unit otherwise).
    int Stale() {
        const std::vector<uint32_t> shown = m_pixels;
        m_rig.device.Render_InvalidateAll();
        Paint();
        int stale = 0;
        for (size_t i = 0; i < shown.size(); ++i) stale += Apart(shown[i], m_pixels[i]) ? 1 : 0;
        return stale;
    }

private:
    static bool Apart(uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 8) return true;
        return false;
    }

    RoomUiRig& m_rig;
    std::vector<uint32_t> m_pixels;
};

TEST(OwnPlaces, TheAnchorListHelpMakesWayForThePKStrip) {
    RoomUiRig rig;
    AVClientMainDlg& root = *rig.root;
    root.ShowRoom(0, 0, 0, 0);
    auto* help = screen::Find<HelpCurrentAnchor>(root);
    auto* strip = screen::Find<PKAnchorDlg>(root);
    ASSERT_TRUE(help->IsVisible());
    ASSERT_FALSE(help->GetWindowRect().Intersect(strip->GetWindowRect()).IsEmpty()) << "they share a place";
    const std::vector<std::function<void()>> reports = {[&] { root.SetPKStarted(0); }, [&] { root.SetPKPaused(1); },
                                                        [&] { root.SetPKEndCountdown(0, 10); },
                                                        [&] { root.SetPKEnded(0, 0); }};
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        root.ShowRoom(0, 0, 0, 0);
        ASSERT_TRUE(help->IsVisible());
        reports[i]();
        ASSERT_TRUE(strip->IsVisible());
        EXPECT_FALSE(help->IsVisible());
        EXPECT_FALSE(screen::ScreenReader(root).ShowsPicture(L"Pic\\cur_anchor_tip.png"));
    }
    // Made way for, not dismissed: the next room view brings it back.
    root.ShowRoom(0, 0, 0, 0);
    EXPECT_TRUE(help->IsVisible());
}

// The top three comes while a game's board lies over most of its place: it shows whole over the
// board at once (no end of it as an empty box beside the board), waits off the board while it takes
// bets, and no paint leaves an old piece of it on the window, through a red packet's grab either.
TEST(OwnPlaces, TheTopThreeLiesOverAGameAndWaitsWhileItTakesBets) {
    RoomUiRig rig;
    g_RoomState.selfNickName = L"观众甲";
    AVClientMainDlg& root = *rig.root;
    root.ShowRoom(0, 0, 1, 3);
    root.ShowGameDS(0);
    Shown shown(rig);
    TAGHandselResult& result = *roomscreen::Jackpot(root).result;
    root.ShowHandselResult(L"观众乙", 1, 1000, 0);
    shown.Paint();
    EXPECT_TRUE(result.IsVisible());
    EXPECT_TRUE(screen::ScreenReader(root).ShowsPicture(L"CJ\\notice_end_bg.png"));
    bool hitsIt = false;
    for (const Kite2DWindows* w = root.HitTest(screen::CentreOf(result)); w; w = w->GetParent())
        hitsIt = hitsIt || w == &result;
    EXPECT_TRUE(hitsIt) << "the pointer reaches the top three over the board";

    // A round opens: the board takes bets, and the top three waits off it.
    root.SetGameDSStart(15, 100000, 0, 0, 0);
    root.ShowRedPacket(L"观众丙", 20, 5000, 60, 0);
    shown.Paint();
    EXPECT_TRUE(result.IsHeld());
    EXPECT_FALSE(screen::ScreenReader(root).ShowsPicture(L"CJ\\notice_end_bg.png"));

    // A red packet beside the game, grabbed with the pointer; the window paints after each delivery
    // and tick.
    RedPacket* packet = nullptr;
    for (int i = 0; i < 20 && !packet; ++i) {
        RedPacket& p = roomscreen::RedPacketButton(root, 0, i);
        const Kite2DWindows* hit = root.HitTest(screen::CentreOf(p));
        if (hit && hit->GetParent() == &p) packet = &p;
    }
    ASSERT_NE(nullptr, packet);
    const Kite2DPoint at = screen::CentreOf(*packet);
    for (const std::function<void()>& step : std::vector<std::function<void()>>{
             [&] { root.Delivery_MouseMove(at); }, [&] { root.Delivery_LButtonDown(at); },
             [&] { root.Delivery_LButtonUp(at); }, [&] { root.SetRedPacketGrabbed(1000, 0, 0); }}) {
        step();
        shown.Paint();
    }
    ASSERT_EQ(1u, rig.commands.Posted().size()) << "the packet was grabbed";
    for (unsigned tick : {10u, 100u, 500u, 1000u}) {
        rig.Timer(tick);
        shown.Paint();
    }
    EXPECT_TRUE(result.IsHeld());
    EXPECT_EQ(0, shown.Stale()) << "the window shows what a whole repaint would not";

    // The round is decided: the top three shows over the board again.
    root.SetGameDSResult(3, 4, 0);
    shown.Paint();
    EXPECT_FALSE(result.IsHeld());
    EXPECT_TRUE(screen::ScreenReader(root).ShowsPicture(L"CJ\\notice_end_bg.png"));
    EXPECT_EQ(0, shown.Stale()) << "the window shows what a whole repaint would not";
}

struct Layout {
    const char* name;
    int gameRunning, gameType;
};

void PrintTo(const Layout& l, std::ostream* out) { *out << l.name; }

class GaugePlace : public testing::TestWithParam<Layout> {};

// The gauge hangs at the video's top left corner, never over the middle of the video.
TEST_P(GaugePlace, HangsAtTheVideosCorner) {
    RoomUiRig rig;
    AVClientMainDlg& root = *rig.root;
    root.ShowRoom(0, 0, GetParam().gameRunning, GetParam().gameType);
    root.SetHandselProgress(50, 50);
    const Kite2DRect gauge = roomscreen::Jackpot(root).gauge->GetWindowRect();
    const Kite2DRect video = screen::Find<PanelVideo>(root)->GetWindowRect();
    EXPECT_LE(gauge.left, video.left);
    EXPECT_LE(gauge.right, video.left + video.Width() / 3) << "over the video's middle";
    EXPECT_GE(gauge.left, root.GetWindowRect().left);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GaugePlace,
                         testing::Values(Layout{"NoGame", 0, 0}, Layout{"GiftAccumulation", 1, 101},
                                         Layout{"OddEven", 1, 3}),
                         [](const testing::TestParamInfo<Layout>& info) { return info.param.name; });

}  // namespace

// The tour's two checking lists over the room window, heard through the device's draw listener:
// every text laid out wider or taller than the box it was given, and every picture drawn at a
// size other than its own where the drawing does not scale it on purpose. The room is painted as
// a viewer meets it, with each of its hidden windows shown in turn (pop-ups, pickers, dialogs,
// game panels), plus the texts known to be long (seat tip, fly-screen sender, nine-points wait).
// Both lists go to "checks/" of the tour; either one non-empty fails.
//
// Which pictures are scaled on purpose, from the drawing itself:
// - repeated pictures (tiled fills) and pictures turned or zoomed by an animation (any rotation,
//   or the same scale on both axes from an effect) are not checked;
// - the video, and textures made in code, carry no name and are not checked;
// - a picture a control stretches over its rectangle is checked, unless its size note in
//   pictures.tsv says it is stretched or tiled ("stretched", "tiled", "nine-grid"): such pictures
//   are made to be stretched.
#include "RoomScreen.h"
#include "RoomUiRig.h"
#include "ScreenQuery.h"
#include "TourCheckRules.h"
#include "TourIndex.h"

#include "chat/AnchorOverlays.h"
#include "chat/FlyScreenSenders.h"
#include "chat/PanelChatMsg.h"
#include "gifts/PaySeats.h"
#include "games/PanelGameCQ.h"
#include "games/PanelGameDS.h"
#include "games/PanelGameFull.h"
#include "games/PanelGameGopherbash.h"
#include "games/PanelGameYJD.h"
#include "games/ToolPresent.h"
#include "gifts/CardBag.h"
#include "gifts/MotoringDlg.h"
#include "gifts/PlayerLists.h"
#include "ui/NetConnectRetry.h"
#include "ui/NetDisconnect.h"
#include "ui/ToolbarPopups.h"
#include "kite2d/Kite2DDrawListener.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FitCheck : public Kite2DDrawListener {
public:
    explicit FitCheck(std::vector<std::regex> stretched) : m_stretched(std::move(stretched)) {}
    void SetScene(const std::string& scene) { m_scene = scene; }

    void OnClear(const Kite2DRect&) override {}
    void OnFill(const Kite2DRect&, const Kite2DRect&, K2DCOLOR) override {}

    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& p) override {
        if (p.name.empty() || p.extend == CAIRO_EXTEND_REPEAT || clip.IsEmpty()) return;
        const cairo_matrix_t& m = p.matrix;
        if (std::abs(m.xy) > 1e-6 || std::abs(m.yx) > 1e-6) return;  // turned by an animation
        const double w = p.width * m.xx, h = p.height * m.yy;
        if (std::abs(w - p.width) < 0.5 && std::abs(h - p.height) < 0.5) return;
        if (kqtour::IsStretchedOnPurpose(m_stretched, kqtour::PictureKey(p.name))) return;
        if (std::abs(m.xx - m.yy) < 1e-6 && p.alpha < 1) return;  // an effect zooming and fading
        std::ostringstream line;
        line << m_scene << '\t' << p.name << '\t' << p.width << 'x' << p.height << " drawn " << std::lround(w) << 'x'
             << std::lround(h) << " at " << std::lround(m.x0 + p.x * m.xx) << ',' << std::lround(m.y0 + p.y * m.yy);
        m_pictures.insert(line.str());
    }

    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& t) override {
        // A box of no size is a point to write at, not a box.
        if (t.box.Width() <= 0 || t.box.Height() <= 0 || t.utf8.empty() || clip.IsEmpty()) return;
        if (t.width <= t.box.Width() && t.height <= t.box.Height()) return;
        std::ostringstream line;
        if (kqtour::LayoutCannotFit(t.utf8)) {
            line << t.utf8 << '\t' << t.box.Width() << 'x' << t.box.Height();
            m_known.insert(line.str());
            return;
        }
        line << m_scene << '\t' << t.utf8 << '\t' << t.size << "px text " << t.width << 'x' << t.height << " in box "
             << t.box.Width() << 'x' << t.box.Height() << " at " << t.box.left << ',' << t.box.top;
        m_texts.insert(line.str());
    }

    const std::set<std::string>& Texts() const { return m_texts; }
    const std::set<std::string>& Pictures() const { return m_pictures; }
    const std::set<std::string>& Known() const { return m_known; }

private:
    std::vector<std::regex> m_stretched;
    std::string m_scene;
    std::set<std::string> m_texts, m_pictures, m_known;
};

class TourDrawCheck : public ::testing::Test {
protected:
    TourDrawCheck() : m_check(kqtour::StretchedOnPurpose()) {
        m_rig.root->SetSelfNickName(L"观众甲");
        m_rig.root->SetSelfCoins(1234567);
        m_rig.root->ShowRoom(0, 0, 0, 0);
    }

    void Paint(const std::string& scene) {
        m_check.SetScene(scene);
        m_rig.device.Render_InvalidateAll();
        m_rig.device.Render_SetDrawListener(&m_check);
        m_rig.PaintAndSample(0, 0);
        m_rig.device.Render_SetDrawListener(nullptr);
    }

    // A paint kept as a shot of the tour ("room-states/<scene>.png").
    void Shoot(const std::string& scene) {
        Paint(scene);
        const fs::path folder = fs::path(kqtour::TourDir()) / "room-states";
        fs::create_directories(folder);
        cairo_surface_t* surface = m_rig.device.System_GetBackBuffer();
        cairo_surface_flush(surface);
        EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, (folder / (scene + ".png")).c_str()));
    }

    // Every hidden window below `parent` whose parents all show, shown alone for one paint.
    void PaintEachHidden(Kite2DWindows* parent, const std::string& path, int depth) {
        if (depth > 6) return;
        const std::vector<Kite2DWindows*> children = parent->GetChildren();
        for (size_t i = 0; i < children.size(); ++i) {
            Kite2DWindows* child = children[i];
            const std::string name = path + "/" + std::to_string(i);
            if (!child->IsShowWindow()) {
                child->ShowWindow(1);
                Paint("shown" + name);
                PaintEachHidden(child, name, depth + 1);
                child->ShowWindow(0);
            } else {
                PaintEachHidden(child, name, depth + 1);
            }
        }
    }

    RoomUiRig m_rig;
    FitCheck m_check;
};

TEST_F(TourDrawCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    Shoot("room");
    screen::Find<HelpCurrentAnchor>(*m_rig.root)->ShowWindow(0);
    giftui::ShowSeatTip(roomscreen::SeatPopups(*m_rig.root), Kite2DRect(200, 300, 390, 320), 1000000);
    Shoot("seat-tip");
    giftui::HideSeatTip(roomscreen::SeatPopups(*m_rig.root));
    screen::Find<PopDialog_FlyScreen>(*m_rig.root)->ShowWindow(1);
    Shoot("fly-screen-sender");
    screen::Find<PopDialog_FlyScreen>(*m_rig.root)->ShowWindow(0);
    // The room's dialogs, pop-ups and mini-games, each shown, shot and put away.
    AVClientMainDlg& r = *m_rig.root;
    const struct {
        const char* scene;
        std::function<void()> show, hide;
    } scenes[] = {
        {"game-dice", [&] { r.ShowGameDS(0); }, [&] { screen::Find<PanelGameDS>(r)->ShowWindow(0); }},
        {"game-nine-points", [&] { r.ShowGameYJD(0); }, [&] { screen::Find<PanelGameYJD>(r)->ShowWindow(0); }},
        {"game-finger-guessing", [&] { r.ShowGameCQ(0); }, [&] { screen::Find<PanelGameCQ>(r)->ShowWindow(0); }},
        {"game-full-house", [&] { r.ShowGameFull(0); }, [&] { screen::Find<PanelGameFull>(r)->ShowWindow(0); }},
        {"game-whack-a-mole", [&] { r.ShowGameGopherbash(0); },
         [&] { screen::Find<PanelGameGopherbash>(r)->ShowWindow(0); }},
        {"coin-tool", [&] { screen::Find<ToolPresent>(r)->ShowWindow(1); },
         [&] { screen::Find<ToolPresent>(r)->ShowWindow(0); }},
        {"garage", [&] { screen::Find<MotoringDlg>(r)->ShowWindow(1); },
         [&] { screen::Find<MotoringDlg>(r)->ShowWindow(0); }},
        {"seats", [&] { screen::Find<PayTableBig>(r)->ShowWindow(1); },
         [&] { screen::Find<PayTableBig>(r)->ShowWindow(0); }},
        {"players", [&] { screen::Find<PlayerListDlg>(r)->ShowWindow(1); },
         [&] { screen::Find<PlayerListDlg>(r)->ShowWindow(0); }},
        {"card-bag", [&] { screen::Find<UserCardBagDlg>(r)->ShowWindow(1); },
         [&] { screen::Find<UserCardBagDlg>(r)->ShowWindow(0); }},
        {"skin-picker", [&] { screen::Find<SelectSkin>(r)->ShowWindow(1); },
         [&] { screen::Find<SelectSkin>(r)->ShowWindow(0); }},
        {"system-notice", [&] { r.ShowSystemNotice(30, L"系统通知：今晚八点有新主播开播"); }, [] {}},
        {"live-start", [&] { r.ShowLiveStartDlg(1); }, [&] { r.ShowLiveStartDlg(0); }},
        {"guest-help", [&] { r.ShowRegisterGuestHelp(1); }, [&] { r.ShowRegisterGuestHelp(0); }},
        {"waiting", [&] { r.ShowRequestWaiting(1); }, [&] { r.ShowRequestWaiting(0); }},
        {"reconnecting", [&] { r.ShowNetConnectRetry(2); }, [&] { screen::Find<NetConnectRetry>(r)->ShowWindow(0); }},
        {"disconnected", [&] { r.ShowNetDisconnect(0); }, [&] { screen::Find<NetDisconnect>(r)->ShowWindow(0); }},
        {"red-packet", [&] { r.ShowRedPacket(L"观众乙", 5, 5000, 60, 0); }, [] {}},
        {"red-diamond", [&] { r.ShowRedDiamondNotice("观众乙", "主播", 3); }, [] {}},
    };
    for (const auto& scene : scenes) {
        scene.show();
        Shoot(scene.scene);
        scene.hide();
    }
    PaintEachHidden(m_rig.root.get(), "", 0);

    const fs::path checks = fs::path(kqtour::TourDir()) / "checks";
    fs::create_directories(checks);
    kqtour::WriteList(checks / "texts-out-of-box.txt", m_check.Texts());
    kqtour::WriteList(checks / "pictures-off-size.txt", m_check.Pictures());
    kqtour::WriteList(checks / "texts-the-layout-cannot-fit.txt", m_check.Known());
    kqtour::WriteIndex();
    EXPECT_TRUE(m_check.Texts().empty()) << m_check.Texts().size() << " texts out of their boxes, listed in "
                                         << (checks / "texts-out-of-box.txt");
    EXPECT_TRUE(m_check.Pictures().empty())
        << m_check.Pictures().size() << " pictures off their size, listed in " << (checks / "pictures-off-size.txt");
}

}  // namespace

// The tour's two checking lists over the hall, heard through the GDI's draw listener: every text
// laid out wider or taller than the box it was given, and every picture of the set drawn whole at
// a size other than its own where its size note does not say it is stretched. The headless hall
// runs against the scripted hall service; each window is painted whole and kept as a shot
// ("hall-states/<scene>.png"): the login dialog, the main window with its panels, the settings
// drop-down, the system settings, the exchange, the notice window and the quit dialog. Both lists
// go to "checks/" of the tour; either one non-empty fails.
//
// Pieces of a picture (nine-grid parts, one state of a strip) are the drawing's own choice and
// are not checked; neither are bitmaps made in code.
#include "HallRig.h"
#include "TourCheckRules.h"
#include "TourIndex.h"

#include "HallGlobalState.h"
#include "KQConfigDlg.h"
#include "KQHallMainDlg.h"
#include "KQPersonInfo.h"

#include "platform/GdiDrawListener.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The name a picture has in the table: below the hall's skin folder, else below the program folder.
std::string TableKey(const std::string& file) {
    std::string key = kqtour::PictureKey(file);
    for (const std::string& folder : {kqtour::PictureKey(KQ_PRODUCT_BIN_NARROW "/Resources/Skin0/"),
                                      kqtour::PictureKey(KQ_PRODUCT_BIN_NARROW "/")}) {
        if (key.compare(0, folder.size(), folder) == 0) return key.substr(folder.size());
    }
    return key;
}

class FitCheck : public platform::gdi::DrawListener {
public:
    FitCheck() : stretched_(kqtour::StretchedOnPurpose()) {}
    void SetScene(const std::string& scene) {
        std::lock_guard<std::mutex> hold(lock_);
        scene_ = scene;
    }

    void OnText(HDC, const platform::gdi::DrawnText& t) override {
        const int boxWidth = t.box.right - t.box.left, boxHeight = t.box.bottom - t.box.top;
        if (boxWidth <= 0 || boxHeight <= 0 || t.utf8.empty()) return;
        if (t.width <= boxWidth && t.height <= boxHeight) return;
        std::lock_guard<std::mutex> hold(lock_);
        std::ostringstream line;
        if (kqtour::LayoutCannotFit(t.utf8)) {
            line << t.utf8 << '\t' << boxWidth << 'x' << boxHeight;
            known_.insert(line.str());
            return;
        }
        line << scene_ << '\t' << t.utf8 << '\t' << t.fontPixels << "px text " << t.width << 'x' << t.height
             << " in box " << boxWidth << 'x' << boxHeight << " at " << t.box.left << ',' << t.box.top;
        texts_.insert(line.str());
    }

    void OnPicture(HDC, const platform::gdi::DrawnPicture& p) override {
        const RECT& s = p.source;
        if (s.left != 0 || s.top != 0 || s.right != p.width || s.bottom != p.height) return;  // a piece
        const int width = p.target.right - p.target.left, height = p.target.bottom - p.target.top;
        if (width == p.width && height == p.height) return;
        const std::string key = TableKey(p.name);
        if (kqtour::IsStretchedOnPurpose(stretched_, key)) return;
        std::lock_guard<std::mutex> hold(lock_);
        std::ostringstream line;
        line << scene_ << '\t' << key << '\t' << p.width << 'x' << p.height << " drawn " << width << 'x' << height
             << " at " << p.target.left << ',' << p.target.top;
        pictures_.insert(line.str());
    }

    std::set<std::string> Texts() {
        std::lock_guard<std::mutex> hold(lock_);
        return texts_;
    }
    std::set<std::string> Pictures() {
        std::lock_guard<std::mutex> hold(lock_);
        return pictures_;
    }
    std::set<std::string> Known() {
        std::lock_guard<std::mutex> hold(lock_);
        return known_;
    }

private:
    const std::vector<std::regex> stretched_;
    std::mutex lock_;
    std::string scene_;
    std::set<std::string> texts_, pictures_, known_;
};

class TourHallCheck : public ::testing::Test {
protected:
    void SetUp() override {
        platform::gdi::SetDrawListener(&check_);
        rig_.Start();
    }
    void TearDown() override { platform::gdi::SetDrawListener(nullptr); }

    // Paints the top-level window whole, on the UI thread, and keeps it as a shot.
    void Shoot(HWND hwnd, const std::string& scene) {
        ASSERT_NE(nullptr, hwnd) << scene;
        check_.SetScene(scene);
        const fs::path folder = fs::path(kqtour::TourDir()) / "hall-states";
        fs::create_directories(folder);
        rig_.OnUi([&] {
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            cairo_surface_t* surface = platform::window::WindowSurface(hwnd);
            ASSERT_NE(nullptr, surface);
            cairo_surface_flush(surface);
            EXPECT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_write_to_png(surface, (folder / (scene + ".png")).c_str()));
            cairo_surface_destroy(surface);
        });
    }

    // Clicks a control of the main window's panel, which opens a modal window; that window.
    HWND OpenModal(HWND panel, int id) {
        rig_.OnUi([&] { PostMessageW(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
        EXPECT_TRUE(rig_.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
        return rig_.PopUp();
    }
    void CloseModal(HWND modal) {
        rig_.OnUi([&] { PostMessageW(modal, WM_CLOSE, 0, 0); });
        EXPECT_TRUE(rig_.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));
    }

    FitCheck check_;
    HallRig rig_;
};

TEST_F(TourHallCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    ASSERT_TRUE(rig_.WaitUntil([this] { return rig_.LoginWindow() != nullptr; }));
    Shoot(rig_.LoginWindow(), "login");
    rig_.LogInCompletely();
    const HWND main = rig_.MainWindow();
    Shoot(main, "main-window");

    HWND menu = nullptr, system = nullptr, info = nullptr;
    rig_.OnUi([&] {
        menu = rig_.Panels().SettingsMenu()->m_hWnd;
        system = rig_.Panels().SystemSettings()->m_hWnd;
        info = rig_.Panels().PersonInfo()->m_hWnd;
        ShowWindow(menu, SW_SHOW);
    });
    Shoot(menu, "settings-menu");
    rig_.OnUi([&] {
        ShowWindow(menu, SW_HIDE);
        rig_.Panels().SystemSettings()->Show();
    });
    Shoot(system, "system-settings");
    rig_.OnUi([&] { PostMessageW(system, WM_CLOSE, 0, 0); });

    const HWND exchange = OpenModal(info, KQPersonInfo::kExchangeId);
    Shoot(exchange, "exchange");
    CloseModal(exchange);
    const HWND notice = OpenModal(info, KQPersonInfo::kNoticeId);
    Shoot(notice, "notice");
    CloseModal(notice);

    rig_.OnUi([&] { PostMessageW(main, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(rig_.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
    const HWND quit = rig_.PopUp();
    Shoot(quit, "quit-dialog");
    rig_.OnUi([&] { SendMessageW(quit, WM_COMMAND, 1, 0); });  // cancel
    ASSERT_TRUE(rig_.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));

    const fs::path checks = fs::path(kqtour::TourDir()) / "checks";
    fs::create_directories(checks);
    kqtour::WriteList(checks / "hall-texts-out-of-box.txt", check_.Texts());
    kqtour::WriteList(checks / "hall-pictures-off-size.txt", check_.Pictures());
    kqtour::WriteList(checks / "hall-texts-the-layout-cannot-fit.txt", check_.Known());
    EXPECT_TRUE(check_.Texts().empty()) << check_.Texts().size() << " texts out of their boxes, listed in "
                                        << (checks / "hall-texts-out-of-box.txt");
    EXPECT_TRUE(check_.Pictures().empty()) << check_.Pictures().size() << " pictures off their size, listed in "
                                           << (checks / "hall-pictures-off-size.txt");
}

}  // namespace

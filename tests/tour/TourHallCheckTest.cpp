// The tour's two checking lists over the hall (texts out of their boxes, pictures off their
// size). The headless hall runs against the scripted hall service; each window is painted whole
// and kept as a shot ("hall-states/<scene>.png"): the login dialog, the main window with its
// panels, the settings drop-down, the system settings, the exchange, the notice window and the
// quit dialog. The lists go to "checks/hall-*" of the tour; either one non-empty fails.
#include "GdiFitCheck.h"
#include "HallRig.h"

#include "HallGlobalState.h"
#include "KQConfigDlg.h"
#include "KQHallMainDlg.h"
#include "KQPersonInfo.h"

#include "platform/Win32Window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TourHallCheck : public ::testing::Test {
protected:
    void SetUp() override { rig_.Start(); }

    // Paints the top-level window whole, on the UI thread, and keeps it as a shot.
    void Shoot(HWND hwnd, const std::string& scene) {
        check_.SetScene(scene);
        rig_.OnUi([&] { kqtour::PaintAndShoot(hwnd, "hall-states", scene); });
    }

    // Clicks a control of the main window's panel, which opens a modal window; that window.
    HWND OpenModal(HWND panel, int id) {
        rig_.OnUi([&] { PostMessageW(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
        EXPECT_TRUE(rig_.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
        return rig_.PopUp();
    }
    // Closes a window on the boss-key list (a modal one, or the modeless system settings).
    void CloseModal(HWND modal) {
        rig_.OnUi([&] { PostMessageW(modal, WM_CLOSE, 0, 0); });
        EXPECT_TRUE(rig_.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));
    }

    kqtour::GdiFitCheck check_{{KQ_PRODUCT_BIN_NARROW "/Resources/Skin0/", KQ_PRODUCT_BIN_NARROW "/"}};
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
    CloseModal(system);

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

    check_.WriteAndExpectEmpty("hall-");
}

}  // namespace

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
    void SetUp() override { m_rig.Start(); }

    // Paints the top-level window whole, on the UI thread, and keeps it as a shot.
    void Shoot(HWND hwnd, const std::string& scene) {
        m_check.SetScene(scene);
        m_rig.OnUi([&] { kqtour::PaintAndShoot(hwnd, "hall-states", scene); });
    }

    // Clicks a control of the main window's panel, which opens a modal window; that window.
    HWND OpenModal(HWND panel, int id) {
        m_rig.OnUi([&] { PostMessageW(panel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
        EXPECT_TRUE(m_rig.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
        return m_rig.PopUp();
    }
    // Closes a window on the boss-key list (a modal one, or the modeless system settings).
    void CloseModal(HWND modal) {
        m_rig.OnUi([&] { PostMessageW(modal, WM_CLOSE, 0, 0); });
        EXPECT_TRUE(m_rig.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));
    }

    kqtour::GdiFitCheck m_check{{KQ_PRODUCT_BIN_NARROW "/Resources/Skin0/", KQ_PRODUCT_BIN_NARROW "/"}};
    HallRig m_rig;
};

TEST_F(TourHallCheck, EveryTextFitsItsBoxAndEveryPictureItsSize) {
    ASSERT_TRUE(m_rig.WaitUntil([this] { return m_rig.LoginWindow() != nullptr; }));
    Shoot(m_rig.LoginWindow(), "login");
    m_rig.LogInCompletely();
    const HWND main = m_rig.MainWindow();
    Shoot(main, "main-window");

    HWND menu = nullptr, system = nullptr, info = nullptr;
    m_rig.OnUi([&] {
        menu = m_rig.Panels().SettingsMenu()->m_hWnd;
        system = m_rig.Panels().SystemSettings()->m_hWnd;
        info = m_rig.Panels().PersonInfo()->m_hWnd;
        ShowWindow(menu, SW_SHOW);
    });
    Shoot(menu, "settings-menu");
    m_rig.OnUi([&] {
        ShowWindow(menu, SW_HIDE);
        m_rig.Panels().SystemSettings()->Show();
    });
    Shoot(system, "system-settings");
    CloseModal(system);

    const HWND exchange = OpenModal(info, KQPersonInfo::kExchangeId);
    Shoot(exchange, "exchange");
    CloseModal(exchange);
    const HWND notice = OpenModal(info, KQPersonInfo::kNoticeId);
    Shoot(notice, "notice");
    CloseModal(notice);

    m_rig.OnUi([&] { PostMessageW(main, WM_CLOSE, 0, 0); });
    ASSERT_TRUE(m_rig.WaitUntil([] { return !g_hallState.bossKeyWindows.empty(); }));
    const HWND quit = m_rig.PopUp();
    Shoot(quit, "quit-dialog");
    m_rig.OnUi([&] { SendMessageW(quit, WM_COMMAND, 1, 0); });  // cancel
    ASSERT_TRUE(m_rig.WaitUntil([] { return g_hallState.bossKeyWindows.empty(); }));

    m_check.WriteAndExpectEmpty("hall-");
}

}  // namespace

// The hall's pop-ups as they stand once shown, headless against a recording host: each a tool
// window (no taskbar button) with the game box's thin border kept, each inside the work area
// whatever the place of its owner.
#include "PanelFixture.h"

#include "KQAllTipDlg.h"
#include "KQConfigDlg.h"
#include "KQGameBoxDlg.h"
#include "KQQuitDlg.h"

#include "platform/Win32Dialog.h"

#include "TestWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT kLook = WM_APP + 1;

// A pop-up as it stands on the screen.
struct Seen {
    bool visible = false;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    RECT place{};
};

Seen Look(HWND popUp) {
    Seen seen;
    seen.visible = IsWindowVisible(popUp) != FALSE;
    seen.style = GetWindowLongPtrW(popUp, GWL_STYLE);
    seen.exStyle = GetWindowLongPtrW(popUp, GWL_EXSTYLE);
    GetWindowRect(popUp, &seen.place);
    return seen;
}

RECT WorkArea() {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

class PopUpTest : public PanelTest {
public:
    // Runs a modal dialog that puts itself on the boss-key list at set-up; `onShown` sees it shown,
    // then it is closed.
    void RunModal(const std::function<void()>& run, std::function<void(HWND)> onShown) {
        m_onShown = std::move(onShown);
        m_host.onRegister = [this](HWND dialog) { PostMessageW(m_prober, kLook, 0, reinterpret_cast<LPARAM>(dialog)); };
        run();
        m_host.onRegister = nullptr;
    }
    Seen Modal(const std::function<void()>& run) {
        Seen seen;
        RunModal(run, [&seen](HWND dialog) { seen = Look(dialog); });
        return seen;
    }

protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Handles a look posted from a modal dialog's set-up: by then its loop has shown it.
        m_prober = testwin::Make({WS_POPUP, 0, nullptr, {0, 0, 10, 10}, L"prober"},
                                 [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                                     if (message != kLook) {
                                         return std::nullopt;
                                     }
                                     const HWND dialog = reinterpret_cast<HWND>(lParam);
                                     m_onShown(dialog);
                                     PostMessageW(dialog, WM_CLOSE, 0, 0);
                                     return 0;
                                 });
    }
    void TearDown() override {
        DestroyWindow(m_prober);
        PanelTest::TearDown();
    }
    HWND m_prober = nullptr;
    std::function<void(HWND)> m_onShown;
};

struct PopUp {
    const char* name;
    bool border;  // a thin border, kept from its creation
    std::function<Seen(PopUpTest&, HallGlobalState&, RecordingHost&, HWND)> open;
};

TEST_F(PopUpTest, EveryPopUpIsAToolWindowInsideTheWorkAreaWhereverItsOwnerIs) {
    const PopUp popUps[] = {
        {"game box", true,
         [](PopUpTest&, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQGameBoxDlg box(state, host, owner);
             EXPECT_TRUE(box.Open());
             const Seen seen = Look(box.m_hWnd);
             box.DestroyWindow();
             return seen;
         }},
        {"card-game dialog", false,
         [](PopUpTest& test, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQDoudizhuDlg cardGame(state, host);
             return test.Modal([&] { cardGame.DoModal(owner); });
         }},
        {"tip box", false,
         [](PopUpTest& test, HallGlobalState&, RecordingHost& host, HWND owner) {
             KQAllTipDlg tip(host);
             tip.SetText(L"亲：兑换失败");
             return test.Modal([&] { tip.DoModal(owner); });
         }},
        {"quit question", false,
         [](PopUpTest& test, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQQuitDlg quit(state, host);
             return test.Modal([&] { quit.DoModal(owner); });
         }},
        {"system settings", false,
         [](PopUpTest&, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQSysConfigDlg settings(state, host);
             EXPECT_NE(nullptr, settings.Create(owner));
             settings.Show();
             const Seen seen = Look(settings.m_hWnd);
             settings.SendMessage(WM_CLOSE);
             settings.DestroyWindow();
             return seen;
         }},
        {"settings menu", false,
         [](PopUpTest&, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQConfigDlg menu(state, host, [] {});
             EXPECT_NE(nullptr, menu.Create(owner));
             menu.ShowWindow(SW_SHOW);
             const Seen seen = Look(menu.m_hWnd);
             menu.DestroyWindow();
             return seen;
         }},
    };
    const RECT work = WorkArea();
    const struct {
        const char* name;
        POINT owner;  // the main window's top left corner; it is 1024 x 738
    } places[] = {
        {"on the screen", {200, 100}},
        {"half off to the left", {-900, 100}},
        {"half off to the bottom right", {work.right - 200, work.bottom - 100}},
        {"above the top", {300, -700}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        SetWindowPos(m_parent, nullptr, place.owner.x, place.owner.y, 1024, 738, SWP_NOZORDER | SWP_NOACTIVATE);
        for (const PopUp& popUp : popUps) {
            SCOPED_TRACE(popUp.name);
            const Seen seen = popUp.open(*this, m_state, m_host, m_parent);
            EXPECT_TRUE(seen.visible);
            EXPECT_EQ(WS_EX_TOOLWINDOW, seen.exStyle & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW))
                << "a taskbar button: extended style " << std::hex << seen.exStyle;
            EXPECT_EQ(popUp.border, (seen.style & WS_CAPTION) == WS_BORDER) << std::hex << seen.style;
            if (std::string(popUp.name) == "settings menu") {
                continue;  // the main window places it at the pointer
            }
            EXPECT_GE(seen.place.left, work.left);
            EXPECT_GE(seen.place.top, work.top);
            EXPECT_LE(seen.place.right, work.right);
            EXPECT_LE(seen.place.bottom, work.bottom);
        }
    }
    EXPECT_TRUE(m_host.bossKeyWindows.empty());
}

// Where it fits, a centred pop-up stays centred on its owner.
TEST_F(PopUpTest, APopUpThatFitsStaysCentredOnItsOwner) {
    SetWindowPos(m_parent, nullptr, 200, 100, 1024, 738, SWP_NOZORDER | SWP_NOACTIVATE);
    KQAllTipDlg tip(m_host);
    const Seen seen = Modal([&] { tip.DoModal(m_parent); });
    EXPECT_EQ(200 + (1024 - 410) / 2, seen.place.left);
    EXPECT_EQ(100 + (738 - 204) / 2, seen.place.top);
}

}  // namespace

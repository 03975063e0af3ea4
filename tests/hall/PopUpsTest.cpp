// The hall's pop-ups as they stand once shown, headless against a recording host: each a tool
// window (no taskbar button) with the game box's thin border kept, each inside the work area
// whatever the place of its owner; and the price and gift pop-up's three layouts, read back from
// what it draws.
#include "PanelFixture.h"

#include "KQAllTipDlg.h"
#include "KQConfigDlg.h"
#include "KQGameBoxDlg.h"
#include "KQHallWebPage.h"
#include "KQPopUpDlg.h"
#include "KQQuitDlg.h"

#include "platform/GdiDrawListener.h"
#include "platform/Win32Dialog.h"
#include "platform/Win32WindowCairo.h"

#include "TestWindow.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Private message from a dialog's set-up to the prober window; lParam carries the dialog's handle.
constexpr UINT kLook = WM_APP + 1;

// A pop-up as it stands on the screen.
struct Seen {
    bool visible = false;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    RECT place{};
};

// Copies everything out by value, so the result can still be checked after the window is
// destroyed. The call itself needs a live window.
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
    // GetMonitorInfoW fails unless cbSize is filled in first.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return monitor.rcWork;
}

// Lets a test inspect a modal dialog although DoModal blocks the caller. The dialog's registration
// with the host posts kLook to the prober; the dialog's own message loop then dispatches it, the
// prober calls m_onShown and posts WM_CLOSE, and DoModal returns. A dialog that never registers
// would therefore never be looked at or closed.
class PopUpTest : public PanelTest {
public:
    // Runs a modal dialog that puts itself on the boss-key list at set-up; `onShown` sees it shown,
    // then it is closed.
    void RunModal(const std::function<void()>& run, std::function<void(HWND)> onShown) {
        m_onShown = std::move(onShown);
        // Registration happens inside set-up, before the dialog is shown, so the look has to be
        // posted; sent directly, it would see an unfinished window.
        m_host.onRegister = [this](HWND dialog) { PostMessageW(m_prober, kLook, 0, reinterpret_cast<LPARAM>(dialog)); };
        run();
        // Later dialogs may register outside RunModal. Left in place, this callback would have
        // them looked at and closed through an m_onShown whose captured locals are gone.
        m_host.onRegister = nullptr;
    }
    Seen Modal(const std::function<void()>& run) {
        Seen seen;
        // Capturing `seen` by reference works because the callback runs inside RunModal, while
        // this frame is still alive.
        RunModal(run, [&seen](HWND dialog) { seen = Look(dialog); });
        return seen;
    }

protected:
    void SetUp() override {
        PanelTest::SetUp();
        // Handles a look posted from a modal dialog's set-up: by then its loop has shown it.
        m_prober = testwin::Make({WS_POPUP, 0, nullptr, {0, 0, 10, 10}, L"prober"},
                                 [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                                     // Other messages reach the prober too, some during its
                                     // creation when m_onShown is still empty, so only kLook may
                                     // go past this point.
                                     if (message != kLook) {
                                         return std::nullopt;
                                     }
                                     const HWND dialog = reinterpret_cast<HWND>(lParam);
                                     m_onShown(dialog);
                                     // Posted after the look, so the callback gets a live window.
                                     // A callback that ends the dialog itself, as the layout test
                                     // does with the close button, comes before this close and
                                     // decides the result.
                                     PostMessageW(dialog, WM_CLOSE, 0, 0);
                                     return 0;
                                 });
    }
    void TearDown() override {
        // The prober's handler captures `this`, so its window goes before the fixture does.
        DestroyWindow(m_prober);
        PanelTest::TearDown();
    }
    HWND m_prober = nullptr;
    std::function<void(HWND)> m_onShown;
};

// One row of the table below: `open` creates the pop-up over the given owner, looks at it while it
// is shown, closes it and returns what was seen.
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
             // The game box has no modal loop here, so it is looked at directly between Open and
             // DestroyWindow, without the prober.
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
        {"price and gift pop-up", false,
         [](PopUpTest& test, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQPopUpDlg popUp(state, host);
             return test.Modal([&] { popUp.DoModal(owner); });
         }},
        {"system settings", false,
         [](PopUpTest&, HallGlobalState& state, RecordingHost& host, HWND owner) {
             KQSysConfigDlg settings(state, host);
             EXPECT_NE(nullptr, settings.Create(owner));
             settings.Show();
             const Seen seen = Look(settings.m_hWnd);
             // SendMessage returns only after the close has been handled, so the window is
             // destroyed after that and not in the middle of it.
             settings.SendMessage(WM_CLOSE);
             settings.DestroyWindow();
             return seen;
         }},
        {"notice page", false,
         [](PopUpTest& test, HallGlobalState&, RecordingHost& host, HWND owner) {
             KQHallSignIn page(host);
             page.SetPage(810, 700, L"http://site/notice?s1=ALICE", L"通知");
             return test.Modal([&] { page.DoModal(owner); });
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
    // The places push the owner over different edges. At x = -900 the 1024 wide owner reaches only
    // to x = 124; at y = -700 its 738 rows end at y = 38. At the bottom right just 200 columns and
    // 100 rows begin inside the work area. A pop-up merely centred on such an owner could land
    // outside.
    const struct {
        const char* name;
        POINT owner;  // the main window's top left corner; it is 1024 x 738
    } places[] = {
        {"on the screen", {200, 100}},
        {"half off to the left", {-900, 100}},
        {"half off to the bottom right", {work.right - 200, work.bottom - 100}},
        {"in the lower half", {200, (work.top + work.bottom) / 2}},
        {"above the top", {300, -700}},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        SetWindowPos(m_parent, nullptr, place.owner.x, place.owner.y, 1024, 738, SWP_NOZORDER | SWP_NOACTIVATE);
        for (const PopUp& popUp : popUps) {
            SCOPED_TRACE(popUp.name);
            const Seen seen = popUp.open(*this, m_state, m_host, m_parent);
            EXPECT_TRUE(seen.visible);
            // Masking with both bits checks two things at once: the tool window style is set and
            // the style that forces a taskbar button is not.
            EXPECT_EQ(WS_EX_TOOLWINDOW, seen.exStyle & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW))
                << "a taskbar button: extended style " << std::hex << seen.exStyle;
            // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so equality with WS_BORDER means a
            // thin border without a dialog frame. A full caption would give WS_CAPTION and count
            // as no thin border.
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
    // Each pop-up that registered must also have unregistered by the time it closed, over all
    // places and kinds.
    EXPECT_TRUE(m_host.bossKeyWindows.empty());
}

// Where it fits, a centred pop-up stays centred on its owner.
TEST_F(PopUpTest, APopUpThatFitsStaysCentredOnItsOwner) {
    SetWindowPos(m_parent, nullptr, 200, 100, 1024, 738, SWP_NOZORDER | SWP_NOACTIVATE);
    KQAllTipDlg tip(m_host);
    const Seen seen = Modal([&] { tip.DoModal(m_parent); });
    // The tip box is 410 x 204, so left is 200 + 307 = 507 and top is 100 + 267 = 367.
    EXPECT_EQ(200 + (1024 - 410) / 2, seen.place.left);
    EXPECT_EQ(100 + (738 - 204) / 2, seen.place.top);
}

// What the pop-up draws: its texts, each once, and the pictures of its frame and buttons.
class Drawn : public platform::gdi::DrawListener {
public:
    // The listener is a single global slot: constructing a Drawn takes it and destroying it
    // empties it, so only one may live at a time.
    Drawn() { platform::gdi::SetDrawListener(this); }
    ~Drawn() override { platform::gdi::SetDrawListener(nullptr); }
    void OnText(HDC, const platform::gdi::DrawnText& text) override {
        // A repaint draws the same text again, so repeats are dropped. The order of first drawing
        // is kept, and the layout test compares that order as well.
        if (std::find(texts.begin(), texts.end(), text.utf8) == texts.end()) {
            texts.push_back(text.utf8);
        }
    }
    void OnPicture(HDC, const platform::gdi::DrawnPicture& picture) override {
        if (std::find(pictures.begin(), pictures.end(), picture.name) == pictures.end()) {
            pictures.push_back(picture.name);
        }
    }
    std::vector<std::string> texts;
    std::vector<std::string> pictures;
};

// Matches part of a name, so a picture recorded with a folder in front is still found by its file
// name.
bool Holds(const std::vector<std::string>& names, const std::string& part) {
    return std::any_of(names.begin(), names.end(),
                       [&part](const std::string& name) { return name.find(part) != std::string::npos; });
}

TEST_F(PopUpTest, ThePriceAndGiftPopUpDrawsEachOfItsThreeLayouts) {
    m_state.gameCoins = 5000000000LL;  // beyond 32 bits: the count is worked out in 64 bits
    // Each case sets only the fields its layout needs, and the texts show what the unset ones
    // become. A ticket without level or price draws -1 for both and a count of 0, not a division
    // by -1. With nothing set at all, the gift layout appears with -1 in both sentences.
    const struct {
        const char* name;
        std::function<void(KQPopUpDlg&)> set;
        std::vector<std::string> texts;
        const char* caption;
        int width, height;
        bool buttons;
        int endsWith;  // by its close button
    } cases[] = {
        {"ticket",
         [](KQPopUpDlg& p) {
             p.SetKind(KQPopUpDlg::kTicket);
             p.SetLevel(3);
             // 5000000000 coins at 300 each buy 16666666 tickets, with 200 coins left over; the
             // count is rounded down.
             p.SetPrice(300);
         },
         {"3", "300游戏币", "16666666张"},
         "buy.png",
         346,
         200,
         true,
         2},
        {"ticket never priced",
         [](KQPopUpDlg& p) { p.SetKind(KQPopUpDlg::kTicket); },
         {"-1", "-1游戏币", "0张"},
         "buy.png",
         346,
         200,
         true,
         2},
        {"shortage",
         [](KQPopUpDlg& p) {
             p.SetKind(KQPopUpDlg::kShortage);
             p.SetLevel(7);
         },
         {"购买第7关门票游戏币不足，请充值!"},
         "tip.png",
         410,
         204,
         false,
         1},
        {"free gift",
         [](KQPopUpDlg& p) {
             p.SetKind(2);
             p.SetAmount(500);
             p.SetChances(2);
         },
         {"恭喜!免费赠送您500游戏币.", "今天您还有2次免费赠送游戏币的机会!"},
         "tip.png",
         410,
         204,
         false,
         1},
        {"nothing set",
         [](KQPopUpDlg&) {},
         {"恭喜!免费赠送您-1游戏币.", "今天您还有-1次免费赠送游戏币的机会!"},
         "tip.png",
         410,
         204,
         false,
         1},
    };
    const std::filesystem::path shots = KQ_HALL_POPUP_SHOTS;
    // The folder has to exist before the first picture is written, because the result of writing
    // the PNG is not checked.
    std::filesystem::create_directories(shots);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new pop-up for each case, so no value set by an earlier one leaks into "nothing set".
        KQPopUpDlg popUp(m_state, m_host);
        c.set(popUp);
        Drawn drawn;
        Seen seen;
        // No case expects 0, so a DoModal that leaves this value or returns 0 fails the check
        // below.
        INT_PTR result = 0;
        RunModal([&] { result = popUp.DoModal(m_parent); },
                 [&](HWND dialog) {
                     seen = Look(dialog);
                     // Forces the pending paint now; otherwise the recorded texts and the saved
                     // picture could lack what the dialog has yet to draw.
                     UpdateWindow(dialog);
                     const std::string file = (shots / (std::string("pop-up-") + c.name + ".png")).string();
                     cairo_surface_t* surface = platform::window::WindowSurface(dialog);
                     cairo_surface_write_to_png(surface, file.c_str());
                     // The surface is released here, once for each call to WindowSurface.
                     cairo_surface_destroy(surface);
                     // Closed by its close button, at the right end of its caption.
                     const LPARAM close = MAKELPARAM(seen.place.right - seen.place.left - 10, 10);
                     // Both halves of the click are sent, so the button has acted before the
                     // prober posts its WM_CLOSE.
                     SendMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, close);
                     SendMessageW(dialog, WM_LBUTTONUP, 0, close);
                 });
        EXPECT_EQ(c.texts, drawn.texts);
        EXPECT_TRUE(Holds(drawn.pictures, c.caption));
        // Checked in both directions: the two button pictures must appear for a ticket and must be
        // absent from the other layouts.
        EXPECT_EQ(c.buttons, Holds(drawn.pictures, "button_01_03.png"));
        EXPECT_EQ(c.buttons, Holds(drawn.pictures, "button_01_05.png"));
        EXPECT_EQ(c.width, seen.place.right - seen.place.left);
        EXPECT_EQ(c.height, seen.place.bottom - seen.place.top);
        EXPECT_EQ(c.endsWith, result);
        EXPECT_TRUE(m_host.bossKeyWindows.empty());
    }
}

// The purchase's buttons and keys: confirm goes on, cancel and Escape cancel, Enter confirms.
TEST_F(PopUpTest, ATicketPurchaseEndsByItsButtonsAndKeys) {
    const struct {
        const char* name;
        int command;
        int result;
    } cases[] = {
        {"confirm", KQPopUpDlg::kConfirmId, 1},
        {"cancel", KQPopUpDlg::kCancelId, 2},
        {"Escape", IDCANCEL, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KQPopUpDlg popUp(m_state, m_host);
        popUp.SetKind(KQPopUpDlg::kTicket);
        popUp.SetPrice(10);
        // No look is needed here, so the set-up posts the click straight to the dialog, and its
        // loop handles it once running. `c` is captured by reference, which holds as DoModal
        // returns within the same pass.
        m_host.onRegister = [&c](HWND dialog) { PostClick(dialog, c.command); };
        EXPECT_EQ(c.result, popUp.DoModal(m_parent));
        EXPECT_TRUE(m_host.bossKeyWindows.empty());
    }
    KQPopUpDlg popUp(m_state, m_host);
    popUp.SetKind(KQPopUpDlg::kTicket);
    m_host.onRegister = [](HWND dialog) {
        // Enter presses a dialog's default button. The reply holds its id in the low word and
        // DC_HASDEFID in the high word, so this proves that Enter would confirm; the click then
        // checks the result.
        EXPECT_EQ(MAKELRESULT(KQPopUpDlg::kConfirmId, DC_HASDEFID), SendMessageW(dialog, DM_GETDEFID, 0, 0));
        PostClick(dialog, KQPopUpDlg::kConfirmId);
    };
    EXPECT_EQ(1, popUp.DoModal(m_parent));
    m_host.onRegister = nullptr;
}

}  // namespace

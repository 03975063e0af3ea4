// Input routing without a display: hit testing, capture, focus, leave tracking, double clicks,
// keys and text, the wheel, cursors, caption drags and hot keys.
#include <gtest/gtest.h>

#include <functional>

#include "FakeBackend.h"
#include "TestWindow.h"

using namespace testwin;
using namespace platform::window;

namespace {

// Gives each test a fresh fake back end and a 300 x 200 top-level window at screen position (100,
// 100). Its children left and right are 100 x 100 each, starting at client x 10 and 150, so points
// such as (5, 5) belong to the top-level window itself. Tests feed input in the top-level window's
// client coordinates and read the resulting messages from the log.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        // The back end is set before the window is made and removed after it is destroyed, so that
        // it is in place for the window's whole life.
        SetWindowBackend(&backend);
        Options o;
        o.rect = RECT{100, 100, 400, 300};
        o.classStyle = CS_DBLCLKS;
        top = Make(o, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
            // Zero means no override, so the default hit test answers; a test therefore cannot
            // force the value 0 (HTNOWHERE) this way.
            if (m == WM_NCHITTEST && topHitTest) return topHitTest;
            return std::nullopt;
        });
        left = MakeChild(top, RECT{10, 10, 110, 110});
        right = MakeChild(top, RECT{150, 10, 250, 110});
        // Drops what creating the windows logged, so that counts in the tests start from zero.
        Log().clear();
    }
    void TearDown() override {
        DestroyWindow(top);
        SetWindowBackend(nullptr);
    }

    // Sends the input and handles what it posted.
    void mouse(UINT message, int x, int y, DWORD time = 1000) {
        // The default time is the same for each call; tests that depend on the gap between presses
        // pass their own.
        InputMouse(top, message, x, y, 0, time);
        PumpPending();
    }

    FakeBackend backend;
    HWND top = nullptr;
    HWND left = nullptr;
    HWND right = nullptr;
    LRESULT topHitTest = 0;
};

}  // namespace

TEST_F(Input, ClicksGoToTheDeepestVisibleEnabledChildInItsCoordinates) {
    // Sits at (30, 40) in the top-level window, since left starts at (10, 10). The click at (40,
    // 50) thus becomes (10, 10) in its own coordinates.
    HWND inner = MakeChild(left, RECT{20, 30, 60, 70});
    struct Case {
        int x, y;
        HWND expected;
        LPARAM point;
    };
    for (Case c : {Case{40, 50, inner, MAKELPARAM(10, 10)}, Case{15, 15, left, MAKELPARAM(5, 5)},
                   Case{160, 20, right, MAKELPARAM(10, 10)}, Case{5, 5, top, MAKELPARAM(5, 5)}}) {
        Log().clear();
        // Deriving the time from x keeps the presses seconds apart (41000, 16000, 161000, 6000).
        // The last one lands on top, whose class has CS_DBLCLKS, and must not turn into a double
        // click.
        mouse(WM_LBUTTONDOWN, c.x, c.y, 1000 + c.x * 1000);
        auto downs = Log().of(WM_LBUTTONDOWN);
        ASSERT_EQ(downs.size(), 1u) << c.x;
        EXPECT_EQ(downs[0].hwnd, c.expected) << c.x;
        EXPECT_EQ(downs[0].lParam, c.point) << c.x;
    }
    // With inner hidden, (40, 50) falls through to left; with right disabled, (160, 20) falls
    // through to top.
    ShowWindow(inner, SW_HIDE);
    EnableWindow(right, FALSE);
    Log().clear();
    mouse(WM_LBUTTONUP, 40, 50);
    mouse(WM_LBUTTONUP, 160, 20);
    auto ups = Log().of(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 2u);
    EXPECT_EQ(ups[0].hwnd, left) << "hidden windows are not hit";
    EXPECT_EQ(ups[1].hwnd, top) << "disabled windows are not hit";
}

// The owner of a modal dialog is disabled: no click, wheel, key or text of it reaches it or its
// children until it is enabled again.
TEST_F(Input, ADisabledTopLevelTakesNoInput) {
    // The focus sits on a child that is itself enabled, so keys and text can be held back just by
    // the disabled top-level window.
    SetFocus(left);
    const struct {
        std::function<void()> give;
        UINT message;
    } inputs[] = {
        {[this] { InputMouse(top, WM_LBUTTONDOWN, 20, 20, 0, 1000); }, WM_LBUTTONDOWN},
        {[this] { InputMouse(top, WM_MOUSEMOVE, 160, 20, 0, 1000); }, WM_MOUSEMOVE},
        {[this] { InputMouseWheel(top, 20, 20, 120, 0); }, WM_MOUSEWHEEL},
        {[this] {
             // Press and release go together, so the key is up again before the next round.
             InputKey(top, 'A', true, 30, 0);
             InputKey(top, 'A', false, 30, 0);
         },
         WM_KEYDOWN},
        {[this] { InputText(top, L"a", false); }, WM_CHAR},
    };
    // The enabled round repeats the same inputs to prove that they do arrive; without it, an empty
    // log could simply mean that the input was never valid.
    for (const bool enabled : {false, true}) {
        EnableWindow(top, enabled);
        for (const auto& input : inputs) {
            Log().clear();
            input.give();
            PumpPending();
            EXPECT_EQ(Log().of(input.message).empty(), !enabled)
                << input.message << (enabled ? " enabled again" : " disabled");
        }
    }
}

TEST_F(Input, TransparentHitTestPassesThePointToTheParent) {
    // Covers the whole client area of left, so any click on left meets this window first.
    HWND glass = MakeChild(left, RECT{0, 0, 100, 100}, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_NCHITTEST) return HTTRANSPARENT;
        return std::nullopt;
    });
    mouse(WM_LBUTTONDOWN, 20, 20);
    auto downs = Log().of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, left);
    // Proves that the covering window was asked and declined, rather than being skipped.
    EXPECT_FALSE(Log().of(WM_NCHITTEST, glass).empty());
}

TEST_F(Input, CaptureTakesEveryMouseMessageUntilReleased) {
    // SetCapture returns the previous holder, which is null the first time and left when right
    // takes over below.
    EXPECT_EQ(SetCapture(left), nullptr);
    EXPECT_EQ(GetCapture(), left);
    // This point lies over right, yet the message goes to left in left's coordinates: 200 - 10 =
    // 190 and 50 - 10 = 40.
    mouse(WM_MOUSEMOVE, 200, 50);
    // Lies above and to the left of the capturing window, so its x becomes 5 - 10 = -5; reading it
    // as an unsigned word would give 65531.
    mouse(WM_LBUTTONUP, 5, 5);
    auto moves = Log().of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, left);
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(190, 40));
    auto ups = Log().of(WM_LBUTTONUP);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), -5) << "outside points stay signed";
    EXPECT_EQ(SetCapture(right), left);
    ASSERT_EQ(Log().of(WM_CAPTURECHANGED, left).size(), 1u);
    // The window losing the capture is told in lParam which window takes it.
    EXPECT_EQ(Log().of(WM_CAPTURECHANGED, left)[0].lParam, reinterpret_cast<LPARAM>(right));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Log().of(WM_CAPTURECHANGED, right).size(), 1u);
    Log().clear();
    // The same point as in the first move now goes to right, because ordinary hit testing is back.
    mouse(WM_MOUSEMOVE, 200, 50);
    EXPECT_EQ(Log().of(WM_MOUSEMOVE).at(0).hwnd, right);
}

TEST_F(Input, LeaveIsReportedOnceWhenThePointerMovesAway) {
    // Puts the pointer over left first; a request made while it is elsewhere is answered with a
    // leave at once, as checked further down.
    mouse(WM_MOUSEMOVE, 20, 20);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, left, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    mouse(WM_MOUSEMOVE, 30, 30);
    EXPECT_TRUE(Log().of(WM_MOUSELEAVE).empty()) << "still inside";
    // Out, in and out again: the first exit uses up the request, so the second one adds no
    // message.
    mouse(WM_MOUSEMOVE, 160, 20);
    mouse(WM_MOUSEMOVE, 20, 20);
    mouse(WM_MOUSEMOVE, 160, 20);
    EXPECT_EQ(Log().of(WM_MOUSELEAVE, left).size(), 1u) << "tracking ends with the leave";

    // Asked for while the pointer is elsewhere: the leave comes at once.
    TrackMouseEvent(&track);
    // The pointer was last at (160, 20), outside left, so this second request raises the count
    // from 1 to 2.
    PumpPending();
    EXPECT_EQ(Log().of(WM_MOUSELEAVE, left).size(), 2u);

    // Leaving the top-level window counts too; a cancelled request says nothing.
    track.hwndTrack = right;
    TrackMouseEvent(&track);
    // The pointer is still over right here, so just the exit from the top-level window can cause
    // the leave.
    InputMouseExit(top);
    PumpPending();
    EXPECT_EQ(Log().of(WM_MOUSELEAVE, right).size(), 1u);
    mouse(WM_MOUSEMOVE, 160, 20);
    TrackMouseEvent(&track);
    // Withdraws the request made just before, so moving off right leaves its count at 1.
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    mouse(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(Log().of(WM_MOUSELEAVE, right).size(), 1u);
}

TEST_F(Input, SecondPressBecomesADoubleClickOnlyWhenCloseInTimeAndPlace) {
    struct Case {
        const char* name;
        int secondX;
        // Counted from 1000: 1200 means that the second press comes 200 ms after the first.
        DWORD secondTime;
        bool doubleClick;
    };
    for (Case c :
         {Case{"quick and close", 6, 1200, true}, Case{"too slow", 5, 1600, false}, Case{"too far", 20, 1100, false}}) {
        Log().clear();
        // Gives each case its own stretch of time. For the quick case it is 100000 * 7 + 1200 =
        // 701200, with the second press at 701400.
        DWORD base = 100000 * (c.secondX + 1) + c.secondTime;
        mouse(WM_LBUTTONDOWN, 5, 5, base);
        mouse(WM_LBUTTONUP, 5, 5, base);
        // The distances from the first press at x 5 are 1, 0 and 15 pixels, and the delays are
        // 200, 600 and 100 ms, so each failing case breaks just one of the two limits.
        mouse(WM_LBUTTONDOWN, c.secondX, 5, base + c.secondTime - 1000);
        EXPECT_EQ(Log().of(WM_LBUTTONDBLCLK, top).size(), c.doubleClick ? 1u : 0u) << c.name;
        mouse(WM_LBUTTONUP, 5, 5, base + c.secondTime - 1000);
        mouse(WM_LBUTTONDOWN, 500, 500, base + 900000);  // forget the last press
    }
    Log().clear();
    mouse(WM_LBUTTONDOWN, 20, 20, 5000);
    mouse(WM_LBUTTONDOWN, 20, 20, 5100);
    EXPECT_TRUE(Log().of(WM_LBUTTONDBLCLK).empty()) << "the child's class has no CS_DBLCLKS";
    EXPECT_EQ(Log().of(WM_LBUTTONDOWN, left).size(), 2u);
}

TEST_F(Input, FocusMovesWithMessagesAndTakesTheKeys) {
    EXPECT_EQ(SetFocus(left), nullptr);
    EXPECT_EQ(SetFocus(right), left);
    auto kill = Log().of(WM_KILLFOCUS, left);
    auto set = Log().of(WM_SETFOCUS, right);
    ASSERT_EQ(kill.size(), 1u);
    ASSERT_EQ(set.size(), 1u);
    // Each side learns the other window from wParam: the loser gets the new focus window, the
    // winner the old one.
    EXPECT_EQ(kill[0].wParam, reinterpret_cast<WPARAM>(right));
    EXPECT_EQ(set[0].wParam, reinterpret_cast<WPARAM>(left));

    // The second press without a release in between is what marks an auto-repeat.
    InputKey(top, 'A', true, 30, 0);
    InputKey(top, 'A', true, 30, 0);
    InputKey(top, 'A', false, 30, 0);
    // Alt turns this press into WM_SYSKEYDOWN. The plain WM_KEYDOWN messages are thus A, A and the
    // later X, which makes three.
    InputKey(top, 'X', true, 45, MOD_ALT);
    InputKey(top, 'X', false, 45, 0);
    InputKey(top, 'X', true, 45, 0);
    InputText(top, L"a", false);
    // The last argument marks composed text: these characters arrive as WM_IME_CHAR first, whereas
    // the plain "a" goes straight to WM_CHAR.
    InputText(top, L"中文", true);
    PumpPending();
    auto downs = Log().of(WM_KEYDOWN, right);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
    // In a key message's lParam, bits 16 to 23 hold the scan code, bit 30 says that the key was
    // already down and bit 29 that Alt was held.
    EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 30);
    EXPECT_EQ(downs[0].lParam & (1 << 30), 0) << "first press";
    EXPECT_NE(downs[1].lParam & (1 << 30), 0) << "auto-repeat";
    EXPECT_EQ(Log().of(WM_KEYUP, right).size(), 2u);
    auto sys = Log().of(WM_SYSKEYDOWN, right);
    ASSERT_EQ(sys.size(), 1u) << "Alt makes a system key; without it the next press is plain again";
    EXPECT_NE(sys[0].lParam & (1 << 29), 0);
    EXPECT_EQ(Log().of(WM_KEYDOWN, right).back().wParam, static_cast<WPARAM>('X'));
    auto ime = Log().of(WM_IME_CHAR, right);
    ASSERT_EQ(ime.size(), 2u);
    EXPECT_EQ(ime[0].wParam, static_cast<WPARAM>(L'中'));
    // Composed characters reach WM_CHAR through the default procedure.
    std::vector<WPARAM> chars;
    for (const Logged& e : Log().of(WM_CHAR, right)) chars.push_back(e.wParam);
    // The order matters as well: the plain character given first stays ahead of the composed ones.
    EXPECT_EQ(chars, (std::vector<WPARAM>{L'a', L'中', L'文'}));

    ShowWindow(right, SW_HIDE);
    EXPECT_EQ(GetFocus(), top) << "a hidden window gives the focus to its parent";
    SetFocus(left);
    DestroyWindow(left);
    EXPECT_EQ(GetFocus(), top) << "hidden on its way out, it hands the focus to its parent";
    // A top-level window has no parent to take over, so the focus ends up nowhere.
    DestroyWindow(top);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Input, DeactivationSavesTheFocusAndActivationRestoresIt) {
    // With no focus saved yet, activation gives it to the top-level window itself.
    InputActivate(top, true);
    EXPECT_EQ(GetFocus(), top);
    SetFocus(right);
    InputActivate(top, false);
    EXPECT_EQ(GetFocus(), nullptr);
    InputActivate(top, true);
    EXPECT_EQ(GetFocus(), right);
    // 1 is WA_ACTIVE, activation other than by a mouse click.
    EXPECT_EQ(Log().of(WM_ACTIVATE, top).back().wParam, 1u);
}

TEST_F(Input, WheelCarriesSignedDeltaAndScreenPointAndBubblesUp) {
    // The client point (20, 30) lies over left. In the message it is a screen point, unlike in
    // other mouse messages: adding the window origin (100, 100) gives (120, 130).
    InputMouseWheel(top, 20, 30, -WHEEL_DELTA, MK_CONTROL);
    PumpPending();
    auto left_ = Log().of(WM_MOUSEWHEEL, left);
    ASSERT_EQ(left_.size(), 1u);
    // The delta is the signed high word of wParam and the key state the low word, so the two must
    // not disturb each other when the delta is negative.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(left_[0].wParam), -120);
    EXPECT_EQ(LOWORD(left_[0].wParam), MK_CONTROL);
    EXPECT_EQ(left_[0].lParam, MAKELPARAM(120, 130));
    EXPECT_EQ(Log().of(WM_MOUSEWHEEL, top).size(), 1u) << "unhandled, it goes to the parent";
}

TEST_F(Input, CursorComesFromTheClassUnlessAParentDecides) {
    Options o;
    o.style = WS_CHILD | WS_VISIBLE;
    o.parent = top;
    // Starts to the right of the child right, which ends at x 250, so the pointer at (270, 20)
    // meets just this window.
    o.rect = RECT{260, 10, 290, 40};
    o.cursor = LoadCursorW(nullptr, IDC_HAND);
    HWND link = Make(o);
    mouse(WM_MOUSEMOVE, 270, 20);
    EXPECT_EQ(backend.cursor, LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    auto setCursor = Log().of(WM_SETCURSOR, link);
    ASSERT_FALSE(setCursor.empty());
    // The low word of lParam carries the hit test answer, the high word the mouse message that led
    // to the question.
    EXPECT_EQ(LOWORD(setCursor[0].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(setCursor[0].lParam), WM_MOUSEMOVE);
    // An identifier that names no system cursor gives null, not a default cursor.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(5)), nullptr);
}

// A caption-less window answers the hit test itself; the layer hands caption drags and edge
// resizes to the window manager.
TEST_F(Input, HitTestAnswersStartMovesAndResizes) {
    struct Case {
        LRESULT hit;
        const char* call;
    };
    // The numbers in the expected texts are the hit codes themselves, HTLEFT being 10 and
    // HTBOTTOMRIGHT 17, as the fake back end writes them down.
    for (Case c : {Case{HTCAPTION, "move"}, Case{HTLEFT, "resize 10"}, Case{HTBOTTOMRIGHT, "resize 17"}}) {
        backend.calls.clear();
        topHitTest = c.hit;
        mouse(WM_LBUTTONDOWN, 5, 5);
        EXPECT_TRUE(backend.called(c.call)) << c.call;
        EXPECT_EQ(Log().of(WM_NCLBUTTONDOWN, top).back().wParam, static_cast<WPARAM>(c.hit));
    }
    Log().clear();
    // Back to an ordinary client answer: the press must arrive as a client message again.
    topHitTest = HTCLIENT;
    mouse(WM_LBUTTONDOWN, 5, 5);
    EXPECT_EQ(Log().of(WM_LBUTTONDOWN, top).size(), 1u);
    backend.calls.clear();
    // The low four bits of a system command carry extra detail, so SC_MOVE | HTCAPTION (0xF012)
    // has to be recognised as SC_MOVE (0xF010).
    SendMessageW(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);  // what skinned captions send
    EXPECT_TRUE(backend.called("move"));
}

TEST_F(Input, HotKeysAreExclusiveAndArriveAsWmHotkey) {
    EXPECT_TRUE(RegisterHotKey(top, 1, MOD_ALT, 'Q'));
    // A different window, id and MOD_NOREPEAT flag do not make it another hot key: Alt+Q is taken.
    EXPECT_FALSE(RegisterHotKey(left, 2, MOD_ALT | MOD_NOREPEAT, 'Q'));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
    backend.grantHotKeys = false;
    EXPECT_FALSE(RegisterHotKey(top, 3, MOD_CONTROL, 'Z')) << "taken by another program";
    // Plays the display reporting the key press; the message carries the id in wParam, with the
    // modifiers in the low word and the key in the high word of lParam.
    InputHotKey(top, 1, MOD_ALT, 'Q');
    PumpPending();
    auto hot = Log().of(WM_HOTKEY, top);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].wParam, 1u);
    EXPECT_EQ(hot[0].lParam, MAKELPARAM(MOD_ALT, 'Q'));
    EXPECT_TRUE(UnregisterHotKey(top, 1));
    EXPECT_FALSE(UnregisterHotKey(top, 1));
    // Still refused by the back end, so id 4 is never held; after the grant is switched back on,
    // id 5 is the one left to release.
    RegisterHotKey(top, 4, MOD_SHIFT, 'X');
    backend.grantHotKeys = true;
    EXPECT_TRUE(RegisterHotKey(top, 5, MOD_SHIFT, 'Y'));
    backend.calls.clear();
    DestroyWindow(top);
    EXPECT_TRUE(backend.called("unhotkey 5")) << "a destroyed window's hot keys go with it";
}

TEST_F(Input, MonitorsAndMessageBoxesComeFromTheBackEnd) {
    // Moves the window to x 1400 to 1700, entirely on the second monitor, which starts at 1280.
    MoveWindow(top, 1400, 100, 300, 200, TRUE);
    MONITORINFO info{sizeof info, {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(info.rcWork.left, 1280);
    EXPECT_EQ(info.rcWork.bottom, 984);
    // The primary flag is absent, since this is the second monitor.
    EXPECT_EQ(info.dwFlags, 0u);
    // The point lies on neither monitor, and DEFAULTTONULL asks for null rather than the nearest
    // one.
    EXPECT_EQ(MonitorFromPoint(POINT{-50, -50}, MONITOR_DEFAULTTONULL), nullptr);
    // The answer is the fake back end's preset one; a null caption is replaced by "Error" before
    // the back end sees it.
    EXPECT_EQ(MessageBoxW(top, L"text", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(backend.messageBoxCaption, L"Error");
}

TEST_F(Input, TheCaretIsShownWhereItsWindowPutsItAndGoesWithIt) {
    ASSERT_TRUE(CreateCaret(left, nullptr, 2, 16));
    EXPECT_FALSE(backend.caretVisible) << "created hidden";
    EXPECT_TRUE(ShowCaret(left));
    // The child's origin (10, 10) is added to the position: (3, 4) becomes (13, 14), and the
    // height of 16 puts the bottom at 30.
    SetCaretPos(3, 4);
    EXPECT_EQ(backend.caretTop, top);
    EXPECT_TRUE(backend.caretVisible);
    EXPECT_EQ(backend.caretRect.left, 13) << "in the top-level window's coordinates";
    EXPECT_EQ(backend.caretRect.top, 14);
    EXPECT_EQ(backend.caretRect.bottom, 30);
    // Two hides need two shows: after the first show one hide is still outstanding.
    HideCaret(left);
    HideCaret(left);
    ShowCaret(left);
    EXPECT_FALSE(backend.caretVisible) << "hiding nests";
    ShowCaret(left);
    EXPECT_TRUE(backend.caretVisible);
    POINT p;
    GetCaretPos(&p);
    // The program reads back the position it set, in its own window's coordinates, not the
    // translated 13.
    EXPECT_EQ(p.x, 3);
    DestroyWindow(left);
    EXPECT_FALSE(backend.caretVisible);
    EXPECT_FALSE(SetCaretPos(1, 1)) << "the caret went with its window";
}

// What a program does to its top-level window reaches the display; children stay the layer's own.
TEST_F(Input, TopLevelChangesReachTheDisplayAndChildChangesDoNot) {
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* call;
    };
    // The cases run in this order on one window, each starting from the state the previous one
    // left; both show cases need the hide just before them.
    std::vector<Case> cases = {
        {"title", [&] { SetWindowTextW(top, L"new title"); }, "title"},
        {"topmost", [&] { SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, "topmost"},
        {"not topmost", [&] { SetWindowPos(top, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, "not topmost"},
        {"move", [&] { MoveWindow(top, 10, 10, 300, 200, TRUE); }, "place"},
        {"minimise", [&] { ShowWindow(top, SW_MINIMIZE); }, "show 6"},
        {"restore", [&] { ShowWindow(top, SW_RESTORE); }, "show 9"},
        {"hide", [&] { ShowWindow(top, SW_HIDE); }, "show 0"},
        {"show, not activated",
         [&] {
             // Showing through SetWindowPos without activation must reach the back end as command
             // 8 (SW_SHOWNA), while the plain ShowWindow below gives 5 (SW_SHOW).
             SetWindowPos(top, nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
         },
         "show 8"},
        {"hide again", [&] { ShowWindow(top, SW_HIDE); }, "show 0"},
        {"show, activated", [&] { ShowWindow(top, SW_SHOW); }, "show 5"},
        {"style", [&] { SetWindowLongPtrW(top, GWL_EXSTYLE, WS_EX_TOOLWINDOW); }, "style"},
        {"foreground", [&] { SetForegroundWindow(left); }, "activate"},
    };
    for (const Case& c : cases) {
        backend.calls.clear();
        c.act();
        // Other calls may be recorded along with the expected one; just its presence counts.
        EXPECT_TRUE(backend.called(c.call)) << c.name;
    }
    backend.calls.clear();
    SetWindowTextW(left, L"child");
    MoveWindow(left, 0, 0, 5, 5, TRUE);
    ShowWindow(left, SW_HIDE);
    // Stricter than the check above: a child's changes must not cause any call at all.
    EXPECT_TRUE(backend.calls.empty());
}

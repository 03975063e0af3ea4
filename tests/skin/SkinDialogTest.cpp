// The skinned dialog: style after attaching, caption-button layout and hit test, gestures turned
// into WM_SYSCOMMAND seen by the dialog's own procedure, the back buffer and maximising.
#include "SkinFixture.h"
#include "platform/Win32Text.h"
#include "skin/SkinDialog.h"

using namespace skintest;
using namespace testwin;

namespace {

// 0x4 and 0x8 are included because attaching clears them too.
constexpr DWORD kFullStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CLIPCHILDREN | 0x4 | 0x8;

// Filled by Program, a free function that cannot reach the fixture. make() empties it, and the
// gesture test does so for each row.
std::vector<WPARAM> g_commands;

// The program's own dialog procedure: records system commands and keeps them.
std::optional<LRESULT> Program(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_SYSCOMMAND) return std::nullopt;
    g_commands.push_back(wParam);
    // Answering here keeps a command from being carried out, so the window outlives SC_CLOSE and
    // stays in place for the next row.
    return 0;
}

class Dialog : public SkinTest {
protected:
    HWND make(DWORD style, int width = 400, int height = 300) {
        Options o;
        o.style = style;
        // The origin at (100, 100) keeps screen and client coordinates apart, so a mix-up of the
        // two would show.
        o.rect = RECT{100, 100, 100 + width, 100 + height};
        g_commands.clear();
        return Make(o, Program);
    }
    // The release is WM_LBUTTONUP also after a double click, and has its own point so that it can
    // land off the button.
    void click(HWND hwnd, UINT down, int x1, int y1, int x2, int y2) {
        SendMessageW(hwnd, down, MK_LBUTTON, MAKELPARAM(x1, y1));
        SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x2, y2));
    }
    KQSkinDialog m_skin;
};

}  // namespace

TEST_F(Dialog, AttachingTakesTheCaptionAndFrameBitsOff) {
    HWND hwnd = make(kFullStyle);
    ASSERT_TRUE(m_skin.SubclassWindow(hwnd));
    // The mask clears WS_CAPTION (0xC00000), WS_CLIPCHILDREN (0x2000000) and the bits 0x4 and 0x8;
    // WS_THICKFRAME and the minimise and maximise boxes stay.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), kFullStyle & 0xFD3FFFF3);
    // 0x60000 is WS_EX_STATICEDGE | WS_EX_APPWINDOW.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE), 0x60000);
    EXPECT_NE(m_skin.GetMemDC(), nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(m_skin.GetMemDC(), nullptr);
}

// A window made without a taskbar button keeps none once framed, and a thin border without a
// caption stays and is drawn; everything else ends as any framed window does.
TEST_F(Dialog, AToolWindowStaysOneAndAThinBorderStaysDrawn) {
    // WS_CAPTION includes the WS_BORDER bit, so a captioned window loses both, while a lone
    // WS_BORDER stays. WS_EX_TOOLWINDOW stays unless WS_EX_APPWINDOW comes with it; that window
    // ends with the same extended style as the application window.
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        DWORD framedStyle;
        LONG_PTR framedExStyle;
    } const cases[] = {
        {"pop-up tool window", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW,
         WS_POPUP | WS_VISIBLE | WS_SYSMENU, WS_EX_STATICEDGE | WS_EX_TOOLWINDOW},
        {"thin-bordered tool window", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_SYSMENU, WS_EX_TOOLWINDOW,
         WS_POPUP | WS_VISIBLE | WS_BORDER | WS_SYSMENU, WS_EX_STATICEDGE | WS_EX_TOOLWINDOW},
        {"tool window asking for a button", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_APPWINDOW,
         WS_POPUP | WS_VISIBLE, 0x60000},
        {"application window", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, WS_POPUP | WS_VISIBLE, 0x60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.style = c.style;
        o.exStyle = c.exStyle;
        o.rect = RECT{100, 100, 300, 200};
        HWND hwnd = Make(o, Program);
        KQSkinDialog skin;
        skin.SetBkColor(RGB(0x37, 0x34, 0x60));
        ASSERT_TRUE(skin.SubclassWindow(hwnd));
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), c.framedStyle);
        EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE), c.framedExStyle);
        UpdateWindow(hwnd);
        const bool border = (c.framedStyle & WS_BORDER) != 0;
        // The middle of the left, right, top and bottom edge of a 200 x 100 window. Each must have
        // the frame colour exactly when the border bit stayed.
        for (const POINT edge : {POINT{0, 50}, POINT{199, 50}, POINT{100, 0}, POINT{100, 99}}) {
            EXPECT_EQ(SurfacePixel(hwnd, edge.x, edge.y) == Argb(GetSysColor(COLOR_WINDOWFRAME)), border)
                << edge.x << "," << edge.y;
        }
        EXPECT_EQ(SurfacePixel(hwnd, 100, 50), Argb(RGB(0x37, 0x34, 0x60)));
        DestroyWindow(hwnd);
    }
}

TEST_F(Dialog, CaptionButtonsLieOnTheirPitchAndTheHitTestFollowsThem) {
    // Without pictures each button is 30 wide and the pitch is 31, counted from the right: 369,
    // 338, 307. Without a maximise box the minimise button moves up to 338. A 30 x 20 close
    // picture puts the left edge at 400 - 30 = 370 and the bottom at 20. Empty rectangles stand
    // for buttons the style does not ask for.
    struct Case {
        DWORD style;
        bool closePictures;
        RECT min, max, close;
    } cases[] = {
        {kFullStyle, false, {307, 2, 337, 31}, {338, 2, 368, 31}, {369, 2, 399, 31}},
        {WS_POPUP | WS_VISIBLE | WS_CAPTION, true, {}, {}, {370, 2, 399, 20}},
        {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_MINIMIZEBOX, false, {338, 2, 368, 31}, {}, {369, 2, 399, 31}},
    };
    for (const Case& c : cases) {
        KQSkinDialog skin;
        skin.SetCaptionHeight(31);
        if (c.closePictures) {
            ASSERT_TRUE(skin.SetCloseButtonImages(203, 203, 203, L"PNG"));  // 4 x 4: replaced below
            skinPicture("close.png", 30, 20, kRed);
            ASSERT_TRUE(skin.SetCloseButtonImageFiles(L"close.png", L"close.png", L"close.png"));
        }
        HWND hwnd = make(c.style);
        skin.SubclassWindow(hwnd);
        EXPECT_TRUE(EqualRect(&skin.GetMinRect(), &c.min)) << c.style;
        EXPECT_TRUE(EqualRect(&skin.GetMaxRect(), &c.max)) << c.style;
        EXPECT_TRUE(EqualRect(&skin.GetCloseRect(), &c.close)) << c.style;
        DestroyWindow(hwnd);
    }

    HWND hwnd = make(kFullStyle);
    m_skin.SetCaptionHeight(31);
    m_skin.SubclassWindow(hwnd);
    // The points straddle the limits: columns 4 and 396 are already client area, while 397 is the
    // right border. (337, 10) falls in the one-pixel gap between minimise and maximise and so
    // counts as caption.
    struct Hit {
        POINT p;
        int code;
    } hits[] = {
        {{0, 0}, HTTOPLEFT},      {{200, 3}, HTTOP},        {{397, 0}, HTTOPRIGHT}, {{0, 150}, HTLEFT},
        {{397, 150}, HTRIGHT},    {{0, 297}, HTBOTTOMLEFT}, {{200, 297}, HTBOTTOM}, {{399, 299}, HTBOTTOMRIGHT},
        {{320, 10}, HTMINBUTTON}, {{350, 10}, HTMAXBUTTON}, {{380, 10}, HTCLOSE},   {{337, 10}, HTCAPTION},
        {{100, 20}, HTCAPTION},   {{100, 100}, HTCLIENT},   {{4, 150}, HTCLIENT},   {{396, 150}, HTCLIENT},
    };
    for (const Hit& h : hits) EXPECT_EQ(m_skin.HitTest(h.p), h.code) << h.p.x << "," << h.p.y;
    // The window answers the caption and its buttons as client area.
    POINT screen{100 + 380, 100 + 10};
    // With HTCLIENT the buttons get client mouse messages, which the gestures are read from; the
    // corner still answers HTTOPLEFT, so that the system can size the window.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), HTCLIENT);
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(100, 100)), HTTOPLEFT);

    // Maximised: no resize borders, and the window fills the work area.
    ShowWindow(hwnd, SW_MAXIMIZE);
    PumpPending();
    EXPECT_EQ(m_skin.HitTest(POINT{0, 0}), HTCAPTION);
    RECT work, window;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(hwnd, &window);
    EXPECT_TRUE(EqualRect(&work, &window));
}

TEST_F(Dialog, GesturesBecomeSystemCommandsThatTheProgramsOwnProcedureSees) {
    HWND hwnd = make(kFullStyle);
    m_skin.SetCaptionHeight(31);
    m_skin.SubclassWindow(hwnd);
    // 0xF012 is SC_MOVE with HTCAPTION, 2, in the low bits, and 0xF032 is SC_MAXIMIZE with the
    // same. A button gives its command only if press and release both fall on it; (380, 10) to
    // (380, 12) moves but stays inside.
    struct Case {
        UINT down;
        POINT press, release;
        std::vector<WPARAM> commands;
    } cases[] = {
        {WM_LBUTTONDOWN, {380, 10}, {380, 12}, {SC_CLOSE}},
        {WM_LBUTTONDOWN, {320, 10}, {321, 10}, {SC_MINIMIZE}},
        {WM_LBUTTONDOWN, {350, 10}, {350, 10}, {SC_MAXIMIZE}},
        {WM_LBUTTONDOWN, {380, 10}, {200, 100}, {}},  // released off the button
        {WM_LBUTTONDOWN, {320, 10}, {380, 10}, {}},   // released on another button
        {WM_LBUTTONDOWN, {100, 10}, {100, 10}, {0xF012}},
        {WM_LBUTTONDBLCLK, {100, 10}, {100, 10}, {0xF032}},
        // A second click soon after the first, where it was, reaches the window as a double click.
        {WM_LBUTTONDBLCLK, {380, 10}, {380, 10}, {SC_CLOSE}},
        {WM_LBUTTONDBLCLK, {320, 10}, {320, 10}, {SC_MINIMIZE}},
        {WM_LBUTTONDOWN, {100, 100}, {100, 100}, {}},
    };
    for (const Case& c : cases) {
        g_commands.clear();
        Log().clear();
        click(hwnd, c.down, c.press.x, c.press.y, c.release.x, c.release.y);
        EXPECT_EQ(g_commands, c.commands) << c.press.x << "," << c.press.y;
        EXPECT_EQ(Log().of(c.down, hwnd).size(), 1u) << "the program saw the press";
        EXPECT_EQ(Log().of(WM_LBUTTONUP, hwnd).size(), 1u) << "and the release";
    }
}

TEST_F(Dialog, ThePaintComposesInTheBackBufferWhichAResizeRebuildsBehindTheSameDc) {
    HWND hwnd = make(kFullStyle, 200, 100);
    m_skin.SetCaptionHeight(31);
    m_skin.SetBkColor(RGB(0x37, 0x34, 0x60));
    // In 200 pixels the 30-pixel close button starts at column 170, so (185, 10) shows its state:
    // red at rest, green hovered, blue pressed.
    ASSERT_TRUE(m_skin.SetCloseButtonImageFiles(skinPicture("n.png", 30, 20, kRed).c_str(),
                                                skinPicture("h.png", 30, 20, kGreen).c_str(),
                                                skinPicture("p.png", 30, 20, kBlue).c_str()));
    m_skin.SubclassWindow(hwnd);
    HDC before = m_skin.GetMemDC();
    UpdateWindow(hwnd);
    EXPECT_EQ(SurfacePixel(hwnd, 100, 60), Argb(RGB(0x37, 0x34, 0x60)));
    EXPECT_EQ(SurfacePixel(hwnd, 185, 10), Argb(kRed));
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(185, 10));
    UpdateWindow(hwnd);
    EXPECT_EQ(SurfacePixel(hwnd, 185, 10), Argb(kGreen));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(185, 10));
    UpdateWindow(hwnd);
    EXPECT_EQ(SurfacePixel(hwnd, 185, 10), Argb(kBlue));
    // The release and the move off the button bring it back to rest, which the red pixel after the
    // resize relies on.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 60));
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 60));

    // The bitmap is replaced but the DC handle must hold, because children may keep it: the
    // control tests hand GetMemDC() over once as the parent background.
    SetWindowPos(hwnd, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(hwnd);
    EXPECT_EQ(m_skin.GetMemDC(), before);
    BITMAP info{};
    GetObjectW(GetCurrentObject(before, OBJ_BITMAP), sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 300);
    EXPECT_EQ(info.bmHeight, 150);
    // (250, 120) lies outside the old 200 x 100, so the new buffer has been painted, not only
    // made. GetPixel gives a COLORREF, hence no Argb.
    EXPECT_EQ(GetPixel(before, 250, 120), RGB(0x37, 0x34, 0x60));
    EXPECT_EQ(SurfacePixel(hwnd, 285, 10), Argb(kRed)) << "the buttons follow the right edge";
}

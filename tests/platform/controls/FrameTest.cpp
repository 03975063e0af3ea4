// Non-client areas of child windows: WM_NCCALCSIZE places the client rectangle inside the window,
// WM_NCPAINT comes before the client paint, GetWindowDC draws over the whole window, and hit
// testing, coordinates and the EDIT's border follow the client rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWindow.h"
#include "platform/Win32Controls.h"
#include "platform/Win32WindowBackend.h"
#include "platform/Win32WindowCairo.h"

using namespace testwin;

namespace {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

std::vector<std::string> g_order;

// Insets of 3, 4, 5 and 6 pixels; the frame painted blue through the window DC, the client red.
std::optional<LRESULT> Framed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCALCSIZE:
        if (wParam) {
            RECT& r = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
            r = RECT{r.left + 3, r.top + 4, r.right - 5, r.bottom - 6};
        }
        return 0;
    case WM_NCPAINT: {
        RECT w;
        GetWindowRect(hwnd, &w);
        g_order.push_back("frame");
        HDC dc = GetWindowDC(hwnd);
        Fill(dc, RECT{0, 0, w.right - w.left, w.bottom - w.top}, RGB(0, 0, 255));
        ReleaseDC(hwnd, dc);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        g_order.push_back("client");
        RECT c;
        GetClientRect(hwnd, &c);
        Fill(dc, RECT{-20, -20, c.right + 20, c.bottom + 20}, RGB(255, 0, 0));  // clipped to the client area
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return std::nullopt;
    }
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardControls();
        Options o;
        o.rect = RECT{0, 0, 200, 120};
        o.background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        m_top = Make(o);
        m_child = MakeChild(m_top, RECT{20, 10, 120, 70}, Framed);
        PumpPending();
        Log().clear();
        g_order.clear();
    }
    HWND m_top = nullptr;
    HWND m_child = nullptr;
};

}  // namespace

TEST_F(Frame, TheClientRectangleLiesInsideTheWindowAndPointsFollowIt) {
    RECT client, window;
    GetClientRect(m_child, &client);
    GetWindowRect(m_child, &window);
    EXPECT_EQ(client.right, 100 - 3 - 5);
    EXPECT_EQ(client.bottom, 60 - 4 - 6);
    POINT origin{0, 0};
    ClientToScreen(m_child, &origin);
    EXPECT_EQ(origin.x - window.left, 3);
    EXPECT_EQ(origin.y - window.top, 4);
    EXPECT_EQ(window.right - window.left, 100);

    // A size change asks again; the insets stay.
    MoveWindow(m_child, 20, 10, 150, 80, TRUE);
    GetClientRect(m_child, &client);
    EXPECT_EQ(client.right, 150 - 8);
    EXPECT_EQ(client.bottom, 80 - 10);
}

TEST_F(Frame, TheFramePaintsFirstThroughTheWindowDcAndTheClientPaintStaysInside) {
    InvalidateRect(m_top, nullptr, TRUE);
    PumpPending();
    EXPECT_EQ(g_order, (std::vector<std::string>{"frame", "client"}));
    struct Probe {
        int x, y;
        uint32_t colour;
    } probes[] = {
        {20, 10, kBlue},    // the window's corner: frame
        {22, 13, kBlue},    // inside the left and top insets
        {23, 14, kRed},     // the client's first pixel
        {114, 63, kRed},    // the client's last pixel
        {115, 63, kBlue},   // the right inset
        {119, 69, kBlue},   // the window's last pixel
        {120, 70, kWhite},  // the parent beyond it
    };
    for (const Probe& p : probes) EXPECT_EQ(SurfacePixel(m_top, p.x, p.y), p.colour) << p.x << "," << p.y;

    // Invalidating the child's client area alone leaves its frame as it is.
    g_order.clear();
    InvalidateRect(m_child, nullptr, TRUE);
    PumpPending();
    EXPECT_EQ(g_order, std::vector<std::string>{"client"});
}

TEST_F(Frame, TheFrameIsTheBorderToHitTestingAndClientMessagesUseClientCoordinates) {
    EXPECT_EQ(SendMessageW(m_child, WM_NCHITTEST, 0, MAKELPARAM(21, 11)), HTBORDER);
    EXPECT_EQ(SendMessageW(m_child, WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTCLIENT);
    platform::window::InputMouse(m_top, WM_LBUTTONDOWN, 30, 30, MK_LBUTTON, 1000);
    platform::window::InputMouse(m_top, WM_LBUTTONUP, 30, 30, 0, 1010);
    platform::window::InputMouse(m_top, WM_MOUSEMOVE, 21, 11, 0, 1020);
    PumpPending();
    auto downs = Log().of(WM_LBUTTONDOWN, m_child);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 30 - 20 - 3);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 30 - 10 - 4);
    auto border = Log().of(WM_NCMOUSEMOVE, m_child);
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0].wParam, static_cast<WPARAM>(HTBORDER));
    EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{21, 11}), m_child);
}

TEST_F(Frame, TheEditKeepsABorderForWsBorderAndClientEdge) {
    struct Case {
        DWORD style, exStyle;
        int inset;
    } cases[] = {{0, 0, 0}, {WS_BORDER, 0, 1}, {0, WS_EX_CLIENTEDGE, 2}};
    for (const Case& c : cases) {
        HWND edit = CreateWindowExW(c.exStyle, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | c.style, 10, 80, 80, 24, m_top,
                                    nullptr, nullptr, nullptr);
        RECT client;
        GetClientRect(edit, &client);
        EXPECT_EQ(client.right, 80 - 2 * c.inset) << c.inset;
        EXPECT_EQ(client.bottom, 24 - 2 * c.inset) << c.inset;
        PumpPending();
        if (c.inset) {
            EXPECT_NE(SurfacePixel(m_top, 10, 80), kWhite) << "the border is drawn";
        }
        DestroyWindow(edit);
        PumpPending();
    }
}

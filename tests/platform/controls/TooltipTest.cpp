// Tooltips as the skinned button uses them: tool id 1 over the button's client rectangle, the
// button relaying its mouse messages, input coming through the window layer as from a display.
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/Win32Controls.h"
#include "platform/Win32WindowBackend.h"
#include "platform/Win32WindowCairo.h"

using namespace testwin;
using platform::window::InputMouse;

namespace {

HWND g_tip = nullptr;

// The button of the tests: it relays every mouse message to the tooltip.
std::optional<LRESULT> Relaying(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_tip && msg >= WM_MOUSEFIRST && msg <= 0x020D) {
        MSG m{hwnd, msg, wParam, lParam, 0, {0, 0}};
        SendMessageW(g_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
    return std::nullopt;
}

TOOLINFOW Info(HWND hwnd, UINT_PTR id, const wchar_t* text, RECT rect = RECT{}) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = hwnd;
    ti.uId = id;
    ti.rect = rect;
    ti.lpszText = const_cast<LPWSTR>(text);
    return ti;
}

class Tooltips : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardControls();
        Options o;
        o.rect = RECT{100, 100, 400, 300};
        m_top = Make(o);
        m_button = MakeChild(m_top, RECT{10, 10, 110, 40}, Relaying);
        g_tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, m_button, nullptr, nullptr, nullptr);
        ASSERT_NE(g_tip, nullptr);
        SendMessageW(g_tip, TTM_ACTIVATE, TRUE, 0);
        // The left 60 pixels of the button are the tool.
        TOOLINFOW ti = Info(m_button, 1, L"tip text", RECT{0, 0, 60, 30});
        ASSERT_TRUE(SendMessageW(g_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    void TearDown() override {
        DestroyWindow(g_tip);
        g_tip = nullptr;
    }

    // Moves the pointer to client coordinates of the top-level window.
    void move(int x, int y) {
        InputMouse(m_top, WM_MOUSEMOVE, x, y, 0, 0);
        PumpPending();
    }
    void restOnTool() {
        move(30, 20);
        PumpUntil([] { return IsWindowVisible(g_tip) != FALSE; });
    }
    static bool hidden() { return !IsWindowVisible(g_tip); }

    HWND m_top = nullptr;
    HWND m_button = nullptr;
};

}  // namespace

TEST_F(Tooltips, ToolsAreAddedReplacedUpdatedAndDeleted) {
    EXPECT_EQ(SendMessageW(g_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    TOOLINFOW again = Info(m_button, 1, L"other");
    EXPECT_TRUE(SendMessageW(g_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&again)));
    EXPECT_EQ(SendMessageW(g_tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "the same window and id is the same tool";
    TOOLINFOW second = Info(m_button, 2, L"second");
    SendMessageW(g_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(SendMessageW(g_tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    TOOLINFOW bad = Info(reinterpret_cast<HWND>(0x1234), 1, L"x");
    EXPECT_FALSE(SendMessageW(g_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageW(g_tip, TTM_ADDTOOLW, 0, 0));
    SendMessageW(g_tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(SendMessageW(g_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_TRUE(hidden());
    EXPECT_EQ(GetWindow(g_tip, GW_OWNER), m_top) << "owned by the button's window";
    EXPECT_TRUE(GetWindowLongW(g_tip, GWL_STYLE) & WS_POPUP);
}

TEST_F(Tooltips, RestingOnAToolShowsTheTipBelowThePointerAndLeavingTheToolHidesIt) {
    restOnTool();
    RECT r;
    GetWindowRect(g_tip, &r);
    EXPECT_EQ(r.left, 100 + 30);
    EXPECT_EQ(r.top, 100 + 20 + 20) << "below the pointer";
    EXPECT_GT(r.right - r.left, 20) << "as wide as its text";
    EXPECT_NE(GetActiveWindow(), g_tip) << "a tip never takes activation";
    PumpPending();
    cairo_surface_t* s = platform::window::WindowSurface(g_tip);
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + cairo_image_surface_get_stride(s));
    EXPECT_EQ(row[1], 0xFFFFFFE1u) << "the tip's background inside its frame";
    cairo_surface_destroy(s);

    // Still over the button, but off the tool: the relayed move hides it at once.
    move(90, 20);
    EXPECT_TRUE(hidden());

    // Out of the button, where nothing is relayed any more: the pointer poll notices.
    restOnTool();
    move(200, 150);
    PumpUntil(hidden);
}

TEST_F(Tooltips, AClickOrTheWindowLosingActivationHidesTheTip) {
    restOnTool();
    InputMouse(m_top, WM_LBUTTONDOWN, 30, 20, MK_LBUTTON, 0);
    PumpPending();
    EXPECT_TRUE(hidden());
    // After leaving the tool and coming back it shows again.
    move(90, 20);
    restOnTool();

    platform::window::InputActivate(m_top, false);
    PumpUntil(hidden);
}

TEST_F(Tooltips, NewTextResizesAShownTipAndDeactivationHidesIt) {
    restOnTool();
    RECT before;
    GetWindowRect(g_tip, &before);
    TOOLINFOW longer = Info(m_button, 1, L"a much longer tip text than before");
    SendMessageW(g_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&longer));
    RECT after;
    GetWindowRect(g_tip, &after);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_TRUE(IsWindowVisible(g_tip));

    SendMessageW(g_tip, TTM_ACTIVATE, FALSE, 0);
    EXPECT_TRUE(hidden());
}

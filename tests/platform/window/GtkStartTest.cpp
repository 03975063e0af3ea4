// Without a display the GTK back end stays out and windows live headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Win32Gtk.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"

TEST(GtkStart, WithoutADisplayWindowsStayHeadless) {
    // Both variables must go before StartGtk, because GTK can open a display through either X11 or
    // Wayland.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(platform::window::StartGtk());
    EXPECT_EQ(platform::window::GetWindowBackend(), nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"HeadlessAfterGtk";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND hwnd = CreateWindowExW(0, L"HeadlessAfterGtk", L"headless", WS_POPUP | WS_VISIBLE, 0, 0, 50, 40, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The window exists, but no GTK widget stands behind it.
    EXPECT_EQ(platform::window::WidgetLayer(hwnd), nullptr);
    // Visibility comes from WS_VISIBLE as the layer tracks it, so it holds with nothing on a
    // screen.
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_TRUE(DestroyWindow(hwnd));
}

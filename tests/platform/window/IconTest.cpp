// Icons from the program's resources and the window's icon messages: the handles a window keeps,
// and the pictures its top-level frame is given.
#include <gtest/gtest.h>

#include "FakeBackend.h"
#include "TestWindow.h"

#include "platform/Win32Resource.h"

using namespace testwin;
using namespace platform::window;

namespace {

HICON Load(UINT id, int size, UINT type = IMAGE_ICON) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), type, size, size, 0));
}

TEST(Icons, LoadOnlyIconResourcesThatExistAndGoOnce) {
    EXPECT_EQ(nullptr, Load(129, 32));
    EXPECT_EQ(static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND), GetLastError());
    EXPECT_EQ(nullptr, Load(128, 32, IMAGE_BITMAP));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
    HICON icon = Load(128, 32);
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(nullptr));
}

TEST(Icons, AWindowKeepsItsIconsAndItsFrameShowsThemAtTheirSizes) {
    FakeBackend backend;
    SetWindowBackend(&backend);
    Options o;
    o.rect = RECT{0, 0, 200, 100};
    HWND top = Make(o);
    HWND child = MakeChild(top, RECT{0, 0, 10, 10});
    HICON big = Load(128, GetSystemMetrics(SM_CXICON));
    HICON small = Load(128, GetSystemMetrics(SM_CXSMICON));
    ASSERT_NE(nullptr, big);
    ASSERT_NE(nullptr, small);
    backend.calls.clear();

    EXPECT_EQ(0, SendMessageW(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)));
    EXPECT_EQ(0, SendMessageW(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)));
    EXPECT_EQ(reinterpret_cast<LRESULT>(big), SendMessageW(top, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(small), SendMessageW(top, WM_GETICON, ICON_SMALL, 0));
    // A child keeps what it is given, but has no frame to show it on.
    SendMessageW(child, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    EXPECT_EQ((std::vector<std::string>{"icon 1 32", "icon 0 16"}), backend.calls);

    // Replacing gives the previous handle back; none leaves the frame without.
    EXPECT_EQ(reinterpret_cast<LRESULT>(big), SendMessageW(top, WM_SETICON, ICON_BIG, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(small), SendMessageW(top, WM_GETICON, ICON_SMALL2, 0));
    EXPECT_EQ("icon 1 0", backend.calls.back());

    DestroyWindow(top);
    SetWindowBackend(nullptr);
    EXPECT_TRUE(DestroyIcon(big));
    EXPECT_TRUE(DestroyIcon(small));
}

}  // namespace

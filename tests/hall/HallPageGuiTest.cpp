// A hall web page on the GTK back end under Xvfb: it loads its configured address once, and every
// size it is given puts its browser host one pixel in, over the page's whole height, with the
// page's own colour in the column left of it.
#include "HallDialogs.h"
#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "KQHallWebPage.h"

#include "skin/SkinManager.h"

#include "peer/HttpPeer.h"

#include "Xvfb.h"

#include "platform/Win32Gtk.h"
#include "platform/Win32Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

namespace {

constexpr wchar_t kParentClass[] = L"HallPageGuiParent";
constexpr char kParentTitle[] = "^HallPageGui$";
// Equal channels, so it reads the same whichever end red is at; the page is built with the same
// value below.
constexpr uint32_t kPageGrey = 0xB8B8B8;  // the programme page's colour
constexpr uint32_t kPageGreen = 0x00FF00;

// The page's constructor takes a host; this one ignores every request, and ShowTip returns a fixed
// 1.
class NoHost : public HallPanelHost {
public:
    void RegisterBossKeyWindow(HWND) override {}
    void UnregisterBossKeyWindow(HWND) override {}
    void doHallGetRoomInfoReq(const std::string&, int, int) override {}
    void doHallPropReq(int) override {}
    void doCoin2BeanReq(int64_t) override {}
    void doBean2CoinReq(int64_t) override {}
    int ShowTip(const std::wstring&) override { return 1; }
    void OpenPage(const std::wstring&) override {}
};

// Handles this thread's messages (the GTK back end's among them) until the work is done.
template <typename T>
T PumpUntil(std::future<T> work) {
    // Polls the future without blocking, because the work may itself depend on messages this
    // thread must handle.
    while (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Sleeps until a message comes or 20 ms pass; the finished future wakes nothing, so the
        // time-out bounds how late it is noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return work.get();
}

TEST(HallPageGui, TheBrowserHostFollowsThePagesSizeOnePixelIn) {
    kqtest::XvfbDisplay x("1024x768x24");
    ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
    // GTK picks its display from DISPLAY when it starts, so this is set before StartGtk.
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    ASSERT_TRUE(platform::window::StartGtk());
    SkinManager::CreateInstance(nullptr);
    RegisterHallDialogs();

    kqpeer::HttpPeer http;
    http.Page("/item", kqpeer::HttpResponse::Page("<html><body style='margin:0;background:#00ff00'></body></html>"));
    HallGlobalState state;
    // Must stand before the page is created, since creation is when it navigates.
    state.web[kItemUrl] = http.Url("/item");

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = kParentClass;
    RegisterClassW(&windowClass);
    // At the screen's corner and without a frame, so page positions in the parent are also those
    // in the shot; 700 x 500 holds the largest page, which ends at 610 x 320.
    const HWND parent = CreateWindowExW(0, kParentClass, L"HallPageGui", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    NoHost host;
    KQHallWebPage page(state, host, kItemUrl, 0xB8B8B8);
    ASSERT_NE(nullptr, page.Create(parent));
    page.ShowWindow(SW_SHOWNORMAL);
    const HWND browser = page.BrowserHost();
    ASSERT_NE(nullptr, browser);
    // The wait blocks, so it runs on another thread while this one handles the messages the page
    // needs to load.
    ASSERT_TRUE(PumpUntil(std::async(std::launch::async, [&] { return http.WaitForRequest("/item").has_value(); })));

    const std::string shots = ::testing::TempDir();
    // Grows, then shrinks below the first size, so a host that only ever grew would fail.
    for (const SIZE size : {SIZE{424, 273}, SIZE{600, 300}, SIZE{300, 150}}) {
        SCOPED_TRACE(std::to_string(size.cx) + " x " + std::to_string(size.cy));
        page.MoveWindow(10, 20, size.cx, size.cy);
        RECT host{};
        ::GetWindowRect(browser, &host);
        ::MapWindowPoints(nullptr, page.m_hWnd, reinterpret_cast<POINT*>(&host), 2);
        EXPECT_EQ(1, host.left);
        EXPECT_EQ(0, host.top);
        // As wide as the page though it starts one pixel in: at 424 its edges are 1 and 425, the
        // last column lying outside the page.
        EXPECT_EQ(size.cx, host.right - host.left);
        EXPECT_EQ(size.cy, host.bottom - host.top);
        // On the screen: the page's grey in its first column, the web page from the second on.
        const auto shows = [&](const kqtest::Screenshot& s) {
            // For 424 x 273 these are (10, 156) grey, (11, 156) green and the page's last pixel
            // (433, 292) green.
            return kqtest::Near(s.Pixel(10, 20 + size.cy / 2), kPageGrey, 8) &&
                   kqtest::Near(s.Pixel(11, 20 + size.cy / 2), kPageGreen, 8) &&
                   kqtest::Near(s.Pixel(10 + size.cx - 1, 20 + size.cy - 1), kPageGreen, 8);
        };
        const kqtest::Screenshot shot = PumpUntil(std::async(std::launch::async, [&] {
            return kqtest::ShootWindowUntil(x.Name(), kParentTitle,
                                            shots + "hall-page-" + std::to_string(size.cx) + ".png", shows);
        }));
        // The shot alone does not tell whether the condition was met, so it is tested again.
        EXPECT_TRUE(shows(shot));
    }
    size_t loads = 0;
    for (const kqpeer::HttpRequest& request : http.Requests()) {
        loads += request.path == "/item";
    }
    EXPECT_EQ(1u, loads) << "the page navigates once, at its creation";
    page.DestroyWindow();
    DestroyWindow(parent);
    SkinManager::DestroyInstance();
}

}  // namespace

// Under Xvfb, on the GTK back end, with and without a window manager: a web page shows again the
// part of it that another window covered once that window hides or moves off: a drop-down or a
// dialog of the program's own, or a window of another program. Read back from the X server's screen.

// Before X11's headers, whose macros (None, Bool, Status) would break them.
#include <gtest/gtest.h>

#include "peer/HttpPeer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "DesktopLife.h"
#include "GtkLoop.h"
#include "ManagedOrBare.h"
#include "TestWindow.h"
#include "platform/Win32Browser.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace {

using testwin::PumpGtkUntil;

constexpr uint32_t kPageColour = 0x00FF00;
constexpr RECT kPageWindow{40, 40, 440, 340};  // screen
constexpr RECT kView{10, 10, 390, 290};        // the page, in the window
constexpr RECT kOver{150, 60, 330, 200};       // a part of the page, in the window
constexpr RECT kAside{460, 100, 640, 240};     // screen, clear of the page's window
constexpr RECT kOwner{460, 300, 640, 440};     // screen, clear of both

// What the screen shows, read back from the X server; each change of it wakes the main loop. The
// changes come on a connection of their own, which reads nothing else: one that also waited for a
// grab's reply could take the news of a later change off the wire unseen by the loop.
class ScreenWatch {
public:
    explicit ScreenWatch(const std::string& display)
        : m_look(XOpenDisplay(display.c_str())), m_news(XOpenDisplay(display.c_str())) {
        int events = 0;
        int errors = 0;
        if (!m_look || !m_news || !XDamageQueryExtension(m_news, &events, &errors)) return;
        m_damage = XDamageCreate(m_news, DefaultRootWindow(m_news), XDamageReportNonEmpty);
        XSync(m_news, False);
        m_source = g_unix_fd_add(ConnectionNumber(m_news), G_IO_IN, OnNews, this);
    }
    ~ScreenWatch() {
        if (m_source) g_source_remove(m_source);
        if (m_damage) XDamageDestroy(m_news, m_damage);
        for (Display* x : {m_look, m_news}) {
            if (x) XCloseDisplay(x);
        }
    }
    bool Valid() const { return m_source != 0; }

    // The pixels of the screen's rectangle that are of the colour, or with `unlike` those that are not.
    int Count(const RECT& r, uint32_t rgb, bool unlike = false) {
        gdk_display_sync(gdk_display_get_default());  // what the program drew is on the screen
        XImage* image = XGetImage(m_look, DefaultRootWindow(m_look), r.left, r.top, r.right - r.left, r.bottom - r.top,
                                  AllPlanes, ZPixmap);
        if (!image) return -1;
        int count = 0;
        for (int y = 0; y < r.bottom - r.top; ++y) {
            for (int x = 0; x < r.right - r.left; ++x) count += ((XGetPixel(image, x, y) & 0xFFFFFF) == rgb) != unlike;
        }
        XDestroyImage(image);
        return count;
    }
    // Waits until no pixel of the rectangle is unlike the colour, or until none is like it.
    bool AwaitAll(const RECT& r, uint32_t rgb) {
        return PumpGtkUntil([&] { return Count(r, rgb, true) == 0; });
    }
    bool AwaitNone(const RECT& r, uint32_t rgb) {
        return PumpGtkUntil([&] { return Count(r, rgb) == 0; });
    }

    // Another program's window, kept above all without a window manager's say, over the rectangle;
    // gone with Uncover or with the watch.
    void Cover(const RECT& r) { m_cover = kqtest::MapCover(m_look, r.left, r.top, r.right - r.left, r.bottom - r.top); }
    void Uncover() {
        XDestroyWindow(m_look, m_cover);
        XFlush(m_look);
    }

private:
    // Emptied, the damage reports again at the next change: one after the loop's next look at the
    // screen wakes it again.
    static gboolean OnNews(gint, GIOCondition, gpointer self) {
        Display* x = static_cast<ScreenWatch*>(self)->m_news;
        XDamageSubtract(x, static_cast<ScreenWatch*>(self)->m_damage, 0, 0);
        XSync(x, False);
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
        }
        return G_SOURCE_CONTINUE;
    }

    Display* m_look;
    Display* m_news;
    Damage m_damage = 0;
    Window m_cover = 0;
    guint m_source = 0;
};

RECT OnScreen(HWND window, RECT r) {
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A window laid over the part of the page, and what takes it off again. The program's own belong to
// another of its windows (as a main window's menu and dialogs may lie over a page window of the
// program), which takes the keyboard back when a dialog goes.
struct Cover {
    const char* name;
    std::function<void(HWND page, HWND owner, ScreenWatch& screen)> lay;
    std::function<void(ScreenWatch& screen)> lift;
};
void PrintTo(const Cover& cover, std::ostream* out) { *out << cover.name; }

HWND g_cover = nullptr;

HWND MakeWindow(DWORD style, DWORD exStyle, HWND owner, const RECT& rect, const wchar_t* title) {
    testwin::Options o;
    o.style = style;
    o.exStyle = exStyle;
    o.parent = owner;
    o.rect = rect;
    o.title = title;
    return testwin::Make(o);
}

void LayDropDown(HWND page, HWND owner, ScreenWatch&) {
    g_cover = MakeWindow(WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, owner, OnScreen(page, kOver),
                         L"drop-down");
}

const Cover kCovers[] = {
    {"DropDownHidden", LayDropDown, [](ScreenWatch&) { ShowWindow(g_cover, SW_HIDE); }},
    {"DialogHidden",
     [](HWND page, HWND owner, ScreenWatch&) {
         g_cover = MakeWindow(WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, owner, OnScreen(page, kOver), L"dialog");
     },
     [](ScreenWatch&) { ShowWindow(g_cover, SW_HIDE); }},
    {"DropDownMovedOff", LayDropDown,
     [](ScreenWatch&) {
         SetWindowPos(g_cover, nullptr, kAside.left, kAside.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
     }},
    {"AnotherProgramsWindowGone", [](HWND page, HWND, ScreenWatch& screen) { screen.Cover(OnScreen(page, kOver)); },
     [](ScreenWatch& screen) { screen.Uncover(); }},
};

class UncoveredPage : public testwin::ManagedOrBare<Cover> {
protected:
    void SetUp() override {
        ManagedOrBare::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
        ASSERT_TRUE(platform::browser::RegisterBrowserClass());
        m_screen = std::make_unique<ScreenWatch>(DisplayName());
        ASSERT_TRUE(m_screen->Valid());
    }

    kqpeer::HttpPeer m_http;
    std::unique_ptr<ScreenWatch> m_screen;
};

TEST_P(UncoveredPage, ShowsThePageAgainWhereTheWindowOverItWas) {
    const Cover& cover = std::get<1>(GetParam());
    m_http.Page("/page", kqpeer::HttpResponse::Page("<html><body style='margin:0;height:100vh;background:#00ff00'>"
                                                    "</body></html>"));
    // The page is made before its window shows, as a dialog's is.
    const HWND page = MakeWindow(WS_POPUP, 0, nullptr, kPageWindow, L"page");
    ASSERT_NE(nullptr, page);
    const HWND host =
        CreateWindowExW(0, platform::browser::kBrowserClass, L"", WS_CHILD | WS_VISIBLE, kView.left, kView.top,
                        kView.right - kView.left, kView.bottom - kView.top, page, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, host);
    ShowWindow(page, SW_SHOW);
    ASSERT_TRUE(platform::browser::Navigate(host, platform::ToWide(m_http.Url("/page"))));
    const HWND owner = MakeWindow(WS_POPUP | WS_VISIBLE, 0, nullptr, kOwner, L"owner");
    ASSERT_NE(nullptr, owner);
    ASSERT_TRUE(m_screen->AwaitAll(OnScreen(page, kView), kPageColour)) << "the page never showed";

    cover.lay(page, owner, *m_screen);
    const RECT over = OnScreen(page, kOver);
    ASSERT_TRUE(m_screen->AwaitNone(over, kPageColour)) << "the window never lay over the page";
    cover.lift(*m_screen);
    EXPECT_TRUE(m_screen->AwaitAll(over, kPageColour))
        << m_screen->Count(over, kPageColour, true) << " pixels where the window was do not show the page";
    EXPECT_EQ(0, m_screen->Count(OnScreen(page, kView), kPageColour, true)) << "pixels of the page unlike it";
    if (g_cover) DestroyWindow(g_cover);
    g_cover = nullptr;
    DestroyWindow(owner);
    DestroyWindow(page);
}

INSTANTIATE_TEST_SUITE_P(OnX, UncoveredPage,
                         ::testing::Combine(::testing::Values(false, true), ::testing::ValuesIn(kCovers)),
                         testwin::ManagedOrBareName<Cover>);

}  // namespace

// Under Xvfb, on the GTK back end: a present puts what the window's surface holds on the X window
// at once, with no turn of the main loop in between, and only inside the presented rectangle; the
// caret's blink wakes the program only while a caret shows.
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "GtkLoop.h"
#include "Xvfb.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"
#include "platform/Win32WindowCairo.h"

namespace {

using testwin::PumpGtkUntil;
using testwin::TopLevelTitled;

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// Changes the window's surface without telling anyone.
void Fill(HWND hwnd, uint32_t rgb) {
    cairo_surface_t* surface = platform::window::WindowSurface(hwnd);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

}  // namespace

// One X server and one GTK for the program, as GTK binds to its first display.
class OnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_xvfb = std::make_unique<kqtest::XvfbDisplay>();
        setenv("DISPLAY", s_xvfb->Name().c_str(), 1);
        s_started = !s_xvfb->Name().empty() && platform::window::StartGtk();
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"OnX";
        RegisterClassExW(&wc);
    }
    static void TearDownTestSuite() { s_xvfb.reset(); }

    void SetUp() override { ASSERT_TRUE(s_started) << "no X server or no GTK"; }

    // A shown window of kWidth x kHeight, mapped and laid out.
    static HWND ShownWindow(const char* title, GtkWidget** top) {
        const std::wstring wide(title, title + std::strlen(title));
        HWND hwnd = CreateWindowExW(0, L"OnX", wide.c_str(), WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr,
                                    nullptr, nullptr, nullptr);
        *top = TopLevelTitled(title);
        if (!hwnd || !*top) return nullptr;
        const bool shown = PumpGtkUntil([&] {
            return gdk_window_is_viewable(gtk_widget_get_window(*top)) &&
                   gtk_widget_get_allocated_width(*top) == kWidth && gtk_widget_get_allocated_height(*top) == kHeight;
        });
        return shown ? hwnd : nullptr;
    }

    static std::unique_ptr<kqtest::XvfbDisplay> s_xvfb;
    static bool s_started;
};

std::unique_ptr<kqtest::XvfbDisplay> OnX::s_xvfb;
bool OnX::s_started = false;

TEST_F(OnX, APresentedRectangleIsOnTheScreenAtOnceAndNothingBeyondIt) {
    GtkWidget* top = nullptr;
    HWND hwnd = ShownWindow("present", &top);
    ASSERT_NE(hwnd, nullptr);

    platform::window::WindowBackend* backend = platform::window::GetWindowBackend();
    Fill(hwnd, kRed);
    backend->present(hwnd, RECT{0, 0, kWidth, kHeight});
    Fill(hwnd, kBlue);
    const RECT changed{50, 40, 120, 100};
    backend->present(hwnd, changed);

    // Read on GDK's own connection: the X server has handled everything sent before.
    GdkWindow* window = gtk_widget_get_window(top);
    XImage* image =
        XGetImage(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    const Case cases[] = {{changed.left, changed.top, kBlue},
                          {changed.right - 1, changed.bottom - 1, kBlue},
                          {85, 70, kBlue},
                          {changed.left - 1, changed.top, kRed},
                          {changed.right, changed.bottom - 1, kRed},
                          {85, changed.bottom, kRed},
                          {0, 0, kRed},
                          {kWidth - 1, kHeight - 1, kRed}};
    for (const Case& c : cases) {
        EXPECT_EQ(XGetPixel(image, c.x, c.y) & 0xFFFFFF, c.rgb) << "at " << c.x << ", " << c.y;
    }
    XDestroyImage(image);
    EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST_F(OnX, TheCaretBlinksOnlyWhileOneShows) {
    GtkWidget* top = nullptr;
    HWND hwnd = ShownWindow("caret", &top);
    ASSERT_NE(hwnd, nullptr);
    // The blink is the back end's timed source.
    auto blinking = [] {
        return g_main_context_find_source_by_user_data(nullptr, platform::window::GetWindowBackend()) != nullptr;
    };
    EXPECT_FALSE(blinking()) << "a window without a caret";
    ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 16));
    EXPECT_FALSE(blinking()) << "a caret made hidden";
    ASSERT_TRUE(ShowCaret(hwnd));
    EXPECT_TRUE(blinking());
    ASSERT_TRUE(HideCaret(hwnd));
    EXPECT_FALSE(blinking());
    ASSERT_TRUE(ShowCaret(hwnd));
    ASSERT_TRUE(DestroyCaret());
    EXPECT_FALSE(blinking());
    ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 16));
    ASSERT_TRUE(ShowCaret(hwnd));
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_FALSE(blinking()) << "its window gone";
}

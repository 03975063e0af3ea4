// Under Xvfb: a present puts what the window's surface holds on the X window at once, with no turn
// of the main loop in between, and only inside the presented rectangle.
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "Xvfb.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"
#include "platform/Win32WindowCairo.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

GtkWidget* TopLevelTitled(const char* title) {
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) {
        const char* its = gtk_window_get_title(GTK_WINDOW(t->data));
        if (its && std::strcmp(its, title) == 0) found = GTK_WIDGET(t->data);
    }
    g_list_free(tops);
    return found;
}

// Runs the window's messages and the main loop until `done` holds, for five seconds at most.
bool PumpUntil(const std::function<bool()>& done) {
    bool late = false;
    const guint bound = g_timeout_add(
        5000,
        [](gpointer flag) {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    MSG msg;
    while (!done() && !late) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!late) g_source_remove(bound);
    return done();
}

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

TEST(Present, APresentedRectangleIsOnTheScreenAtOnceAndNothingBeyondIt) {
    kqtest::XvfbDisplay xvfb;
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", xvfb.Name().c_str(), 1);
    ASSERT_TRUE(platform::window::StartGtk());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"PresentTest";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND hwnd = CreateWindowExW(0, L"PresentTest", L"present", WS_POPUP | WS_VISIBLE, 10, 10, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    GtkWidget* top = TopLevelTitled("present");
    ASSERT_NE(top, nullptr);
    // Mapped and laid out at the size asked for.
    ASSERT_TRUE(PumpUntil([&] {
        return gdk_window_is_viewable(gtk_widget_get_window(top)) && gtk_widget_get_allocated_width(top) == kWidth &&
               gtk_widget_get_allocated_height(top) == kHeight;
    }));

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

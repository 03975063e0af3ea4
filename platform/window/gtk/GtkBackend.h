#pragma once
// The GTK 3 back end: each top-level window is a GtkWindow holding one drawing area that shows
// the window's surface and feeds mouse, keys and input-method text to the layer.

#include <cairo.h>
#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <vector>

#include "DesktopClipboard.h"
#include "HotKeyGrabber.h"
#include "platform/Win32WindowBackend.h"

namespace platform::window {

class GtkBackend : public WindowBackend {
public:
    GtkBackend();
    ~GtkBackend() override;

    void create(const TopLevelInfo& info) override;
    void destroy(HWND hwnd) override;
    void show(HWND hwnd, int command) override;
    void place(HWND hwnd, const RECT& screenRect) override;
    void setTitle(HWND hwnd, const std::wstring& title) override;
    void setIcon(HWND hwnd, int kind, cairo_surface_t* picture) override;
    void setStyle(HWND hwnd, DWORD style, DWORD exStyle) override;
    void setTopmost(HWND hwnd, bool topmost) override;
    void activate(HWND hwnd) override;
    cairo_surface_t* createSurface(int width, int height) override;
    void present(HWND hwnd, const RECT& dirty) override;
    void setCursor(HCURSOR cursor) override;
    void beginMove(HWND hwnd) override;
    void beginResize(HWND hwnd, int hitTest) override;
    int monitorCount() override;
    bool monitorRects(int index, RECT* monitor, RECT* work) override;
    bool cursorPos(POINT* point) override;
    bool registerHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) override;
    void unregisterHotKey(HWND hwnd, int id) override;
    void setCaret(HWND hwnd, const RECT& rect, bool visible) override;
    void setShape(HWND hwnd, const cairo_region_t* shape) override;
    bool setClipboardText(const std::wstring& text) override;
    bool clipboardText(std::wstring* text) override;
    int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override;
    DWORD threadId() override { return m_threadId; }
    GtkFixed* widgetLayer(HWND top);

private:
    struct TopLevel {
        HWND hwnd = nullptr;
        GtkWidget* window = nullptr;
        GtkWidget* area = nullptr;
        GtkWidget* widgets = nullptr;  // a GtkFixed over the area for hosted widgets
        GtkIMContext* im = nullptr;
        std::optional<RECT> placing;  // asked of the window manager, not yet confirmed
        bool inPreedit = false;
        bool typing = false;  // inside a key press handed to the input method
        int lastX = -1;
        int lastY = -1;
        RECT caret{};
        bool caretVisible = false;
        GdkPixbuf* icons[2] = {};           // ICON_SMALL, ICON_BIG
        cairo_surface_t* screen = nullptr;  // the X window itself, drawn into by present
        // How the window stood when it was last hidden, so that showing it brings it back so: minimised
        // and on its desktop (the window manager forgets both when a window is withdrawn).
        bool hiddenMinimised = false;
        std::optional<long> hiddenDesktop;
        unsigned long cameUpAt = 0;  // when it last came up over the others (cameUp)
        bool keyboardOnMap = false;  // activated, or shown without a window manager, before it was mapped
        bool mappedBefore = false;   // a map is the window coming back (restored, put back by another client)
    };
    struct Press {
        int button = 0;
        double rootX = 0;
        double rootY = 0;
        guint32 time = 0;
    };

    TopLevel* find(HWND hwnd);
    void cameUp(TopLevel* top);
    void raisedByManager(TopLevel* top);
    static void keepStanding(TopLevel* top);
    static void showStanding(TopLevel* top);
    static void askForKeyboard(TopLevel* top);
    static void takeKeyboardOnShow(TopLevel* top, int command);
    static void handKeyboardOn(TopLevel* top);
    static void takeKeyboardOnClick(TopLevel* top);
    static void takeKeyboardBack(TopLevel* top);
    static gboolean onMap(GtkWidget*, GdkEvent*, TopLevel* top);
    void connectSignals(TopLevel* top);
    GdkMonitor* monitorAt(int index);

    static gboolean onDraw(GtkWidget*, cairo_t* cr, TopLevel* top);
    bool drawWindow(cairo_t* cr, TopLevel* top);
    void drawCaret(cairo_t* cr, TopLevel* top);
    bool presentNow(TopLevel* top, const RECT& dirty);
    cairo_surface_t* screenOf(TopLevel* top);
    static std::vector<std::optional<cairo_rectangle_int_t>> hostedPlaces(TopLevel* top, GtkWidget* in);
    static bool underWidget(TopLevel* top, const cairo_rectangle_int_t& box);
    static void repaintHostedWhole(GdkWindow* native, cairo_region_t* region);
    static void dropScreen(TopLevel* top);
    static gboolean onButton(GtkWidget*, GdkEventButton* event, TopLevel* top);
    static gboolean onMotion(GtkWidget*, GdkEventMotion* event, TopLevel* top);
    static gboolean onScroll(GtkWidget*, GdkEventScroll* event, TopLevel* top);
    static gboolean onLeave(GtkWidget*, GdkEventCrossing* event, TopLevel* top);
    static bool hostedHasKeyboard(TopLevel* top);
    static gboolean onKey(GtkWidget*, GdkEventKey* event, TopLevel* top);
    static gboolean onFocus(GtkWidget*, GdkEventFocus* event, TopLevel* top);
    static gboolean onConfigure(GtkWidget*, GdkEventConfigure* event, TopLevel* top);
    static gboolean onDelete(GtkWidget*, GdkEvent*, TopLevel* top);
    static gboolean onWindowState(GtkWidget*, GdkEventWindowState* event, TopLevel* top);
    static void onCommit(GtkIMContext*, const char* text, TopLevel* top);
    static void onPreeditStart(GtkIMContext*, TopLevel* top);
    static void onPreeditEnd(GtkIMContext*, TopLevel* top);
    static gboolean onBlink(gpointer self);
    void redrawCaret(TopLevel* top);
    void blinkWhileShown();

    DWORD m_threadId;
    std::map<HWND, TopLevel*> m_tops;
    TopLevel* m_pointerTop = nullptr;
    unsigned long m_cameUpCount = 0;
    // The arrow until a window sets another; a null cursor hides the pointer.
    HCURSOR m_cursor = reinterpret_cast<HCURSOR>(IDC_ARROW);
    Press m_lastPress;
    HotKeyGrabber m_hotKeys;
    DesktopClipboard m_clipboard;
    guint m_blinkSource = 0;
    bool m_blinkOn = true;
};

}  // namespace platform::window

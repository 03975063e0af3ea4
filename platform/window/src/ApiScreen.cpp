// Monitors, work area, metrics, system colours, rectangles and message boxes.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Backend.h"
#include "Screen.h"
#include "WindowTree.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

// Describes the screen to the rest of the program: monitors, work areas, metrics, colours, size
// limits and rectangle arithmetic, along with message boxes. Monitor questions go to the back end
// through WithBackend, and where it gives no answer this rectangle stands in as the one monitor,
// so callers get a usable size without a display. Window placement builds on WindowMonitor,
// QueryMinMaxInfo and ClampToTracking. Monitors are numbered from 0, and number 0 is treated as
// the primary one.
constexpr RECT kHeadlessScreen{0, 0, 1920, 1080};

int monitorCount() {
    int count = 0;
    WithBackend([&](WindowBackend& b) { count = b.monitorCount(); });
    // At least one monitor is reported, so index 0 is valid even when the back end gave no count;
    // monitorRects then fills in the fallback.
    return std::max(count, 1);
}

void monitorRects(int index, RECT* monitor, RECT* work) {
    bool known = false;
    WithBackend([&](WindowBackend& b) { known = b.monitorRects(index, monitor, work); });
    // The work area equals the whole monitor here, so nothing is set aside for task bars.
    if (!known) *monitor = *work = kHeadlessScreen;
}

int monitorAt(POINT p) {
    for (int i = 0, n = monitorCount(); i < n; ++i) {
        RECT monitor;
        RECT work;
        monitorRects(i, &monitor, &work);
        // The right and bottom edges don't belong to a monitor, so a point on the border of two
        // neighbours falls in just one of them. A point outside them all gives -1.
        if (PtInRect(&monitor, p)) return i;
    }
    return -1;
}

// The handle is the index plus one, because index 0 would otherwise become a null handle.
// GetMonitorInfoW takes the one off again.
HMONITOR monitorHandle(int index) { return reinterpret_cast<HMONITOR>(static_cast<ULONG_PTR>(index + 1)); }

// Buttons of each MB_ kind, the one taken without a display first.
int defaultButton(UINT type) {
    static const int first[] = {IDOK, IDOK, IDABORT, IDYES, IDYES, IDRETRY};
    static const int second[] = {IDOK, IDCANCEL, IDRETRY, IDNO, IDNO, IDCANCEL};
    // The low four bits choose the button set and larger values fall back to the last entry, so
    // the index stays within both tables. MB_YESNO with MB_DEFBUTTON2 picks entry 4 of the second
    // table, IDNO.
    UINT kind = std::min<UINT>(type & 0xF, 5);
    return (type & MB_DEFBUTTON2) ? second[kind] : first[kind];
}

}  // namespace

namespace platform::window {

// The centre of the window decides which monitor it belongs to, so one that straddles two counts
// for the side with its middle. A centre off every monitor gives monitor 0.
void WindowMonitor(HWND hwnd, RECT* monitor, RECT* work) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    int index = monitorAt(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    monitorRects(std::max(index, 0), monitor, work);
}

// Fills in defaults from the window's monitor and then lets the window change them in
// WM_GETMINMAXINFO. The handler runs during this call, so callers should not hold the tree's
// mutex.
MINMAXINFO QueryMinMaxInfo(HWND hwnd) {
    RECT monitor;
    RECT work;
    WindowMonitor(hwnd, &monitor, &work);
    MINMAXINFO info{};
    info.ptMaxSize = POINT{work.right - work.left, work.bottom - work.top};
    info.ptMaxPosition = POINT{0, 0};
    info.ptMinTrackSize = POINT{1, 1};
    info.ptMaxTrackSize = POINT{monitor.right - monitor.left, monitor.bottom - monitor.top};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

// Holds a size to the tracking limits. std::clamp needs its lower bound not to exceed the upper,
// so the upper one is raised if needed and the minimum wins: with minimum 200 and maximum 100, a
// width of 50 becomes 200.
SIZE ClampToTracking(const MINMAXINFO& info, int cx, int cy) {
    return SIZE{std::clamp<LONG>(cx, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x)),
                std::clamp<LONG>(cy, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y))};
}

}  // namespace platform::window

BOOL SystemParametersInfoW(UINT action, UINT, PVOID data, UINT) {
    // The work area of monitor 0 is the one setting answered; other actions fail and leave data
    // untouched.
    if (action != SPI_GETWORKAREA || !data) return FALSE;
    RECT monitor;
    monitorRects(0, &monitor, static_cast<RECT*>(data));
    return TRUE;
}

// Screen sizes come from monitor 0, the rest are fixed numbers that do not follow the display's
// scaling. An index not listed gives 0.
int GetSystemMetrics(int index) {
    RECT monitor;
    RECT work;
    monitorRects(0, &monitor, &work);
    switch (index) {
    case SM_CXSCREEN: return monitor.right - monitor.left;
    case SM_CYSCREEN: return monitor.bottom - monitor.top;
    case SM_CXFULLSCREEN: return work.right - work.left;
    case SM_CYFULLSCREEN: return work.bottom - work.top;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    int index = monitorAt(point);
    // Any flag other than MONITOR_DEFAULTTONULL leads to monitor 0 when the point lies on none.
    if (index < 0) return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorHandle(0);
    return monitorHandle(index);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT rect;
    if (!GetWindowRect(hwnd, &rect)) return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorHandle(0);
    return MonitorFromPoint(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    auto index = static_cast<int>(reinterpret_cast<ULONG_PTR>(monitor)) - 1;
    // A null handle turns into index -1 and is refused here, as is a monitor number beyond the
    // current count.
    if (!info || index < 0 || index >= monitorCount()) return FALSE;
    monitorRects(index, &info->rcMonitor, &info->rcWork);
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    // Unlisted indexes get the same grey as COLOR_BTNFACE.
    default: return RGB(240, 240, 240);
    }
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::wstring body = text ? text : L"";
    std::wstring title = caption ? caption : L"Error";
    if (WindowBackend* backend = WindowTree::instance().backend()) {
        int answer = 0;
        // The box runs on the back end's thread. The lambda writes to a local by reference and the
        // result is returned straight after, so the call has to finish before it comes back.
        CallOnThread(backend->threadId(), [&] { answer = backend->messageBox(owner, body, title, type); });
        return answer;
    }
    // Without a display nobody can answer, so the text goes to stderr and the button is taken from
    // the type.
    std::fprintf(stderr, "%s: %s\n", platform::ToUtf8(title).c_str(), platform::ToUtf8(body).c_str());
    return defaultButton(type);
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

// A null pointer counts as empty, and so does a rectangle whose edges meet or cross.
BOOL IsRectEmpty(const RECT* rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

// Left and top are inside, right and bottom are not: {0,0,10,10} holds (9,9) but not (10,9).
BOOL PtInRect(const RECT* rect, POINT p) {
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = RECT{rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

// Each side moves outward, so the width grows by twice dx; negative values shrink the rectangle.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = RECT{rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL IntersectRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // Worked out in a local first, so out may be the same rectangle as a or b. {0,0,10,10} and
    // {5,5,20,20} give {5,5,10,10}; rectangles that only touch give an empty one.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(&r)) {
        SetRectEmpty(out);
        return FALSE;
    }
    *out = r;
    return TRUE;
}

BOOL UnionRect(LPRECT out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    // An empty rectangle adds nothing to the union. Otherwise {0,0,0,0} joined with {50,50,60,60}
    // would stretch to the origin.
    if (IsRectEmpty(a)) {
        *out = IsRectEmpty(b) ? RECT{} : *b;
    } else if (IsRectEmpty(b)) {
        *out = *a;
    } else {
        *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return !IsRectEmpty(out);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL CopyRect(LPRECT out, const RECT* in) {
    if (!out || !in) return FALSE;
    *out = *in;
    return TRUE;
}

/*
 * Makes windows whose messages are logged and then offered to a handler of their own, and pumps
 * the queue for the tests. Make leaves the handler in a thread-local pointer, and Proc files a
 * copy under the window at its first message, so messages sent during creation reach it too. What
 * a handler does not answer goes on to DefWindowProcW. After each test a listener destroys the
 * windows, drains the queue and drops the handlers, but the log keeps its entries until someone
 * clears it.
 */
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/Win32WindowCairo.h"

namespace testwin {

namespace {

// Guards g_handlers and g_made. It must not be held while a window is created or destroyed or a
// handler runs, as these enter Proc, which takes it again and would deadlock.
std::mutex g_handlersMutex;
std::map<HWND, Handler> g_handlers;
std::vector<HWND> g_made;
// Per thread, so that two threads creating windows at once cannot pick up each other's handler.
thread_local Handler* t_pending = nullptr;

// Handlers capture the test's locals, so every window a test made goes with the test.
class Cleanup : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::vector<HWND> made;
        {
            std::lock_guard<std::mutex> lock(g_handlersMutex);
            made.swap(g_made);
        }
        for (HWND h : made) {
            // A window may be gone already, destroyed by the test or along with its parent.
            if (IsWindow(h)) DestroyWindow(h);
        }
        // What a test left in the queue is not the next test's business.
        MSG msg;
        // Messages are removed but not dispatched. The limit ends the drain even if the queue
        // never runs empty.
        for (int i = 0; i < 20000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        }
        // Handlers go last, since destroying the windows above still calls them.
        std::lock_guard<std::mutex> lock(g_handlersMutex);
        g_handlers.clear();
    }
};

// Runs during static initialisation, so a test program needs no setup call. The listener list owns
// the object from here on.
const bool g_cleanupInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Cleanup);
    return true;
}();

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Log().add(Logged{hwnd, msg, wParam, lParam, GetCurrentThreadId()});
    // Copied so that it can run with the lock released; a handler may well create windows or send
    // messages itself.
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlersMutex);
        // The first message (WM_GETMINMAXINFO for top-level windows) attaches the handler.
        if (t_pending && !g_handlers.count(hwnd)) g_handlers[hwnd] = *t_pending;
        auto it = g_handlers.find(hwnd);
        if (it != g_handlers.end()) handler = it->second;
    }
    if (handler) {
        // A result of 0 is an answer too; only an empty optional falls through.
        if (auto result = handler(hwnd, msg, wParam, lParam)) return *result;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const wchar_t* ClassFor(const Options& o) {
    static std::mutex mutex;
    // One class per combination of style, background and cursor. Entries are never removed, so the
    // size gives a fresh number for each name, and the returned pointers stay valid because map
    // nodes do not move.
    static std::map<std::tuple<UINT, HBRUSH, HCURSOR>, std::wstring> names;
    std::lock_guard<std::mutex> lock(mutex);
    auto key = std::make_tuple(o.classStyle, o.background, o.cursor);
    auto it = names.find(key);
    if (it != names.end()) return it->second.c_str();
    std::wstring name = L"TestWindow" + std::to_wstring(names.size());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = o.classStyle;
    wc.lpfnWndProc = Proc;
    wc.cbWndExtra = 16;
    wc.hbrBackground = o.background;
    wc.hCursor = o.cursor;
    wc.lpszClassName = name.c_str();
    EXPECT_NE(RegisterClassExW(&wc), 0);
    return names.emplace(key, name).first->second.c_str();
}

}  // namespace

void MessageLog::add(const Logged& entry) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back(entry);
}

std::vector<Logged> MessageLog::all() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy, so callers can walk it unlocked while other threads go on logging.
    return m_entries;
}

std::vector<UINT> MessageLog::only(std::initializer_list<UINT> messages, HWND hwnd) {
    std::vector<UINT> result;
    for (const Logged& e : all()) {
        if (hwnd && e.hwnd != hwnd) continue;
        for (UINT m : messages) {
            if (e.message == m) result.push_back(m);
        }
    }
    return result;
}

std::vector<Logged> MessageLog::of(UINT message, HWND hwnd) {
    std::vector<Logged> result;
    for (const Logged& e : all()) {
        if (e.message == message && (!hwnd || e.hwnd == hwnd)) result.push_back(e);
    }
    return result;
}

void MessageLog::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

MessageLog& Log() {
    static MessageLog log;
    return log;
}

HWND Make(const Options& o, Handler handler) {
    Handler own = std::move(handler);
    t_pending = &own;
    // The rectangle holds edges while the call wants a size: 20 to 60 becomes a width of 40.
    HWND hwnd =
        CreateWindowExW(o.exStyle, ClassFor(o), o.title, o.style, o.rect.left, o.rect.top, o.rect.right - o.rect.left,
                        o.rect.bottom - o.rect.top, o.parent, reinterpret_cast<HMENU>(o.id), nullptr, nullptr);
    t_pending = nullptr;
    std::lock_guard<std::mutex> lock(g_handlersMutex);
    if (hwnd) g_made.push_back(hwnd);
    return hwnd;
}

HWND MakeChild(HWND parent, RECT rect, Handler handler, DWORD extraStyle) {
    Options o;
    o.style = WS_CHILD | WS_VISIBLE | extraStyle;
    o.parent = parent;
    o.rect = rect;
    return Make(o, std::move(handler));
}

void PumpUntil(const std::function<bool()>& done) {
    MSG msg;
    while (!done()) {
        // Sent messages are handled inside PeekMessage; waiting wakes for them as for posts.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Asked again because PeekMessageW may have run a sent message that fulfilled the
            // condition without returning anything; waiting then could sleep forever.
            if (!done()) WaitMessage();
            continue;
        }
        ASSERT_NE(msg.message, static_cast<UINT>(WM_QUIT)) << "message loop ended early";
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void PumpPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message has been taken off the queue, so it is posted again with its exit
            // code for the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        DispatchMessageW(&msg);
    }
}

WindowThread::WindowThread(Handler handler) : m_handler(std::move(handler)) {
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
    // Once this returns, the window handle and thread id are set and can be read without a lock.
    WaitForSingleObject(m_ready, INFINITE);
}

WindowThread::~WindowThread() {
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_ready);
}

DWORD WindowThread::run(void* p) {
    auto* self = static_cast<WindowThread*>(p);
    Options o;
    o.style = WS_POPUP;
    self->m_hwnd = Make(o, self->m_handler);
    self->m_threadId = GetCurrentThreadId();
    // Signalled only after both fields are written, as the constructor is waiting to hand them
    // out.
    SetEvent(self->m_ready);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    // A window can only be destroyed by the thread that created it, so this happens here and not
    // in the destructor.
    DestroyWindow(self->m_hwnd);
    return 0;
}

}  // namespace testwin

uint32_t testwin::SurfacePixel(HWND top, int x, int y) {
    cairo_surface_t* s = platform::window::WindowSurface(top);
    if (!s) return 0;
    cairo_surface_flush(s);
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    uint32_t value = row[x];
    cairo_surface_destroy(s);
    return value;
}

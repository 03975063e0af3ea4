#pragma once
// Windows for the tests: each gets its own handler, and every message is logged.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace testwin {

// Returning nothing passes the message to DefWindowProcW.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD threadId;
};

class MessageLog {
public:
    void add(const Logged& entry);
    std::vector<Logged> all();
    // Only the given messages, in order.
    std::vector<UINT> only(std::initializer_list<UINT> messages, HWND hwnd = nullptr);
    std::vector<Logged> of(UINT message, HWND hwnd = nullptr);
    void clear();

private:
    std::mutex m_mutex;
    std::vector<Logged> m_entries;
};

MessageLog& Log();

struct Options {
    DWORD style = WS_POPUP | WS_VISIBLE;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    RECT rect{0, 0, 200, 100};
    const wchar_t* title = L"";
    UINT classStyle = 0;
    HBRUSH background = nullptr;
    HCURSOR cursor = nullptr;
    LONG_PTR id = 0;
};

HWND Make(const Options& options, Handler handler = nullptr);
HWND MakeChild(HWND parent, RECT rect, Handler handler = nullptr, DWORD extraStyle = 0);

// A pixel of a top-level window's surface as 0xAARRGGBB, in its client coordinates.
uint32_t SurfacePixel(HWND top, int x, int y);

// Pumps until `done()` holds; fails the test when the queue ends first.
void PumpUntil(const std::function<bool()>& done);
// Dispatches everything queued now, paint and due timers included, then returns.
void PumpPending();

// A thread with a message loop and a window of its own, for cross-thread cases.
class WindowThread {
public:
    explicit WindowThread(Handler handler);
    ~WindowThread();
    HWND hwnd() const { return m_hwnd; }
    DWORD threadId() const { return m_threadId; }

private:
    HANDLE m_thread = nullptr;
    HANDLE m_ready = nullptr;
    Handler m_handler;
    HWND m_hwnd = nullptr;
    DWORD m_threadId = 0;
    static DWORD run(void* self);
};

}  // namespace testwin

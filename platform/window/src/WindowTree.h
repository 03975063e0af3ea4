#pragma once
// Every window and window class of the process, under one lock. Window procedures are always
// called with the lock released.

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Window.h"

namespace platform::window {

class WindowBackend;

class WindowTree {
public:
    static WindowTree& instance();

    std::recursive_mutex& mutex() { return m_mutex; }

    // Lock held by the caller.
    Window* find(HWND hwnd);
    Window* top(Window* window);
    std::vector<Window*> topLevels();
    std::shared_ptr<WindowClass> findClass(LPCWSTR name);
    // Client origin of `window` in the coordinates of its top-level window's client area.
    POINT originInTop(Window* window);
    POINT screenOrigin(Window* window);
    // Visible here means itself and all its ancestors visible.
    bool reallyVisible(Window* window);

    HWND add(std::unique_ptr<Window> window);
    void remove(HWND hwnd);
    ATOM registerClass(const WNDCLASSEXW& wc);
    bool unregisterClass(LPCWSTR name);

    static bool isLocal(HWND hwnd);
    static bool isLocalProcessHandle(HWND hwnd);

    // Window procedure call on the calling thread.
    LRESULT callProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // SendMessageW: direct on the owner thread, queued from others, over the link to other processes.
    LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The same, given up while `cancel` (a manual-reset event, or null) is signalled before the
    // owner thread has taken the message; true with the procedure's result in *result when handled.
    bool sendUnless(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HANDLE cancel, LRESULT* result);
    // Runs `call` on the owner thread of `hwnd` (directly when that is the calling thread).
    LRESULT onOwner(HWND hwnd, const std::function<LRESULT()>& call);

    HWND firstToPaint(const std::vector<HWND>& candidates);
    void destroyWindowsOfThread(DWORD threadId);

    WindowBackend* backend();
    void setBackend(WindowBackend* backend);

private:
    std::recursive_mutex m_mutex;
    std::unordered_map<HWND, std::unique_ptr<Window>> m_windows;
    std::vector<HWND> m_topOrder;
    std::vector<std::shared_ptr<WindowClass>> m_classes;
    uint32_t m_nextSerial = 1;
    ATOM m_nextAtom = 0xC000;
    WindowBackend* m_backend = nullptr;
};

// Helpers shared by the API files.
bool EqualsIgnoringCase(const std::wstring& a, LPCWSTR b);
bool IsAtom(LPCWSTR name);

}  // namespace platform::window

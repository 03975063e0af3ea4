/*
 * Holds the process's windows by handle, walks the parent chain for positions and visibility, and
 * brings messages to the thread that must run them. A window names its parent by handle, so a step
 * up goes through find and a parent that has gone reads as null. The lookups, add, remove and the
 * class functions take no lock themselves and count on the caller's. Sending copies the queue or
 * procedure out under the lock, lets go, then calls directly or hands a SentMessage to the owner's
 * queue.
 */
#include "WindowTree.h"

#include <unistd.h>

#include <algorithm>
#include <cwctype>

#include "MessageQueue.h"
#include "WindowLink.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

namespace platform::window {

WindowTree& WindowTree::instance() {
    static WindowTree* tree = new WindowTree;  // lives until exit: threads may still end after main
    return *tree;
}

// Both strings must end together: "Edit" against "EditBox" stops at index 4, where b still holds a
// 'B', and is unequal.
bool EqualsIgnoringCase(const std::wstring& a, LPCWSTR b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return i == a.size() && b[i] == 0;
}

// Null falls in the atom range too, so findClass compares it as the number 0 instead of reading
// through it.
bool IsAtom(LPCWSTR name) { return reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF; }

bool WindowTree::isLocalProcessHandle(HWND hwnd) {
    return (reinterpret_cast<uint64_t>(hwnd) >> 32) == static_cast<uint64_t>(getpid());
}

bool WindowTree::isLocal(HWND hwnd) { return hwnd && isLocalProcessHandle(hwnd); }

Window* WindowTree::find(HWND hwnd) {
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

Window* WindowTree::top(Window* window) {
    while (window && window->parent) window = find(window->parent);
    return window;
}

std::vector<Window*> WindowTree::topLevels() {
    std::vector<Window*> result;
    for (HWND h : m_topOrder) {
        if (Window* w = find(h)) result.push_back(w);
    }
    return result;
}

std::shared_ptr<WindowClass> WindowTree::findClass(LPCWSTR name) {
    for (auto& c : m_classes) {
        if (IsAtom(name) ? c->atom == reinterpret_cast<ULONG_PTR>(name) : EqualsIgnoringCase(c->name, name)) {
            return c;
        }
    }
    return nullptr;
}

// Each level adds its place in the parent plus its own frame. A child at (10, 20) with a frame of
// 2, in a frameless panel at (100, 50) of a top-level window, gives (112, 72). A top-level window
// gives (0, 0), and screenOrigin then adds that window's rect without its frame.
POINT WindowTree::originInTop(Window* window) {
    POINT p{0, 0};
    while (window && window->parent) {
        p.x += window->rect.left + window->frame.left;
        p.y += window->rect.top + window->frame.top;
        window = find(window->parent);
    }
    return p;
}

POINT WindowTree::screenOrigin(Window* window) {
    POINT p = originInTop(window);
    if (Window* t = top(window)) {
        p.x += t->rect.left;
        p.y += t->rect.top;
    }
    return p;
}

// A null window, or a parent handle that no longer resolves, ends the walk as visible, so the
// caller must have tested the window itself.
bool WindowTree::reallyVisible(Window* window) {
    for (; window; window = window->parent ? find(window->parent) : nullptr) {
        if (!(window->style & WS_VISIBLE) || window->minimized) return false;
    }
    return true;
}

HWND WindowTree::add(std::unique_ptr<Window> window) {
    // The process id in the upper half lets isLocalProcessHandle sort handles without a lookup:
    // process 4096 (0x1000) with serial 1 gives 0x0000100000000001.
    uint64_t value = (static_cast<uint64_t>(getpid()) << 32) | m_nextSerial++;
    HWND hwnd = reinterpret_cast<HWND>(value);
    window->handle = hwnd;
    if (window->parent) {
        // New children go to the bottom of their siblings, as the platform does.
        if (Window* parent = find(window->parent)) parent->children.push_back(hwnd);
    } else {
        m_topOrder.insert(m_topOrder.begin(), hwnd);
    }
    m_windows[hwnd] = std::move(window);
    return hwnd;
}

// Frees the Window, so pointers got from find are dead afterwards. The parent's list is cleaned
// first because the parent's handle is read from the window.
void WindowTree::remove(HWND hwnd) {
    Window* window = find(hwnd);
    if (!window) return;
    if (Window* parent = window->parent ? find(window->parent) : nullptr) {
        auto& c = parent->children;
        c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
    m_topOrder.erase(std::remove(m_topOrder.begin(), m_topOrder.end(), hwnd), m_topOrder.end());
    m_windows.erase(hwnd);
}

ATOM WindowTree::registerClass(const WNDCLASSEXW& wc) {
    if (!wc.lpszClassName || !wc.lpfnWndProc || IsAtom(wc.lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (findClass(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->classExtra = std::max(0, wc.cbClsExtra);
    // Negative sizes become 0, and 5000 extra bytes become 4096.
    c->windowExtra = std::clamp(wc.cbWndExtra, 0, 4096);
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->smallIcon = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    c->atom = m_nextAtom++;
    m_classes.push_back(c);
    return c->atom;
}

bool WindowTree::unregisterClass(LPCWSTR name) {
    auto c = findClass(name);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    m_classes.erase(std::remove(m_classes.begin(), m_classes.end(), c), m_classes.end());
    return true;
}

LRESULT WindowTree::callProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc;
    {
        // The procedure is copied out so that it runs unlocked and may even destroy its window.
        // The mutex is recursive: a caller still holding it would keep it held throughout the
        // call.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Window* window = find(hwnd);
        if (!window) return 0;
        proc = window->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT WindowTree::send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    sendUnless(hwnd, message, wParam, lParam, nullptr, &result);
    return result;
}

bool WindowTree::sendUnless(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HANDLE cancel, LRESULT* result) {
    *result = 0;
    if (!hwnd || (cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0)) return false;
    if (!isLocalProcessHandle(hwnd)) {
        *result = WindowLink::instance().send(hwnd, message, wParam, lParam);
        return true;
    }
    // The shared pointer keeps the queue alive if the window goes once the lock is released.
    // Waiting with the lock held could deadlock, since the owner thread needs it in callProc.
    std::shared_ptr<MessageQueue> queue;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Window* window = find(hwnd);
        if (!window) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        queue = window->queue;
    }
    if (queue->isCurrentThread()) {
        *result = callProc(hwnd, message, wParam, lParam);
        return true;
    }
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    if (!queue->sendFromOtherThread(sent, cancel)) return false;
    *result = sent->result;
    return true;
}

// A 0 can be the call's own result, or mean that the window is gone or the queue did not run it.
LRESULT WindowTree::onOwner(HWND hwnd, const std::function<LRESULT()>& call) {
    std::shared_ptr<MessageQueue> queue;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Window* window = find(hwnd);
        if (!window) return 0;
        queue = window->queue;
    }
    if (queue->isCurrentThread()) return call();
    auto sent = std::make_shared<SentMessage>();
    sent->call = call;
    if (!queue->sendFromOtherThread(sent)) return 0;
    return sent->result;
}

// Takes the first candidate with no ancestor among the others: for {child, parent} it passes over
// the child and returns the parent. Null when the list is empty or its windows are all gone.
HWND WindowTree::firstToPaint(const std::vector<HWND>& candidates) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A parent paints before its children, because they draw over it on the same surface.
    for (HWND h : candidates) {
        Window* window = find(h);
        if (!window) continue;
        bool ancestorWaiting = false;
        for (Window* a = window->parent ? find(window->parent) : nullptr; a && !ancestorWaiting;
             a = a->parent ? find(a->parent) : nullptr) {
            ancestorWaiting = std::find(candidates.begin(), candidates.end(), a->handle) != candidates.end();
        }
        if (!ancestorWaiting) return h;
    }
    return nullptr;
}

void WindowTree::destroyWindowsOfThread(DWORD threadId) {
    // Handles are gathered first because destroying a window changes m_windows, which would upset
    // the loop, and runs window procedures, which need the lock released.
    std::vector<HWND> mine;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (auto& [h, w] : m_windows) {
            if (w->threadId == threadId && !w->parent) mine.push_back(h);
        }
    }
    for (HWND h : mine) DestroyWindow(h);
}

WindowBackend* WindowTree::backend() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_backend;
}

void WindowTree::setBackend(WindowBackend* backend) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_backend = backend;
}

}  // namespace platform::window

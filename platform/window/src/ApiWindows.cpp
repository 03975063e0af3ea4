// Window classes, creation and destruction, window data, text and the window tree.
#include <algorithm>
#include <cstring>

#include "Backend.h"
#include "Caret.h"
#include "InputRouter.h"
#include "MessageQueue.h"
#include "HotKeys.h"
#include "Painter.h"
#include "Screen.h"
#include "WindowLink.h"
#include "WindowTree.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
// Keeps the life of a window from class registration through creation to destruction, and gives
// access to its data, text, properties and relatives. CreateWindowExW builds a record, adds it to
// WindowTree, creates the native window for a top-level one and then runs the creation messages;
// destroyNow takes this down in two passes, WM_DESTROY and then WM_NCDESTROY. Records are read and
// changed under the tree's recursive mutex, so one function may call another while holding it.
// Creation and destruction messages are sent without it. Handles from other processes are referred
// to WindowLink in IsWindow, and FindWindowW asks it when no local window matches.
WindowTree& tree() { return WindowTree::instance(); }

constexpr int kMaxSurfaceSide = 16384;
constexpr int kDefaultX = 100;
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

// Turns the requested place and size into a rectangle. CW_USEDEFAULT in x also replaces y, and in
// width also replaces height. A top-level window with default x, width 300 and height 20000
// becomes {100,100,400,16484}, the height being cut to 16384.
RECT initialRect(DWORD style, int x, int y, int width, int height) {
    bool child = (style & WS_CHILD) != 0;
    if (x == CW_USEDEFAULT) x = y = child ? 0 : kDefaultX;
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : kDefaultWidth;
        height = child ? 0 : kDefaultHeight;
    }
    width = std::clamp(width, 0, kMaxSurfaceSide);
    height = std::clamp(height, 0, kMaxSurfaceSide);
    return RECT{x, y, x + width, y + height};
}

// A new top-level window learns its size limits first and is held to them.
void applyMinMax(HWND hwnd, CREATESTRUCTW& cs) {
    // The window's handler runs in this call, before the lock is taken, and it runs before
    // WM_NCCREATE.
    SIZE size = ClampToTracking(QueryMinMaxInfo(hwnd), cs.cx, cs.cy);
    int cx = size.cx;
    int cy = size.cy;
    if (cx == cs.cx && cy == cs.cy) return;
    // Both copies of the size must change together: cs feeds the creation messages and the native
    // window, while the record's rectangle and surface serve painting.
    cs.cx = cx;
    cs.cy = cy;
    Lock lock(tree().mutex());
    if (Window* w = tree().find(hwnd)) {
        w->rect.right = w->rect.left + cx;
        w->rect.bottom = w->rect.top + cy;
        Painter::resizeSurface(w);
    }
}

// Sends the creation messages; false when the window refused to be created.
bool runCreation(HWND hwnd, CREATESTRUCTW& cs) {
    auto param = reinterpret_cast<LPARAM>(&cs);
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, param)) return false;
    if (cs.hwndParent && (cs.style & WS_CHILD)) {
        Painter::recalcFrame(hwnd);
    } else {
        RECT rect{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
        // The window gets the message, but the rectangle it hands back is not used; a child's
        // frame goes through recalcFrame instead.
        SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    }
    if (SendMessageW(hwnd, WM_CREATE, 0, param) == -1) return false;
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.cx, cs.cy));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(cs.x, cs.y));
    return true;
}

// Marks the whole subtree, so that a handler calling DestroyWindow on a child while its parent
// goes down gets FALSE and no second teardown. The caller holds the lock.
void markDestroying(Window* w) {
    w->destroying = true;
    for (HWND h : w->children) {
        if (Window* c = tree().find(h)) markDestroying(c);
    }
}

// Goes from the top down: a parent hears WM_DESTROY while its children still exist. They are
// listed only after its handler has run, so children it removed or added are seen correctly.
void sendDestroy(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        Lock lock(tree().mutex());
        if (Window* w = tree().find(hwnd)) children = w->children;
    }
    for (HWND c : children) sendDestroy(c);
}

// Goes from the bottom up: children are gone from the tree before their parent gets WM_NCDESTROY.
// Each window is removed only after that message, since the handle must still be found while it is
// handled.
void sendNcDestroyAndRemove(HWND hwnd) {
    std::vector<HWND> children;
    std::shared_ptr<MessageQueue> queue;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) return;
        children = w->children;
        // A shared pointer of our own keeps the queue alive past the removal of the window, as it
        // is needed once more at the end.
        queue = w->queue;
    }
    for (HWND c : children) sendNcDestroyAndRemove(c);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    InputRouter::instance().forget(hwnd);
    queue->forgetWindow(hwnd);
    {
        Lock lock(tree().mutex());
        tree().remove(hwnd);
    }
    queue->answerSendsTo(hwnd);
}

// Runs the teardown in order: owned windows, hiding, capture and focus, hot keys and caret,
// WM_DESTROY, the native window, then WM_NCDESTROY and removal. The input state is released before
// the messages so that it doesn't point at a window that is going away.
BOOL destroyNow(HWND hwnd) {
    bool topLevel;
    std::vector<HWND> owned;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        // A handler may call DestroyWindow again on the same window; the flag turns that second
        // call away.
        if (!w || w->destroying) return FALSE;
        markDestroying(w);
        topLevel = w->parent == nullptr;
        // Owned windows are only collected here and destroyed after the lock is released, because
        // destroying them sends messages and changes the list being walked.
        for (Window* t : tree().topLevels()) {
            if (t->owner == hwnd) owned.push_back(t->handle);
        }
    }
    for (HWND h : owned) DestroyWindow(h);
    // Hiding goes the normal way, so the window gets WM_SHOWWINDOW while it still works.
    if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
    HWND capture = InputRouter::instance().capture();
    if (capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
    HWND focus = InputRouter::instance().focus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) InputRouter::instance().setFocus(nullptr);
    ForgetHotKeys(hwnd);
    ForgetCaret(hwnd);
    sendDestroy(hwnd);
    if (topLevel) WithBackend([&](WindowBackend& b) { b.destroy(hwnd); });
    sendNcDestroyAndRemove(hwnd);
    return TRUE;
}

// The index is an offset in bytes, and a whole LONG_PTR must fit behind it. With 16 extra bytes
// and 8-byte values, 8 is the last valid index and 9 gives null. Call it with the lock held.
LONG_PTR* extraSlot(Window* w, int index) {
    if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) return nullptr;
    return reinterpret_cast<LONG_PTR*>(w->extra.data() + index);
}

bool classMatches(const std::shared_ptr<WindowClass>& c, LPCWSTR className) {
    if (!className) return true;
    // A class name may be an atom packed into the pointer, which must not be read as a string.
    if (IsAtom(className)) return c->atom == reinterpret_cast<ULONG_PTR>(className);
    return EqualsIgnoringCase(c->name, className);
}

bool matchesFind(Window* w, LPCWSTR className, LPCWSTR windowName) {
    return classMatches(w->windowClass, className) && (!windowName || EqualsIgnoringCase(w->text, windowName));
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    if (!wc) return 0;
    Lock lock(tree().mutex());
    return tree().registerClass(*wc);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc) return 0;
    // The older structure has no size field and no small icon, so the size is filled in, the icon
    // stays null, and both forms share one registration path.
    WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,        wc->lpfnWndProc,   wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,         wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExW(&ex);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    Lock lock(tree().mutex());
    return tree().unregisterClass(className);
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, LPWNDCLASSEXW out) {
    Lock lock(tree().mutex());
    auto c = tree().findClass(className);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *out = WNDCLASSEXW{sizeof(WNDCLASSEXW), c->style,      c->proc, c->classExtra, c->windowExtra, c->instance, c->icon,
                       c->cursor,           c->background, nullptr, className,     c->smallIcon};
    // The atom serves as the success value, being nonzero for a registered class.
    return c->atom;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int count) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !buffer || count <= 0) return 0;
    // One place is kept for the terminator: "Button" with room for 4 yields "But" and returns 3.
    int n = std::min<int>(count - 1, static_cast<int>(w->windowClass->name.size()));
    std::wmemcpy(buffer, w->windowClass->name.data(), n);
    buffer[n] = 0;
    return n;
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) return 0;
    switch (index) {
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(w->windowClass->cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(w->windowClass->background);
    case GCL_STYLE: return w->windowClass->style;
    default: return 0;
    }
}

// The class record is shared by its windows, so a new cursor, brush or style reaches the others of
// that class too. An index not listed changes nothing and returns 0.
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) return 0;
    ULONG_PTR old = GetClassLongPtrW(hwnd, index);
    switch (index) {
    case GCLP_HCURSOR: w->windowClass->cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: w->windowClass->background = reinterpret_cast<HBRUSH>(value); break;
    case GCL_STYLE: w->windowClass->style = static_cast<UINT>(value); break;
    default: return 0;
    }
    return old;
}

// Builds the record under the lock, then leaves the lock for the native window and the messages.
// The handle is already in the tree when the first message arrives, so handlers can use it. Null
// is returned for an unknown class, a child without a valid parent, or a window that refused or
// did not survive its creation.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    auto w = std::make_unique<Window>();
    bool topLevel;
    HWND hwnd;
    {
        Lock lock(tree().mutex());
        w->windowClass = className ? tree().findClass(className) : nullptr;
        if (!w->windowClass) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        Window* parentWindow = parent ? tree().find(parent) : nullptr;
        if ((style & WS_CHILD) && !parentWindow) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        topLevel = (style & WS_CHILD) == 0;
        if (topLevel) {
            // A child given as parent is replaced by its top-level window, so the owner stored
            // here is itself top-level.
            w->owner = parentWindow ? tree().top(parentWindow)->handle : nullptr;
        } else {
            w->parent = parent;
            // For a child the menu argument carries the control id, which GetDlgItem later
            // searches for.
            w->id = reinterpret_cast<LONG_PTR>(menu);
        }
        // Copied from the class, so that replacing the procedure through GWLP_WNDPROC affects this
        // window alone.
        w->proc = w->windowClass->proc;
        w->style = style & ~WS_VISIBLE;  // shown once created, as the platform does
        w->exStyle = exStyle;
        w->rect = initialRect(style, x, y, width, height);
        w->instance = instance;
        w->extra.assign(w->windowClass->windowExtra, 0);
        // A window belongs to the thread that creates it and uses that thread's queue from here
        // on.
        w->queue = MessageQueue::current();
        w->threadId = w->queue->threadId();
        if (topLevel) {
            // A width or height of 0 is allowed for the window, but the surface gets at least one
            // pixel each way.
            w->surface = Painter::newSurface(std::max<LONG>(1, w->width()), std::max<LONG>(1, w->height()));
        }
        hwnd = tree().add(std::move(w));
    }
    CREATESTRUCTW cs{param,      instance,  menu,   parent, 0, 0, 0, 0, static_cast<LONG>(style),
                     windowName, className, exStyle};
    {
        Lock lock(tree().mutex());
        // The record was moved into the tree, so it is looked up by handle. The values come from
        // it and not from the arguments, which may still hold CW_USEDEFAULT.
        const RECT& r = tree().find(hwnd)->rect;  // parent's client coordinates, or the screen's
        cs.x = r.left;
        cs.y = r.top;
        cs.cx = r.right - r.left;
        cs.cy = r.bottom - r.top;
    }
    if (topLevel) {
        // Comes before the native window is made, so that it is created at the permitted size
        // straight away.
        applyMinMax(hwnd, cs);
        RECT rect{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
        WithBackend([&](WindowBackend& b) {
            b.create(TopLevelInfo{hwnd, style & ~WS_VISIBLE, exStyle, rect, windowName ? windowName : L"",
                                  GetWindow(hwnd, GW_OWNER)});
        });
        WindowLink::instance().start();
    }
    if (!runCreation(hwnd, cs)) {
        // The refused window is in the tree and may have a native window, so it goes through the
        // normal teardown.
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Creation handlers may have destroyed the window, and showing it runs more of them, hence
    // this check and the one on return.
    if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    if (!WindowTree::isLocal(hwnd)) return FALSE;
    return static_cast<BOOL>(tree().onOwner(hwnd, [hwnd] { return static_cast<LRESULT>(destroyNow(hwnd)); }));
}

BOOL IsWindow(HWND hwnd) {
    if (!hwnd) return FALSE;
    if (!WindowTree::isLocalProcessHandle(hwnd)) return WindowLink::instance().exists(hwnd);
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w != nullptr;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // Gives the parent of a child and the owner of a top-level window, as GetParent does.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE:
        // The minimized and maximized states live in flags of their own and are added to the style
        // only when it is read.
        return static_cast<LONG>(w->style | (w->minimized ? WS_MINIMIZE : 0) | (w->maximized ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default:
        // Other indexes are taken as offsets into the window's extra bytes.
        if (LONG_PTR* slot = extraSlot(w, index)) return *slot;
        SetLastError(1413);  // ERROR_INVALID_INDEX
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    LONG_PTR old;
    bool styleChanged = false;
    bool topmostChanged = false;
    DWORD style;
    DWORD exStyle;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Read before the change, through the getter; the recursive mutex lets it lock again.
        old = GetWindowLongPtrW(hwnd, index);
        switch (index) {
        case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
        case GWLP_HWNDPARENT:
            // Changes the owner of a top-level window only. A child's parent stays as it is here,
            // because the parents' child lists would have to change with it, which SetParent does.
            if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
            break;
        case GWLP_ID: w->id = value; break;
        case GWL_STYLE:
            // These two bits are dropped, or a style that was read and written back would keep a
            // state the flags no longer hold.
            w->style = static_cast<DWORD>(value) & ~(WS_MINIMIZE | WS_MAXIMIZE);
            styleChanged = !w->parent;
            break;
        case GWL_EXSTYLE:
            // The exclusive or leaves the bits that differ, so setting topmost on a window that
            // already has it reports no change.
            topmostChanged = ((w->exStyle ^ static_cast<DWORD>(value)) & WS_EX_TOPMOST) != 0;
            w->exStyle = static_cast<DWORD>(value);
            styleChanged = !w->parent;
            break;
        case GWLP_USERDATA: w->userData = value; break;
        default:
            if (LONG_PTR* slot = extraSlot(w, index)) {
                *slot = value;
                break;
            }
            SetLastError(1413);
            return 0;
        }
        style = w->style;
        exStyle = w->exStyle;
    }
    if (styleChanged) {
        // Only top-level windows are known to the back end, so a child's style change ends in the
        // record. The styles were copied out because the lock is already released here.
        WithBackend([&](WindowBackend& b) {
            b.setStyle(hwnd, style, exStyle);
            if (topmostChanged) b.setTopmost(hwnd, (exStyle & WS_EX_TOPMOST) != 0);
        });
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int count) {
    if (!buffer || count <= 0) return 0;
    // The buffer holds an empty string from the start, so a window that doesn't answer the message
    // leaves valid text behind.
    buffer[0] = 0;
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) { return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    if (!WindowTree::isLocalProcessHandle(hwnd)) {
        // A foreign handle carries its process id in the upper 32 bits: 0x0000123400000001 belongs
        // to process 0x1234. Its thread is not known here, so 0 is returned.
        if (processId) *processId = static_cast<DWORD>(reinterpret_cast<uint64_t>(hwnd) >> 32);
        return 0;
    }
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return w->threadId;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !name) return FALSE;
    // An existing value under the same name is replaced, and the old handle is not returned.
    w->props[name] = data;
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end()) return nullptr;
    // Taken out before the entry is erased; what the handle refers to stays the caller's business.
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}

HWND GetParent(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) return nullptr;
    return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND child, HWND newParent) {
    HWND old;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(child);
        Window* p = tree().find(newParent);
        if (!w || !w->parent || !p) return nullptr;  // only children move between parents here
        // Climbs from the new parent upwards. Meeting the child itself on the way would close a
        // ring, and walks such as IsChild would then never end.
        for (Window* a = p; a; a = a->parent ? tree().find(a->parent) : nullptr) {
            if (a == w) return nullptr;
        }
        old = w->parent;
        if (Window* op = tree().find(old)) {
            op->children.erase(std::remove(op->children.begin(), op->children.end(), child), op->children.end());
            // The old parent repaints the area the child covered. The child's rectangle keeps its
            // numbers and from now on counts from the new parent.
            Painter::invalidateRect(op, &w->rect, true);
        }
        w->parent = newParent;
        // The front of the list is the top, so the child arrives above its new siblings.
        p->children.insert(p->children.begin(), child);
        Painter::invalidateRect(w, nullptr, true);
    }
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return tree().top(w)->handle;
    case GA_ROOTOWNER: {
        Window* t = tree().top(w);
        while (t->owner && tree().find(t->owner)) t = tree().find(t->owner);
        return t->handle;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_OWNER) return w->parent ? nullptr : w->owner;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    Window* p = w->parent ? tree().find(w->parent) : nullptr;
    // Sibling commands work only within a parent's child list, so a top-level window gets null for
    // them.
    if (!p) return nullptr;
    const auto& s = p->children;
    auto it = std::find(s.begin(), s.end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return s.front();
    case GW_HWNDLAST: return s.back();
    case GW_HWNDNEXT: return it + 1 < s.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != s.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    Lock lock(tree().mutex());
    Window* w = tree().find(dialog);
    if (!w) return nullptr;
    // Searches direct children only, from the front; when ids repeat, the topmost child is found.
    for (HWND h : w->children) {
        if (Window* c = tree().find(h); c && c->id == id) return h;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    return w && w->parent ? static_cast<int>(w->id) : 0;
}

// Looks for parent anywhere above the window. A window is not its own child, and owners don't
// count.
BOOL IsChild(HWND parent, HWND hwnd) {
    Lock lock(tree().mutex());
    Window* w = tree().find(hwnd);
    while (w && w->parent) {
        if (w->parent == parent) return TRUE;
        w = tree().find(w->parent);
    }
    return FALSE;
}

HWND GetDesktopWindow() { return nullptr; }

// Collects the handles of the whole subtree under the lock and calls proc after releasing it, so
// the callback may create or destroy windows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> all;
    {
        Lock lock(tree().mutex());
        Window* w = tree().find(parent);
        if (!w || !proc) return FALSE;
        std::vector<Window*> stack{w};
        while (!stack.empty()) {
            Window* cur = stack.back();
            stack.pop_back();
            // Children are pushed in reverse so that the front one is popped first. With children
            // A and B, where A holds A1, the order is A, A1, B.
            for (auto it = cur->children.rbegin(); it != cur->children.rend(); ++it) {
                if (Window* c = tree().find(*it)) stack.push_back(c);
            }
            if (cur != w) all.push_back(cur->handle);
        }
    }
    for (HWND h : all) {
        // An earlier callback may have destroyed windows on the list, and these are passed over. A
        // zero from proc ends the walk, yet the function still returns TRUE.
        if (IsWindow(h) && !proc(h, lParam)) break;
    }
    return TRUE;
}

// Searches one level: the direct children of parent, or the top-level windows when it is null. A
// null class or window name matches anything.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    Lock lock(tree().mutex());
    std::vector<HWND> candidates;
    if (parent) {
        Window* p = tree().find(parent);
        if (!p) return nullptr;
        candidates = p->children;
    } else {
        for (Window* t : tree().topLevels()) candidates.push_back(t->handle);
    }
    auto it = candidates.begin();
    if (childAfter) {
        it = std::find(candidates.begin(), candidates.end(), childAfter);
        // childAfter must be on the level being searched; otherwise there is no place to continue
        // from. The search goes on with the window behind it, so passing in the last result steps
        // through the matches.
        if (it == candidates.end()) return nullptr;
        ++it;
    }
    for (; it != candidates.end(); ++it) {
        Window* w = tree().find(*it);
        if (w && !w->destroying && matchesFind(w, className, windowName)) return *it;
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    // Windows of this process come first; others are asked for through WindowLink only when none
    // matches.
    if (HWND local = FindWindowExW(nullptr, nullptr, className, windowName)) return local;
    return WindowLink::instance().find(className, windowName);
}

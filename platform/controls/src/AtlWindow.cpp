// The window-implementation layer. Every implemented window runs CWindowImplCore::WindowProc;
// the implementations on one window form a chain kept in a window property, the latest first.
// An implementation passing a message on to a previous procedure that is again WindowProc marks
// which layer comes next, so each layer sees each message once.

#include "platform/Win32AtlWindow.h"

#include <algorithm>
#include <mutex>
#include <vector>

// The CW_USEDEFAULT in `left` is what create() tests; it then passes CW_USEDEFAULT as width and
// height too, since a difference taken from this rectangle would be no real size.
RECT CWindow::rcDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

constexpr const wchar_t* kChainProperty = L"kq.atl.chain";
constexpr const wchar_t* kDialogProperty = L"kq.atl.dialog";

// The chain is allocated by the first addLayer() and deleted by removeLayer() when the last layer
// leaves, so while the property exists `layers` is not empty and back() may be called. It holds
// plain pointers and does not own the layers.
struct Chain {
    std::vector<CWindowImplCore*> layers;  // the first subclasser first
};

Chain* chainOf(HWND hwnd) { return static_cast<Chain*>(GetPropW(hwnd, kChainProperty)); }

// The object being created on this thread, bound at the first message of its window.
thread_local CWindowImplCore* t_creating = nullptr;
// Set around CreateDialogParamW and DialogBoxParamW; DialogProc takes it at the first message of a
// window that has no dialog property yet.
thread_local CDialogImplCore* t_creatingDialog = nullptr;
// The layer that WindowProc runs next for a window, set while a layer passes a message on.
thread_local HWND t_nextWindow = nullptr;
// Index into Chain::layers, meaningful only while t_nextWindow names the same window.
thread_local size_t t_nextLayer = 0;

void addLayer(HWND hwnd, CWindowImplCore* layer) {
    Chain* chain = chainOf(hwnd);
    if (!chain) {
        chain = new Chain();
        SetPropW(hwnd, kChainProperty, chain);
    }
    chain->layers.push_back(layer);
}

// Takes a layer out; the layer above it now passes messages to what this one passed them to.
void removeLayer(HWND hwnd, CWindowImplCore* layer) {
    Chain* chain = chainOf(hwnd);
    if (!chain) return;
    auto& layers = chain->layers;
    auto it = std::find(layers.begin(), layers.end(), layer);
    if (it == layers.end()) return;
    // With layers A, B, C, taking out B gives C the procedure B passed on to. Taking out A gives B
    // the procedure from before the chain, so B no longer looks for a layer beneath itself.
    if (it + 1 != layers.end()) (*(it + 1))->m_pfnSuperWindowProc = layer->m_pfnSuperWindowProc;
    layers.erase(it);
    if (layers.empty()) {
        RemovePropW(hwnd, kChainProperty);
        delete chain;
    }
}

// A class already known under this name is used as it stands. Otherwise it is registered with
// WindowProc as its procedure, so that the very first message of a new window can bind the object
// waiting in t_creating.
void registerImplClass(LPCWSTR name) {
    WNDCLASSEXW existing{};
    if (GetClassInfoExW(nullptr, name, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CWindowImplCore::WindowProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
}

}  // namespace

struct ImplDispatch {
    // Offers the message to the layer's own handlers and passes it to the previous procedure when
    // they decline. `current` lives on this stack frame, so m_pCurrentMsg is valid only during the
    // call.
    static LRESULT run(CWindowImplCore* layer, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        MSG current{hwnd, msg, wParam, lParam, 0, {}};
        const MSG* saved = layer->m_pCurrentMsg;
        layer->m_pCurrentMsg = &current;
        LRESULT result = 0;
        if (!layer->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0)) {
            result = layer->callSuper(msg, wParam, lParam);
        }
        // A handler may send further messages to the same layer; putting back the saved pointer
        // lets the outer handler see its own message again.
        layer->m_pCurrentMsg = saved;
        if (msg == WM_NCDESTROY) {
            removeLayer(hwnd, layer);
            layer->setHandle(nullptr);
            // This comes last because an override may delete the object here. The layer is already
            // out of the chain and its handle cleared, and only the local `result` is used
            // afterwards.
            layer->OnFinalMessage(hwnd);
        }
        return result;
    }
};

HWND CWindow::Create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name, DWORD style, DWORD exStyle,
                     UINT id, LPVOID param) {
    m_hWnd = ::CreateWindowExW(exStyle, className, name, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                               nullptr, param);
    return m_hWnd;
}

BOOL CWindow::DestroyWindow() {
    // On failure the window still exists, so the handle is kept.
    if (!::DestroyWindow(m_hWnd)) return FALSE;
    m_hWnd = nullptr;
    return TRUE;
}

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return modifyLong(GWL_STYLE, remove, add, flags); }

BOOL CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) { return modifyLong(GWL_EXSTYLE, remove, add, flags); }

// Bits named in both masks end up set, because `add` is applied last: style 5 with remove 1 and
// add 2 gives (5 & ~1) | 2 = 6. FALSE means that nothing would change, and then neither the style
// is written nor the window touched.
BOOL CWindow::modifyLong(int index, DWORD remove, DWORD add, UINT flags) {
    auto style = static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, index));
    DWORD next = (style & ~remove) | add;
    if (next == style) return FALSE;
    ::SetWindowLongPtrW(m_hWnd, index, static_cast<LONG_PTR>(next));
    // Size, position, z-order and activation are left alone, so the call serves just to apply the
    // caller's SWP_ flags, such as SWP_FRAMECHANGED after a border change.
    if (flags) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

// A RECT is laid out as two POINTs, so its corners are mapped in one call with a count of 2.
BOOL CWindow::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(rect), 2);
    return TRUE;
}

BOOL CWindow::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(rect), 2);
    return TRUE;
}

std::wstring CWindow::GetWindowText() const {
    // One character more than the length, because the size given to GetWindowTextW includes the
    // terminator; the string is then cut to the number of characters copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLength()) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

CWindowImplCore::~CWindowImplCore() {
    // A window that outlives its object goes on with the procedure it had before.
    HWND hwnd = m_bound;
    if (!hwnd || !::IsWindow(hwnd)) return;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == WindowProc) {
        Chain* chain = chainOf(hwnd);
        // The window's procedure is put back only when this layer is the latest. A layer further
        // down is merely unlinked by removeLayer(), and the ones above it go on running.
        if (chain && chain->layers.back() == this) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
        }
    }
    removeLayer(hwnd, this);
}

// Picks the layer that gets the message: the latest one by default, or the one callSuper() marked.
// A window without a chain binds the object being created on this thread, and failing that gets
// default handling.
LRESULT CALLBACK CWindowImplCore::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Chain* chain = chainOf(hwnd);
    if (!chain && t_creating) {
        CWindowImplCore* layer = t_creating;
        // Cleared before the layer runs, so that a window created inside one of its handlers is
        // not bound to the same object.
        t_creating = nullptr;
        layer->setHandle(hwnd);
        addLayer(hwnd, layer);
        chain = chainOf(hwnd);
    }
    if (!chain) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    size_t index = chain->layers.size() - 1;
    if (t_nextWindow == hwnd) {
        // The index is limited to the last layer in case the chain has become shorter. The mark is
        // then used up at once, so a message sent from within the handler starts at the latest
        // layer again.
        index = std::min(t_nextLayer, index);
        t_nextWindow = nullptr;
    }
    return ImplDispatch::run(chain->layers[index], hwnd, msg, wParam, lParam);
}

BOOL CWindowImplCore::subclass(HWND hwnd) {
    if (handle() || !::IsWindow(hwnd)) return FALSE;
    setHandle(hwnd);
    // The layer joins the chain before the procedure is swapped, so WindowProc finds it from the
    // first message on. If the window already ran WindowProc, that is what comes back as the
    // previous procedure, and callSuper() walks the chain instead.
    addLayer(hwnd, this);
    m_pfnSuperWindowProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    return TRUE;
}

// Succeeds only for the latest layer, and only while WindowProc is still the window's procedure;
// otherwise it returns null and changes nothing.
HWND CWindowImplCore::unsubclass() {
    HWND hwnd = handle();
    Chain* chain = hwnd ? chainOf(hwnd) : nullptr;
    if (!chain || chain->layers.back() != this ||
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != WindowProc) {
        return nullptr;
    }
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuperWindowProc));
    removeLayer(hwnd, this);
    m_pfnSuperWindowProc = ::DefWindowProcW;
    setHandle(nullptr);
    return hwnd;
}

HWND CWindowImplCore::create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name, DWORD style, DWORD exStyle,
                             UINT id, LPVOID param) {
    if (handle()) return nullptr;
    registerImplClass(className);
    // Both this and t_creating must be set before CreateWindowExW, which sends the window's first
    // messages before it returns.
    m_pfnSuperWindowProc = ::DefWindowProcW;
    t_creating = this;
    int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    HWND hwnd = ::CreateWindowExW(exStyle, className, name, style, rect.left, rect.top, width, height, parent,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, param);
    // Drops the pointer if creation failed before any message took it, so that a later window
    // cannot bind to this object.
    t_creating = nullptr;
    return hwnd;
}

LRESULT CWindowImplCore::callSuper(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = handle();
    // The handle may have been cleared while a message is still being handled; the current message
    // still names the window.
    if (!hwnd && m_pCurrentMsg) hwnd = m_pCurrentMsg->hwnd;
    // Calling WindowProc plainly would start at the latest layer again and recurse without end. So
    // the layer below is marked: in a chain of three, layer 2 marks 1, and layer 1 marks 0. The
    // bottom layer has nothing beneath it and goes to DefWindowProcW.
    if (m_pfnSuperWindowProc == WindowProc) {
        Chain* chain = chainOf(hwnd);
        if (!chain) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
        auto at = std::find(chain->layers.begin(), chain->layers.end(), this);
        if (at == chain->layers.begin() || at == chain->layers.end())
            return ::DefWindowProcW(hwnd, msg, wParam, lParam);
        t_nextWindow = hwnd;
        t_nextLayer = static_cast<size_t>(at - chain->layers.begin()) - 1;
    }
    LRESULT result = ::CallWindowProcW(m_pfnSuperWindowProc, hwnd, msg, wParam, lParam);
    // Removes a mark that was not used up, which would otherwise make a later message skip layers.
    if (t_nextWindow == hwnd) t_nextWindow = nullptr;
    return result;
}

CDialogImplCore::~CDialogImplCore() {
    HWND hwnd = m_bound;
    // Without this a dialog that outlives its object would find a dangling pointer in DialogProc.
    // The comparison leaves another object's property alone.
    if (hwnd && GetPropW(hwnd, kDialogProperty) == this) RemovePropW(hwnd, kDialogProperty);
}

// The first message of the new dialog binds the waiting object and stores it in a property, where
// later messages find it. Messages with no object are reported as not handled.
INT_PTR CALLBACK CDialogImplCore::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<CDialogImplCore*>(GetPropW(hwnd, kDialogProperty));
    if (!dialog && t_creatingDialog) {
        dialog = t_creatingDialog;
        t_creatingDialog = nullptr;
        dialog->setHandle(hwnd);
        SetPropW(hwnd, kDialogProperty, dialog);
    }
    if (!dialog) return FALSE;
    LRESULT result = 0;
    BOOL handled = dialog->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0);
    // The dialog's own procedure keeps WM_NCDESTROY: WM_DESTROY is the object's last message.
    if (msg == WM_DESTROY) {
        // The property and handle go before OnFinalMessage(), in which an override may delete the
        // object; afterwards only the local `handled` is read.
        RemovePropW(hwnd, kDialogProperty);
        dialog->setHandle(nullptr);
        dialog->OnFinalMessage(hwnd);
        return handled;
    }
    // WM_INITDIALOG answers whether the dialog should set the focus itself.
    if (msg == WM_INITDIALOG) return handled ? result : TRUE;
    return handled;
}

HWND CDialogImplCore::create(int templateId, HWND parent, LPARAM param) {
    if (handle()) return nullptr;
    t_creatingDialog = this;
    HWND hwnd = ::CreateDialogParamW(nullptr, MAKEINTRESOURCEW(templateId), parent, DialogProc, param);
    t_creatingDialog = nullptr;
    return hwnd;
}

// Returns when the dialog has ended. An object that already has a window gets -1, the value
// DialogBoxParamW also uses for failure.
INT_PTR CDialogImplCore::doModal(int templateId, HWND parent, LPARAM param) {
    if (handle()) return -1;
    t_creatingDialog = this;
    INT_PTR result = ::DialogBoxParamW(nullptr, MAKEINTRESOURCEW(templateId), parent, DialogProc, param);
    t_creatingDialog = nullptr;
    return result;
}

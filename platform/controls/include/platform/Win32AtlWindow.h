#pragma once
// The window-implementation layer that programs build their windows on, in the shape of the
// ATL/WTL classes they were written against:
//   CWindow      a window handle with the window calls as members;
//   CWindowImpl  a C++ object behind a window, which it creates (a class of this layer) or
//                subclasses (the previous procedure kept: DefWindowProc passes messages to it);
//   CDialogImpl  a dialog from a registered template (Win32Dialog.h), modeless or modal;
// and a message map (BEGIN_MSG_MAP ... END_MSG_MAP) whose handlers end a message or, by clearing
// bHandled, let the map go on and finally pass it to the previous procedure.
//
// Several implementations may subclass one window; the last one sees each message first. A class
// derived from an implementation runs its own handlers after the base's by chaining the base's
// map first (CHAIN_MSG_MAP): the base passes on what it does not keep.

#include <string>

#include "platform/Win32Dialog.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowCairo.h"

class CWindow {
public:
    HWND m_hWnd = nullptr;
    static RECT rcDefault;  // CW_USEDEFAULT position and size

    CWindow(HWND hwnd = nullptr) : m_hWnd(hwnd) {}
    CWindow& operator=(HWND hwnd) {
        m_hWnd = hwnd;
        return *this;
    }
    operator HWND() const { return m_hWnd; }
    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    HWND Detach() {
        HWND hwnd = m_hWnd;
        m_hWnd = nullptr;
        return hwnd;
    }

    HWND Create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name = nullptr, DWORD style = 0,
                DWORD exStyle = 0, UINT id = 0, LPVOID param = nullptr);
    BOOL DestroyWindow();
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendMessageW(m_hWnd, msg, wParam, lParam);
    }
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::PostMessageW(m_hWnd, msg, wParam, lParam);
    }

    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }
    // Removes, then adds style bits; with `flags` the frame change is applied by SetWindowPos.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    BOOL GetClientRect(LPRECT rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL GetWindowRect(LPRECT rect) const { return ::GetWindowRect(m_hWnd, rect); }
    BOOL ClientToScreen(LPPOINT point) const { return ::ClientToScreen(m_hWnd, point); }
    BOOL ClientToScreen(LPRECT rect) const;
    BOOL ScreenToClient(LPPOINT point) const { return ::ScreenToClient(m_hWnd, point); }
    BOOL ScreenToClient(LPRECT rect) const;
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
        return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    BOOL MoveWindow(const RECT* rect, BOOL repaint = TRUE) {
        return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
    }
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
        return ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags);
    }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }

    BOOL Invalidate(BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL InvalidateRect(const RECT* rect, BOOL erase = TRUE) { return ::InvalidateRect(m_hWnd, rect, erase); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw); }
    HDC GetDC() { return ::GetDC(m_hWnd); }
    HDC GetWindowDC() { return ::GetWindowDC(m_hWnd); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }

    HWND GetParent() const { return ::GetParent(m_hWnd); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(m_hWnd, text); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    std::wstring GetWindowText() const;
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }
    void SetFont(HFONT font, BOOL redraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }

private:
    BOOL modifyLong(int index, DWORD remove, DWORD add, UINT flags);
};

// Styles a window class of the layer is created with when Create is given none.
template <DWORD Style = 0, DWORD ExStyle = 0>
struct CWinTraits {
    static DWORD GetWndStyle(DWORD style) { return style == 0 ? Style : style; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle == 0 ? ExStyle : exStyle; }
};
typedef CWinTraits<WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0> CControlWinTraits;
typedef CWinTraits<WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_APPWINDOW> CFrameWinTraits;

class CMessageMap {
public:
    virtual ~CMessageMap() = default;
    // TRUE when the map kept the message (its answer in `result`).
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId = 0) = 0;
};

// What every window implementation shares, whatever its handle wrapper.
class CWindowImplCore : public CMessageMap {
public:
    ~CWindowImplCore() override;
    // The procedure the layer gives every implemented window.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    virtual WNDPROC GetWindowProc() { return WindowProc; }
    // Called after the window's last message (WM_NCDESTROY); the object may delete itself here.
    virtual void OnFinalMessage(HWND) {}

    WNDPROC m_pfnSuperWindowProc = ::DefWindowProcW;
    const MSG* m_pCurrentMsg = nullptr;

protected:
    virtual HWND& handle() = 0;
    void setHandle(HWND hwnd) {
        handle() = hwnd;
        m_bound = hwnd;
    }
    BOOL subclass(HWND hwnd);
    HWND unsubclass();
    HWND create(LPCWSTR className, HWND parent, const RECT& rect, LPCWSTR name, DWORD style, DWORD exStyle, UINT id,
                LPVOID param);
    LRESULT callSuper(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    friend struct ImplDispatch;
    HWND m_bound = nullptr;  // the handle, for the destructor
};

template <class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImplBaseT : public TBase, public CWindowImplCore {
public:
    BOOL SubclassWindow(HWND hwnd) { return subclass(hwnd); }
    // Gives the window its previous procedure back; null when another procedure came after ours.
    HWND UnsubclassWindow() { return unsubclass(); }
    LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) { return callSuper(msg, wParam, lParam); }
    LRESULT DefWindowProc() {
        const MSG* m = m_pCurrentMsg;
        return m ? callSuper(m->message, m->wParam, m->lParam) : 0;
    }
    static DWORD GetWndStyle(DWORD style) { return TWinTraits::GetWndStyle(style); }
    static DWORD GetWndExStyle(DWORD exStyle) { return TWinTraits::GetWndExStyle(exStyle); }

protected:
    HWND& handle() override { return this->m_hWnd; }
};

// A window class name of the layer for T (DECLARE_WND_CLASS in T names its own).
#define DECLARE_WND_CLASS(name) \
    static LPCWSTR GetWndClassName() { return name; }

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CWindowImpl : public CWindowImplBaseT<TBase, TWinTraits> {
public:
    DECLARE_WND_CLASS(L"KQWindowImpl")

    HWND Create(HWND parent, const RECT& rect = CWindow::rcDefault, LPCWSTR name = nullptr, DWORD style = 0,
                DWORD exStyle = 0, UINT id = 0, LPVOID param = nullptr) {
        return this->create(T::GetWndClassName(), parent, rect, name, TWinTraits::GetWndStyle(style),
                            TWinTraits::GetWndExStyle(exStyle), id, param);
    }
};

// Dialogs: T names its template with `enum { IDD = <registered id> };`.
class CDialogImplCore : public CMessageMap {
public:
    ~CDialogImplCore() override;
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // Called after WM_DESTROY, the last message a dialog procedure gets.
    virtual void OnFinalMessage(HWND) {}

protected:
    virtual HWND& handle() = 0;
    void setHandle(HWND hwnd) {
        handle() = hwnd;
        m_bound = hwnd;
    }
    HWND create(int templateId, HWND parent, LPARAM param);
    INT_PTR doModal(int templateId, HWND parent, LPARAM param);

private:
    HWND m_bound = nullptr;
};

template <class T, class TBase = CWindow>
class CDialogImpl : public TBase, public CDialogImplCore {
public:
    HWND Create(HWND parent, LPARAM param = 0) { return create(T::IDD, parent, param); }
    INT_PTR DoModal(HWND parent = ::GetActiveWindow(), LPARAM param = 0) { return doModal(T::IDD, parent, param); }
    BOOL EndDialog(INT_PTR result) { return ::EndDialog(this->m_hWnd, result); }

protected:
    HWND& handle() override { return this->m_hWnd; }
};

// Messages a parent reflects back to the control that sent them (OCM_ = message + OCM__BASE).
#define OCM__BASE (WM_USER + 0x1C00)
#define OCM_COMMAND (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLOREDIT (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORSTATIC (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_CTLCOLORBTN (OCM__BASE + WM_CTLCOLORBTN)

// The message map. A handler is LRESULT Handler(UINT msg, WPARAM, LPARAM, BOOL& bHandled);
// bHandled comes TRUE, and a handler that clears it lets the message go on.
#define BEGIN_MSG_MAP(theClass)                                                                     \
public:                                                                                             \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lResult, \
                              DWORD dwMsgMapID = 0) override {                                      \
        BOOL bHandled = TRUE;                                                                       \
        (void)hWnd;                                                                                 \
        (void)bHandled;                                                                             \
        if (dwMsgMapID == 0) {
#define MESSAGE_HANDLER(msg, func)                      \
    if (uMsg == (msg)) {                                \
        bHandled = TRUE;                                \
        lResult = func(uMsg, wParam, lParam, bHandled); \
        if (bHandled) return TRUE;                      \
    }
#define MESSAGE_RANGE_HANDLER(first, last, func)        \
    if (uMsg >= (first) && uMsg <= (last)) {            \
        bHandled = TRUE;                                \
        lResult = func(uMsg, wParam, lParam, bHandled); \
        if (bHandled) return TRUE;                      \
    }
#define CHAIN_MSG_MAP(theChainClass) \
    if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult)) return TRUE;
// Reflected messages that no handler kept: answered as the parent's default would have.
#define DEFAULT_REFLECTION_HANDLER()                                        \
    if (uMsg >= OCM__BASE && uMsg <= OCM__BASE + WM_USER) {                 \
        lResult = ::DefWindowProcW(hWnd, uMsg - OCM__BASE, wParam, lParam); \
        return TRUE;                                                        \
    }
#define END_MSG_MAP() \
    }                 \
    return FALSE;     \
    }

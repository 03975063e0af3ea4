/*
 * Turns member calls into SendMessage calls on the handle that TBase holds, so the control itself
 * keeps the state and a wrapper adds no field of its own.
 */
#pragma once
// Wrappers of the standard controls over a window-handle class, in the shape of WTL's:
// CButtonT, CEditT and CStaticT add the controls' own calls to TBase (CWindow by default).

#include "platform/Win32AtlWindow.h"
#include "platform/Win32Controls.h"

template <class TBase>
class CButtonT : public TBase {
public:
    CButtonT(HWND hwnd = nullptr) : TBase(hwnd) {}
    // CWindowImpl declares its own GetWndClassName, which hides this one when a wrapper is its
    // TBase.
    static LPCWSTR GetWndClassName() { return WC_BUTTONW; }
    int GetCheck() const { return static_cast<int>(this->SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { this->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // Check state and flags come combined: a checked button that is held down gives BST_CHECKED |
    // BST_PUSHED = 5, so mask before comparing.
    UINT GetState() const { return static_cast<UINT>(this->SendMessage(BM_GETSTATE)); }
    void Click() { this->SendMessage(BM_CLICK); }
};
typedef CButtonT<CWindow> CButton;

template <class TBase>
class CEditT : public TBase {
public:
    CEditT(HWND hwnd = nullptr) : TBase(hwnd) {}
    static LPCWSTR GetWndClassName() { return WC_EDITW; }
    void GetRect(LPRECT rect) const { this->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void SetRect(const RECT* rect) { this->SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
    void SetRectNP(const RECT* rect) { this->SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(rect)); }
    // The positions come back through pointers because the message's return value has only 16 bits
    // for each.
    void GetSel(int& start, int& end) const {
        DWORD s = 0, e = 0;
        this->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s);
        end = static_cast<int>(e);
    }
    // The end is exclusive: (2, 5) selects characters 2 to 4, and (0, -1) selects everything.
    void SetSel(int start, int end) { this->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
    // TRUE lets the user undo the replacement.
    void ReplaceSel(LPCWSTR text) { this->SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); }
    wchar_t GetPasswordChar() const { return static_cast<wchar_t>(this->SendMessage(EM_GETPASSWORDCHAR)); }
    void SetPasswordChar(wchar_t c) { this->SendMessage(EM_SETPASSWORDCHAR, static_cast<WPARAM>(c)); }
    void SetLimitText(UINT limit) { this->SendMessage(EM_LIMITTEXT, limit); }
    void SetReadOnly(BOOL readOnly = TRUE) { this->SendMessage(EM_SETREADONLY, readOnly); }
};
typedef CEditT<CWindow> CEdit;

// Adds only the class name; text and font go through TBase.
template <class TBase>
class CStaticT : public TBase {
public:
    CStaticT(HWND hwnd = nullptr) : TBase(hwnd) {}
    static LPCWSTR GetWndClassName() { return WC_STATICW; }
};
typedef CStaticT<CWindow> CStatic;

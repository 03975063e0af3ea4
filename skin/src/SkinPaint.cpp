/*
 * Helpers for the skinned controls: borrowing and returning pictures, drawing captions, cursors,
 * tooltips and mouse tracking. A picture slot holds either null or one counted reference, and the
 * Take and GiveBack functions keep it so.
 */
#include "skin/SkinPaint.h"

#include "platform/Win32Controls.h"

namespace skin {

void CopyParentBackground(HWND hwnd, HDC parentDc, HDC dc) {
    if (!parentDc) return;
    RECT r;
    GetWindowRect(hwnd, &r);
    // Turns both corners from screen into parent client coordinates. A child at (40, 60) copies
    // from (40, 60) in the parent's DC.
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<LPPOINT>(&r), 2);
    BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, parentDc, r.left, r.top, SRCCOPY);
}

void GiveBack(CImageEx*& slot) {
    if (SkinManager* manager = SkinManager::GetInstance()) manager->ReleaseImage(slot);
    slot = nullptr;
}

namespace {
bool Settle(CImageEx*& slot, CImageEx* image) {
    slot = image;
    // Clears earlier margins, so a caller that wants some must set them after taking the picture,
    // as SkinScrollBar::SetImageFile does.
    if (image) image->SetNineGrid(nullptr);
    return image != nullptr;
}
}  // namespace

bool TakeImageFile(CImageEx*& slot, LPCWSTR file) {
    // The old picture goes back first, so a failed load leaves the slot null.
    GiveBack(slot);
    SkinManager* manager = SkinManager::GetInstance();
    return manager && file && *file && Settle(slot, manager->GetImage(file));
}

bool TakeImageRes(CImageEx*& slot, UINT id, LPCWSTR type) {
    GiveBack(slot);
    SkinManager* manager = SkinManager::GetInstance();
    return manager && id != 0 && Settle(slot, manager->GetImageRes(static_cast<int>(id), type ? type : L"PNG"));
}

void SetOwnedFont(HWND hwnd, HFONT& owned, int height) {
    SkinManager* manager = SkinManager::GetInstance();
    if (!manager) return;
    HFONT old = owned;
    owned = manager->CreateFont(height);
    // The window gets the new font before the old one is deleted, or it would briefly hold a dead
    // handle.
    if (hwnd) SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(owned), TRUE);
    if (old) DeleteObject(old);
}

void DrawCaption(HDC dc, HWND hwnd, const std::wstring& text, RECT rect, COLORREF colour, UINT format, HFONT font) {
    if (text.empty()) return;
    if (!font) font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    int mode = SetBkMode(dc, TRANSPARENT);
    // With no font from the window either, the one already in the DC is used.
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    if (previous) SelectObject(dc, previous);
    SetBkMode(dc, mode);
}

// Bit 0x1 wins over 0x2, and either bit of 0xC selects a single centred line: 0x5 gives DT_CENTER,
// DT_SINGLELINE and DT_VCENTER.
UINT StyleTextFormat(DWORD style) {
    UINT format = (style & 0x1) ? DT_CENTER : (style & 0x2) ? DT_RIGHT : DT_LEFT;
    return format | ((style & 0xC) ? (DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK);
}

HCURSOR AddCursor(HWND hwnd, LPCWSTR cursorId) {
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | 0x10100);
    // The null module means a predefined system cursor, which is shared and must not be destroyed.
    return LoadCursorW(nullptr, cursorId);
}

bool SetToolTip(HWND owner, HWND& tip, LPCWSTR text) {
    if (!owner || !IsWindow(owner)) return false;
    if (!tip)
        tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
    if (!tip) return false;
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = owner;
    info.uId = 1;
    info.lpszText = const_cast<LPWSTR>(text ? text : L"");
    SendMessageW(tip, TTM_ACTIVATE, TRUE, 0);
    // The tip has one tool, added with the owner's client area on the first call; later calls
    // change only its text.
    if (SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        SendMessageW(tip, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
    } else {
        GetClientRect(owner, &info.rect);
        SendMessageW(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info));
    }
    return true;
}

// The tool is added without TTF_SUBCLASS, so the tip sees mouse messages only through this call.
void RelayToTip(HWND tip, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!tip) return;
    MSG relayed{hwnd, msg, wParam, lParam, 0, {0, 0}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void DestroyToolTip(HWND& tip) {
    // An owned tip is destroyed along with its owner, so the handle may already be dead.
    if (tip && IsWindow(tip)) DestroyWindow(tip);
    tip = nullptr;
}

HWND CreateChild(LPCWSTR className, HWND parent, DWORD style, UINT id) {
    return CreateWindowExW(0, className, L"", style | WS_CHILD | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                           nullptr, nullptr);
}

LRESULT AnswerSetCursor(HCURSOR cursor, BOOL& handled) {
    if (!cursor) {
        handled = FALSE;
        return 0;
    }
    SetCursor(cursor);
    // A nonzero answer stops further handling, which could set another cursor.
    return 1;
}

void TrackLeave(HWND hwnd) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
}

// The macros keep the sign: under capture, x may be -5, which LOWORD would read as 65531.
POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace skin

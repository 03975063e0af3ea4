/*
 * Common base behaviour for skinned buttons: it subclasses a standard button window, holds its
 * background picture and cursor, and asks for a repaint when the text or focus changes. The
 * picture is borrowed, and releaseCommon gives it back.
 */
#include "skin/SkinOwnerButton.h"

#include "skin/SkinPaint.h"

BOOL KQSkinOwnerButton::Create(HWND parent, DWORD style, UINT id) {
    HWND hwnd = skin::CreateChild(WC_BUTTONW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

int KQSkinOwnerButton::SetBkImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_background, id, type); }

int KQSkinOwnerButton::SetBkImageFile(LPCWSTR file) { return skin::TakeImageFile(m_background, file); }

void KQSkinOwnerButton::SetParentBackground(int flag, HDC parentDc) {
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

void KQSkinOwnerButton::SetCursor(LPCWSTR cursorId) { m_cursor = skin::AddCursor(m_hWnd, cursorId); }

void KQSkinOwnerButton::MoveWindow(int x, int y, int cx, int cy) {
    // A width of 0 means the size of the picture, and the given height is then ignored; the
    // background must be set first.
    if (cx == 0 && skin::Loaded(m_background)) {
        cx = m_background->GetWidth();
        cy = m_background->GetHeight();
    }
    CWindow::MoveWindow(x, y, cx, cy, TRUE);
}

LRESULT KQSkinOwnerButton::OnSetText(UINT, WPARAM, LPARAM, BOOL&) {
    // Redrawing is off during the default handler so the standard button doesn't paint its own
    // look over the skin.
    SetRedraw(FALSE);
    LRESULT result = DefWindowProc();
    SetRedraw(TRUE);
    Invalidate(TRUE);
    return result;
}

LRESULT KQSkinOwnerButton::OnFocus(UINT msg, WPARAM, LPARAM, BOOL& handled) {
    // The standard button still has to see the focus change.
    handled = FALSE;
    m_focused = msg == WM_SETFOCUS;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinOwnerButton::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    return skin::AnswerSetCursor(m_cursor, handled);
}

void KQSkinOwnerButton::paintParent(HDC dc) {
    if (m_parentBackground) skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
}

void KQSkinOwnerButton::releaseCommon() {
    skin::GiveBack(m_background);
    m_focused = 0;
    m_parentBackground = 0;
    m_parentDc = nullptr;
}

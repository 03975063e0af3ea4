#include "skin/SkinOwnerButton.h"

#include "skin/SkinPaint.h"

BOOL KQSkinOwnerButton::Create(HWND parent, DWORD style, UINT id)
{
    HWND hwnd = skin::CreateChild(WC_BUTTONW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

int KQSkinOwnerButton::SetBkImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(background_, id, type);
}

int KQSkinOwnerButton::SetBkImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(background_, file);
}

void KQSkinOwnerButton::SetParentBackground(int flag, HDC parentDc)
{
    parentBackground_ = flag;
    parentDc_ = parentDc;
}

void KQSkinOwnerButton::SetCursor(LPCWSTR cursorId)
{
    cursor_ = skin::AddCursor(m_hWnd, cursorId);
}

void KQSkinOwnerButton::MoveWindow(int x, int y, int cx, int cy)
{
    if (cx == 0 && skin::Loaded(background_)) {
        cx = background_->GetWidth();
        cy = background_->GetHeight();
    }
    CWindow::MoveWindow(x, y, cx, cy, TRUE);
}

LRESULT KQSkinOwnerButton::OnSetText(UINT, WPARAM, LPARAM, BOOL&)
{
    SetRedraw(FALSE);
    LRESULT result = DefWindowProc();
    SetRedraw(TRUE);
    Invalidate(TRUE);
    return result;
}

LRESULT KQSkinOwnerButton::OnFocus(UINT msg, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    focused_ = msg == WM_SETFOCUS;
    Invalidate(TRUE);
    return 0;
}

LRESULT KQSkinOwnerButton::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    return skin::AnswerSetCursor(cursor_, handled);
}

void KQSkinOwnerButton::paintParent(HDC dc)
{
    if (parentBackground_) skin::CopyParentBackground(m_hWnd, parentDc_, dc);
}

void KQSkinOwnerButton::releaseCommon()
{
    skin::GiveBack(background_);
    focused_ = 0;
    parentBackground_ = 0;
    parentDc_ = nullptr;
}

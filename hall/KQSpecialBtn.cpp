#include "KQSpecialBtn.h"

#include "skin/SkinPaint.h"

#include "platform/BufferedPaint.h"

KQSpecialBtn::~KQSpecialBtn() {
    ReleasePictures();
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
}

void KQSpecialBtn::ReleasePictures() {
    skin::GiveBack(anchorPicture_);
    skin::GiveBack(levelPicture_);
    for (CImageEx*& frame : frames_) {
        skin::GiveBack(frame);
    }
}

void KQSpecialBtn::Setup(int index, const wchar_t* caption, const wchar_t* levelPicture, const wchar_t* anchorPicture,
                         const wchar_t* frameNormal, const wchar_t* frameHover, const wchar_t* framePressed) {
    index_ = index;
    caption_ = caption != nullptr ? caption : L"";
    skin::TakeImageFile(levelPicture_, levelPicture);
    skin::TakeImageFile(anchorPicture_, anchorPicture);
    if (frameNormal != nullptr) {
        skin::TakeImageFile(frames_[kFrameNormal], frameNormal);
        skin::TakeImageFile(frames_[kFrameHover], frameHover);
        skin::TakeImageFile(frames_[kFramePressed], framePressed);
    }
}

void KQSpecialBtn::Update(int index, const wchar_t* caption, const wchar_t* anchorPicture,
                          const wchar_t* levelPicture) {
    if (index != index_) {
        return;
    }
    if (caption != nullptr) {
        caption_ = caption;
    }
    if (anchorPicture != nullptr) {
        skin::TakeImageFile(anchorPicture_, anchorPicture);  // the replaced picture goes back
    }
    if (levelPicture != nullptr) {
        skin::TakeImageFile(levelPicture_, levelPicture);
    }
    if (m_hWnd != nullptr) {
        Invalidate(TRUE);
    }
}

void KQSpecialBtn::SetParentBackground(int flag, HDC parentDc) {
    parentBackground_ = flag;
    parentDc_ = parentDc;
}

void KQSpecialBtn::SetCursor(LPCWSTR cursorId) { cursor_ = skin::AddCursor(m_hWnd, cursorId); }

void KQSpecialBtn::Paint(HDC dc) {
    RECT client{};
    GetClientRect(&client);
    if (parentBackground_) {
        skin::CopyParentBackground(m_hWnd, parentDc_, dc);
    }
    if (font_ == nullptr) {
        font_ = SkinManager::GetInstance()->CreateFont(17);
    }
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    if (skin::Loaded(anchorPicture_)) {
        anchorPicture_->StretchDraw(dc, client);
    }
    const CImageEx* frame = frames_[pressed_ ? kFramePressed : hover_ ? kFrameHover : kFrameNormal];
    if (skin::Loaded(frame)) {
        const_cast<CImageEx*>(frame)->CImage::Draw(dc, client);
    }
    if (!caption_.empty()) {
        RECT text{contentX_ + 35, contentY_ + 120, contentX_ + 135, contentY_ + 140};
        SetTextColor(dc, 0xFFFFFF);
        DrawTextW(dc, caption_.c_str(), -1, &text, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    }
    if (skin::Loaded(levelPicture_)) {
        levelPicture_->StretchDraw(dc, contentX_ + 9, contentY_ + 120, levelPicture_->GetWidth(),
                                   levelPicture_->GetHeight());
    }
    SelectObject(dc, previousFont);
    SetBkMode(dc, previousMode);
    const HPEN pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    const HGDIOBJ previousPen = SelectObject(dc, pen);
    const RECT edges[] = {{0, 0, client.right, 0},
                          {0, client.bottom - 1, client.right, client.bottom - 1},
                          {0, 0, 0, client.bottom},
                          {client.right - 1, 0, client.right - 1, client.bottom}};
    for (const RECT& edge : edges) {
        MoveToEx(dc, edge.left, edge.top, nullptr);
        LineTo(dc, edge.right, edge.bottom);
    }
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

LRESULT KQSpecialBtn::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
    tracking_ = 0;
    return 0;
}

LRESULT KQSpecialBtn::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    platform::controls::BufferedPaint paint(m_hWnd);
    Paint(paint.dc());
    return 0;
}

LRESULT KQSpecialBtn::OnSize(UINT, WPARAM, LPARAM, BOOL& handled) {
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

LRESULT KQSpecialBtn::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& handled) {
    pressed_ = 1;
    hover_ = 0;
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

// Only a press that began on the tile and ends on it is a click.
LRESULT KQSpecialBtn::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&) {
    if (GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    RECT client{};
    GetClientRect(&client);
    const bool click = pressed_ && PtInRect(&client, skin::PointOf(lParam));
    pressed_ = 0;
    hover_ = 1;
    Invalidate(TRUE);
    if (click) {
        ::SendMessageW(GetParent(), WM_ANCHOR_TILE_CLICK, static_cast<WPARAM>(index_), 0);
    }
    return 0;
}

LRESULT KQSpecialBtn::OnMouseMove(UINT, WPARAM, LPARAM, BOOL&) {
    if (!tracking_) {
        skin::TrackLeave(m_hWnd);
        tracking_ = 1;
    }
    if (!hover_ && !pressed_) {
        hover_ = 1;
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSpecialBtn::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    tracking_ = 0;
    pressed_ = 0;
    hover_ = 0;
    Invalidate(TRUE);
    handled = FALSE;
    return 0;
}

LRESULT KQSpecialBtn::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) { return skin::AnswerSetCursor(cursor_, handled); }

LRESULT KQSpecialBtn::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    ReleasePictures();
    return 0;
}

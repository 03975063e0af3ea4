/*
 * Draws a static control from a picture, a caption and an optional marquee. SetText and
 * SetScrollText store the text and, once a window exists, invalidate it; OnPaint then layers
 * parent background, picture and text through a memory DC. While scrolling, the timer only asks
 * for paints, and each paint moves the text one step.
 */
#include "skin/SkinStatic.h"

#include "skin/SkinPaint.h"
#include "skin/SkinDialog.h"

namespace {
// Shared by the whole process: SetReleaseNotice turns click reports on or off for every control at
// once.
int g_releaseNotice = 0;
constexpr UINT_PTR kMarqueeTimer = 0;
constexpr UINT kMarqueePeriod = 50;
constexpr int kMarqueeRestart = 400;
}  // namespace

KQSkinStatic::~KQSkinStatic() {
    if (m_font) DeleteObject(m_font);
}

BOOL KQSkinStatic::Create(HWND parent, DWORD style, UINT id) {
    HWND hwnd = skin::CreateChild(WC_STATICW, parent, style, id);
    return hwnd && SubclassWindow(hwnd);
}

void KQSkinStatic::SetText(LPCWSTR text, COLORREF colour) {
    m_text = text ? text : L"";
    m_colour = colour;
    m_scrolling = 0;
    if (m_hWnd) {
        // A marquee timer left from SetScrollText would go on repainting text that no longer
        // moves.
        KillTimer(kMarqueeTimer);
        Invalidate(TRUE);
    }
}

void KQSkinStatic::SetScrollText(LPCWSTR text, int startOffset, COLORREF colour) {
    m_text = text ? text : L"";
    m_colour = colour;
    m_offset = startOffset;
    m_scrolling = 1;
    if (m_hWnd) {
        SetTimer(kMarqueeTimer, kMarqueePeriod);
        Invalidate(TRUE);
    }
}

int KQSkinStatic::SetImage(UINT id, LPCWSTR type) {
    if (id == 0) return 0;
    return skin::TakeImageRes(m_picture, id, type);
}

int KQSkinStatic::SetImageFile(LPCWSTR file) {
    if (!file) return 0;
    return skin::TakeImageFile(m_picture, file);
}

void KQSkinStatic::SetFont(LPCWSTR, int height) { skin::SetOwnedFont(m_hWnd, m_font, height); }

// The DC is only stored here and is used by later paints, so it must stay valid while the flag is
// set.
void KQSkinStatic::SetParentBackground(int flag, HDC parentDc) {
    m_parentBackground = flag;
    m_parentDc = parentDc;
}

void KQSkinStatic::SetCursor(LPCWSTR cursorId) { m_cursor = skin::AddCursor(m_hWnd, cursorId); }

LRESULT KQSkinStatic::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    skin::MemoryPaint paint(m_hWnd);
    HDC dc = paint.dc();
    RECT rect = paint.client();
    if (m_parentBackground) skin::CopyParentBackground(m_hWnd, m_parentDc, dc);
    if (skin::Loaded(m_picture)) m_picture->CImage::Draw(dc, rect);
    if (m_text.empty()) return 0;
    UINT format;
    if (m_scrolling) {
        // The marquee moves with every paint, not with every tick.
        if (--m_offset <= 0) m_offset = kMarqueeRestart;
        // From a start offset of 3 the paints land at 2, 1, then 400; a start of 0 or less goes
        // straight to 400.
        OffsetRect(&rect, m_offset, 0);
        format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    } else {
        format = skin::StyleTextFormat(GetStyle());
    }
    skin::DrawCaption(dc, m_hWnd, m_text, rect, m_colour, format);
    return 0;
}

LRESULT KQSkinStatic::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    Invalidate(TRUE);
    return 0;
}

void KQSkinStatic::SetReleaseNotice(int on) { g_releaseNotice = on; }

LRESULT KQSkinStatic::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& handled) {
    if (!g_releaseNotice) {
        // Passes the message on to the control's default handling.
        handled = FALSE;
        return 0;
    }
    ::SendMessageW(GetParent(), WM_SKIN_CLICK, 0, 0);
    return 0;
}

LRESULT KQSkinStatic::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled) {
    return skin::AnswerSetCursor(m_cursor, handled);
}

LRESULT KQSkinStatic::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    skin::GiveBack(m_picture);
    return 0;
}

/*
 * A one-line text field. The selection is the range between m_anchor and m_caret, and it is empty
 * when they are equal. Typing, pasting and deleting change m_text and then tell the parent through
 * OnEditChange, while the setters change it silently. OnPaint moves m_scroll to keep the caret in
 * view, and the mouse handlers add the same m_scroll to turn a point into a text index.
 */
#include "kite2d/Kite2DLineEdit.h"

#include "kite2d/Kite2DDevice.h"
#include "platform/ControlCharacter.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace {
constexpr wchar_t kSelectAll = 1, kCopy = 3, kPaste = 22, kCut = 24, kBackspace = 8;
}

Kite2DLineEdit::~Kite2DLineEdit() = default;

// Null gives an empty text. Refused characters are skipped and do not count towards the limit.
void Kite2DLineEdit::SetText(const wchar_t* text) {
    m_text.clear();
    for (const wchar_t* p = text; p && *p && static_cast<int>(m_text.size()) < m_maxChars; ++p)
        if (Accepts(*p)) m_text += *p;
    m_caret = m_anchor = static_cast<int>(m_text.size());
    Invalidate();
}

// Text without a leading number gives 0, and large values stop at the int range: "3000000000"
// gives 2147483647.
int Kite2DLineEdit::GetTextAsInt() const {
    long long v = std::wcstoll(m_text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

void Kite2DLineEdit::SetDefaultText(const wchar_t* text, K2DCOLOR color) {
    m_defaultText = text ? text : L"";
    m_defaultColor = color;
    Invalidate();
}

void Kite2DLineEdit::SetMaxLength(int chars) {
    m_maxChars = std::clamp(chars, 1, kMaxChars);
    if (static_cast<int>(m_text.size()) > m_maxChars) m_text.resize(m_maxChars);
    // The text may have just become shorter, so both ends of the selection are clamped to it
    // again.
    SetSel(m_caret, m_anchor);
}

// The ends may come in either order: end becomes the caret, start the anchor.
void Kite2DLineEdit::SetSel(int start, int end) {
    int n = static_cast<int>(m_text.size());
    m_anchor = std::clamp(start, 0, n);
    m_caret = std::clamp(end, 0, n);
    Invalidate();
}

void Kite2DLineEdit::GetSel(int* start, int* end) const {
    *start = std::min(m_anchor, m_caret);
    *end = std::max(m_anchor, m_caret);
}

bool Kite2DLineEdit::Accepts(wchar_t ch) const {
    if (platform::IsControlCharacter(ch)) return false;
    return !m_numberOnly || (ch >= L'0' && ch <= L'9');
}

// One mask character per real character, so an index into m_text is also valid in the shown text.
std::wstring Kite2DLineEdit::Shown() const { return m_password ? std::wstring(m_text.size(), m_password) : m_text; }

Kite2DRect Kite2DLineEdit::TextArea() const {
    const Kite2DRect& r = GetWindowRect();
    return Kite2DRect(r.left + m_margin.left, r.top + m_margin.top, r.right - m_margin.right,
                      r.bottom - m_margin.bottom);
}

// Pixels from the start of the text to the boundary before index, without the scroll. The whole
// prefix is measured as it is drawn, mask included.
int Kite2DLineEdit::XOf(int index) {
    if (index <= 0 || !GetKite2DEV()) return 0;
    return GetKite2DEV()->Render_MeasureText(Shown().substr(0, index), m_height).x;
}

int Kite2DLineEdit::IndexAt(int x) {
    // Widths grow with the index, so the nearest boundary is found by bisection.
    int lo = 0, hi = static_cast<int>(m_text.size());
    while (lo < hi) {
        // Rounded up so that the range shrinks every time: with lo 3 and hi 4, rounding down would
        // try 3 again and never end.
        int mid = (lo + hi + 1) / 2;
        if (XOf(mid) <= x)
            lo = mid;
        else
            hi = mid - 1;
    }
    // lo is the last boundary at or left of x; the next one wins if it is nearer. With boundaries
    // at 10 and 20, x = 16 goes to 20 and x = 15 stays at 10.
    if (lo < static_cast<int>(m_text.size()) && x - XOf(lo) > XOf(lo + 1) - x) ++lo;
    return lo;
}

void Kite2DLineEdit::Changed() {
    if (GetParent()) GetParent()->OnEditChange(GetIDItem());
}

bool Kite2DLineEdit::DeleteSelection() {
    int start, end;
    GetSel(&start, &end);
    if (start == end) return false;
    m_text.erase(start, end - start);
    m_caret = m_anchor = start;
    return true;
}

// The selection goes first, which makes room under the limit. The parent is told once for the
// whole text, and also when only the deletion changed something.
void Kite2DLineEdit::Insert(const std::wstring& text) {
    bool changed = DeleteSelection();
    for (wchar_t ch : text) {
        if (!Accepts(ch) || static_cast<int>(m_text.size()) >= m_maxChars) continue;
        m_text.insert(m_text.begin() + m_caret, ch);
        ++m_caret;
        changed = true;
    }
    m_anchor = m_caret;
    if (changed) Changed();
}

void Kite2DLineEdit::MoveCaret(int to) {
    m_caret = std::clamp(to, 0, static_cast<int>(m_text.size()));
    // With Shift held the anchor stays behind, so the selection grows or shrinks with the caret.
    if (!IsShiftDown()) m_anchor = m_caret;
}

int Kite2DLineEdit::OnChar(wchar_t ch) {
    Kite2DWindows::OnChar(ch);
    int start, end;
    GetSel(&start, &end);
    switch (ch) {
    case kSelectAll: SetSel(0, static_cast<int>(m_text.size())); return 1;
    case kCopy:
        // Masked text never reaches the clipboard, neither here nor by cutting.
        if (end > start && !m_password) GetKite2DEV()->Clipboard_Set(m_text.substr(start, end - start));
        return 1;
    case kCut:
        if (end > start && !m_password && !m_readOnly) {
            GetKite2DEV()->Clipboard_Set(m_text.substr(start, end - start));
            DeleteSelection();
            Changed();
        }
        return 1;
    case kPaste:
        // Cut to length before Insert goes through it character by character, so a huge clipboard
        // costs little.
        if (!m_readOnly) Insert(GetKite2DEV()->Clipboard_Get().substr(0, kMaxChars));
        return 1;
    case kBackspace:
        if (m_readOnly) return 1;
        if (!DeleteSelection()) {
            if (m_caret == 0) return 1;
            // The caret steps back first: from 3 it goes to 2, and the character at 2 is removed.
            m_text.erase(--m_caret, 1);
            m_anchor = m_caret;
        }
        Changed();
        return 1;
    default:
        // In a number field a refused printable character still counts as handled; other refused
        // characters return 0.
        if (!Accepts(ch) && !(ch >= 0x20 && m_numberOnly)) return 0;
        if (!m_readOnly) Insert(std::wstring(1, ch));
        return 1;
    }
}

int Kite2DLineEdit::OnKeyDown(unsigned int key) {
    Kite2DWindows::OnKeyDown(key);
    switch (key) {
    case K2D_VK_LEFT: MoveCaret(m_caret - 1); return 1;
    case K2D_VK_RIGHT: MoveCaret(m_caret + 1); return 1;
    case K2D_VK_HOME: MoveCaret(0); return 1;
    case K2D_VK_END: MoveCaret(static_cast<int>(m_text.size())); return 1;
    case K2D_VK_DELETE:
        if (m_readOnly) return 1;
        if (!DeleteSelection()) {
            if (m_caret >= static_cast<int>(m_text.size())) return 1;
            // The removed character is right of the caret, so caret and anchor stay valid as they
            // are.
            m_text.erase(m_caret, 1);
        }
        Changed();
        return 1;
    default: return 0;
    }
}

int Kite2DLineEdit::OnIMEComPosition() { return 1; }

int Kite2DLineEdit::OnLButtonDown(Kite2DPoint p) {
    Kite2DWindows::OnLButtonDown(p);
    MoveCaret(IndexAt(p.x - TextArea().left + m_scroll));
    m_selecting = true;
    return 1;
}

int Kite2DLineEdit::OnMouseMove(Kite2DPoint p) {
    Kite2DWindows::OnMouseMove(p);
    // Only the caret follows the pointer; the anchor stays where the press put it. A move without
    // the button held ends the selecting.
    if (m_selecting && IsPressed())
        InvalidateIf(kite2d::Assign(m_caret, IndexAt(p.x - TextArea().left + m_scroll)));
    else
        m_selecting = false;
    return 1;
}

int Kite2DLineEdit::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    m_background.Paint(device, GetWindowRect());
    Kite2DRect area = TextArea();
    if (area.IsEmpty()) return 1;
    bool active = IsActiveWindow();
    int caretX = XOf(m_caret);
    // Scrolls just far enough: in an area 100 wide, a caret at 150 gives a scroll of 51 and is
    // drawn in the last column, 99.
    if (caretX - m_scroll > area.Width() - 1) m_scroll = caretX - area.Width() + 1;
    if (caretX < m_scroll) m_scroll = caretX;
    Kite2DClipScope clip(device, area);
    Kite2DTextConfigScope text(device, m_height);
    unsigned format = K2D_DT_LEFT | K2D_DT_VCENTER | K2D_DT_SINGLELINE;
    if (m_text.empty() && !active && !m_defaultText.empty()) {
        Kite2DRect r = area;
        device->Render_Text(m_defaultText.c_str(), &r, format, m_defaultColor);
    } else {
        int start, end;
        GetSel(&start, &end);
        // A fixed sample is measured, so the selection and caret keep their height whatever the
        // text is, even empty.
        int lineH = device->Render_MeasureText(L"Ag", m_height).y;
        int top = area.top + (area.Height() - lineH) / 2;
        // Filled before the text is drawn, so that the text lies on top.
        if (end > start && active)
            device->Render_Fill(area.left + XOf(start) - m_scroll, top, area.left + XOf(end) - m_scroll, top + lineH,
                                0x803399FF);
        // Starts left of the area by the scroll and runs far past its right edge, so long text has
        // room; the clip cuts off what lies outside.
        Kite2DRect r(area.left - m_scroll, area.top, area.right + 100000, area.bottom);
        device->Render_Text(Shown().c_str(), &r, format, m_color);
        if (active && !m_readOnly)
            device->Render_Fill(area.left + caretX - m_scroll, top, area.left + caretX - m_scroll + 1, top + lineH,
                                m_color | 0xFF000000);
    }
    return 1;
}

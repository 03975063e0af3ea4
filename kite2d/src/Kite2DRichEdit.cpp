/*
 * Edits and paints a list of atoms, each one character or one picture name, behind an optional
 * header that is displayed but is not part of m_atoms. Edits end in Changed, which marks layout,
 * pieces and measured height stale; they are rebuilt when next asked for. Caret and selection
 * count atoms without the header while layout entries include it, so HeaderLength converts between
 * the two. User edits of the atoms tell the parent through Notify; AddText, AddImage and SetEmpty
 * do not.
 */
#include "kite2d/Kite2DRichEdit.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"
#include "platform/ControlCharacter.h"

#include <algorithm>
#include <climits>

namespace {
// The control characters that Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Backspace arrive as in OnChar.
constexpr wchar_t kSelectAll = 1, kCopy = 3, kPaste = 22, kCut = 24, kBackspace = 8;
const wchar_t kHeaderMark[] = L"：";
}  // namespace

Kite2DRichEdit::~Kite2DRichEdit() = default;

void Kite2DRichEdit::Changed() {
    m_dirty = m_piecesDirty = true;
    // Widths asked for are raised to at least 1, so -1 matches none of them and forces a new
    // measurement.
    m_measuredWidth = -1;
    Invalidate();
}

// Clipped content stays inside the window, so no layout is needed. Otherwise the result joins the
// window with the content: a window from 0 to 100 with a left margin of 5 and content 140 wide
// reaches to 145.
Kite2DRect Kite2DRichEdit::PaintBounds() {
    const Kite2DRect& r = GetWindowRect();
    if (m_clip) return r;
    const Layout& l = Current();
    const int left = r.left + m_margin.left, top = r.top + m_margin.top;
    return Kite2DRect(std::min(r.left, left), std::min(r.top, top), std::max(r.right, left + l.width),
                      std::max(r.bottom, top + l.height));
}

void Kite2DRichEdit::SetClipDraw(int on) {
    // Unclipped content may reach beyond the window: repaint where it was and where it reaches.
    Invalidate();
    m_clip = on != 0;
    Invalidate();
}

void Kite2DRichEdit::SetLineSpace(int pixels) {
    if (kite2d::Assign(m_lineSpace, pixels >= 0 ? pixels : 0)) Changed();
}

void Kite2DRichEdit::Notify() {
    if (GetParent()) GetParent()->OnEditChange(GetIDItem());
}

void Kite2DRichEdit::SetSel(int start, int end) {
    int n = static_cast<int>(m_atoms.size());
    // The start becomes the fixed end and the end becomes the caret, in either order. SetSel(5, 2)
    // puts the caret at 2, and GetSel still reports 2 to 5, the end not included.
    m_anchor = std::clamp(start, 0, n);
    m_caret = std::clamp(end, 0, n);
    Invalidate();
}

void Kite2DRichEdit::GetSel(int* start, int* end) const {
    *start = std::min(m_anchor, m_caret);
    *end = std::max(m_anchor, m_caret);
}

bool Kite2DRichEdit::DeleteSelection() {
    int start, end;
    GetSel(&start, &end);
    // False tells Delete and Backspace to remove a single atom instead. The parent is not told
    // here, so the caller does that once for its whole edit.
    if (start == end) return false;
    m_atoms.erase(m_atoms.begin() + start, m_atoms.begin() + end);
    m_caret = m_anchor = start;
    Changed();
    return true;
}

std::wstring Kite2DRichEdit::SelectedText() const {
    int start, end;
    GetSel(&start, &end);
    std::wstring text;
    // A picture is copied as its name, so pasting it back gives plain characters.
    for (int i = start; i < end; ++i)
        text += m_atoms[i].image.empty() ? std::wstring(1, m_atoms[i].ch) : m_atoms[i].image;
    return text;
}

void Kite2DRichEdit::MoveCaret(int to) {
    m_caret = std::clamp(to, 0, static_cast<int>(m_atoms.size()));
    // With Shift held the anchor stays and the selection stretches to the caret; otherwise both
    // meet and nothing is selected.
    if (!IsShiftDown()) m_anchor = m_caret;
}

void Kite2DRichEdit::Insert(const std::vector<Atom>& atoms, bool notify) {
    // User input replaces the selection, while appended text leaves the selected atoms in place.
    // Deleting first also frees room: with a limit of 10, a full edit and 3 atoms selected, a
    // paste of 5 puts in its first 3.
    bool changed = notify && DeleteSelection();
    for (const Atom& a : atoms) {
        if (static_cast<int>(m_atoms.size()) >= m_maxAtoms) break;
        m_atoms.insert(m_atoms.begin() + m_caret, a);
        ++m_caret;
        changed = true;
    }
    m_anchor = m_caret;
    if (!changed) return;
    Changed();
    if (notify) Notify();
}

void Kite2DRichEdit::AddText(const wchar_t* text) {
    std::vector<Atom> atoms;
    // A null text adds nothing; of the characters below a space just the line break is kept.
    for (const wchar_t* p = text; p && *p; ++p)
        if (*p >= 0x20 || *p == L'\n') atoms.push_back(Atom{*p, {}});
    // Insert works at the caret, so moving it to the end first is what makes this an append.
    m_caret = static_cast<int>(m_atoms.size());
    Insert(atoms, false);
}

void Kite2DRichEdit::AddImage(const wchar_t* pictureName) {
    if (!pictureName || !*pictureName) return;
    m_caret = static_cast<int>(m_atoms.size());
    // A non-empty image name is what marks an atom as a picture; its character is then unused.
    Insert({Atom{0, pictureName}}, false);
}

void Kite2DRichEdit::SetEmpty() {
    m_atoms.clear();
    m_caret = m_anchor = 0;
    Changed();
}

void Kite2DRichEdit::Refresh() {
    m_dirty = true;
    Current();
}

void Kite2DRichEdit::SetHeader(const wchar_t* name, int locked) {
    m_header = name ? name : L"";
    m_headerLocked = locked != 0;
    Changed();
}

void Kite2DRichEdit::SetTextHeight(int pixels) {
    // Heights outside 1 to 512 are ignored and leave the old one in force.
    if (pixels <= 0 || pixels > 512 || pixels == m_height) return;
    m_height = pixels;
    Changed();
}

void Kite2DRichEdit::SetDefaultText(const wchar_t* text, K2DCOLOR color) {
    m_defaultText = text ? text : L"";
    m_defaultColor = color;
    Invalidate();
}

bool Kite2DRichEdit::ShowsDefaultText() {
    return m_atoms.empty() && m_header.empty() && !m_defaultText.empty() && !IsActiveWindow();
}

void Kite2DRichEdit::SetImageHeightLimit(int pixels) {
    if (kite2d::Assign(m_imageHeightLimit, std::max(0, pixels))) Changed();
}

// Lowering the limit does not cut existing content; Insert just stops adding.
void Kite2DRichEdit::SetMaxLength(int atoms) { m_maxAtoms = std::clamp(atoms, 1, kMaxAtoms); }

int Kite2DRichEdit::HeaderLength() const {
    // Add this to an atom index to get its layout entry. A header of 4 characters takes 5 entries
    // with its mark, so atom 2 is entry 7. An empty header shows no mark and takes none.
    return m_header.empty() ? 0 : static_cast<int>(m_header.size() + wcslen(kHeaderMark));
}

std::vector<Kite2DRichEdit::Atom> Kite2DRichEdit::Displayed() const {
    std::vector<Atom> shown;
    shown.reserve(HeaderLength() + m_atoms.size());
    if (!m_header.empty())
        for (wchar_t ch : m_header + kHeaderMark) shown.push_back(Atom{ch, {}});
    shown.insert(shown.end(), m_atoms.begin(), m_atoms.end());
    return shown;
}

const wchar_t* Kite2DRichEdit::GetContent(int index, int* type) {
    // Neighbouring characters are joined into one piece of type 0, header included, and each
    // picture is a piece of type 1: "a", "b", a picture and "c" give three pieces. The returned
    // pointer lies inside m_pieces, so it must not be kept across a change of the content.
    if (m_piecesDirty) {
        m_pieces.clear();
        for (const Atom& a : Displayed()) {
            if (!a.image.empty())
                m_pieces.emplace_back(1, a.image);
            else if (!m_pieces.empty() && m_pieces.back().first == 0)
                m_pieces.back().second += a.ch;
            else
                m_pieces.emplace_back(0, std::wstring(1, a.ch));
        }
        m_piecesDirty = false;
    }
    if (index < 0 || index >= static_cast<int>(m_pieces.size())) return nullptr;
    if (type) *type = m_pieces[index].first;
    return m_pieces[index].second.c_str();
}

Kite2DSprite* Kite2DRichEdit::Picture(const std::wstring& name) {
    // One Kite2DPicture serves each distinct name, however often it occurs. The lookup creates an
    // empty entry for a new name, which is filled below.
    std::unique_ptr<Kite2DPicture>& picture = m_pictures[name];
    if (!picture) {
        picture = std::make_unique<Kite2DPicture>();
        picture->Set(GetKite2DEV(), name.c_str());
    }
    // Set may have run before there was a device; this call then makes the first real attempt.
    return picture->Get(GetKite2DEV());
}

int Kite2DRichEdit::TextLineHeight() { return GetKite2DEV() ? GetKite2DEV()->Render_LineHeight(m_height) : m_height; }

int Kite2DRichEdit::AtomWidth(const Atom& a, int* height) {
    // A height of 0 makes Lay use the text line height. It is given for characters and for
    // pictures that did not load; the latter also have no width, so they leave no gap.
    if (!a.image.empty()) {
        Kite2DSprite* sprite = Picture(a.image);
        if (!sprite) {
            *height = 0;
            return 0;
        }
        const int w = static_cast<int>(sprite->GetWidth()), h = static_cast<int>(sprite->GetHeight());
        if (m_imageHeightLimit <= 0 || h <= m_imageHeightLimit) {
            *height = h;
            return w;
        }
        *height = m_imageHeightLimit;
        // Keeps the proportions, rounded to the nearest pixel: 101 x 40 under a limit of 20
        // becomes (2020 + 20) / 40 = 51 wide. A very narrow picture keeps at least 1 pixel.
        return std::max(1, static_cast<int>((static_cast<long long>(w) * m_imageHeightLimit + h / 2) / h));
    }
    *height = 0;
    if (a.ch == L'\n' || !GetKite2DEV()) return 0;
    return GetKite2DEV()->Render_MeasureChar(a.ch, m_height);
}

// Places the header and atoms in lines, breaking between any two atoms and not at words. A width
// of 0 turns wrapping off. Vertical places are filled in last, because a line's height is known
// only once its tallest picture has been seen.
Kite2DRichEdit::Layout Kite2DRichEdit::Lay(int width) {
    Layout l;
    int textH = TextLineHeight();
    int x = 0, line = 0, lineH = textH;
    std::vector<Atom> shown = Displayed();
    l.atoms.reserve(shown.size());
    auto newLine = [&] {
        l.lineHeights.push_back(lineH);
        ++line;
        x = 0;
        lineH = textH;
    };
    for (const Atom& a : shown) {
        int h = 0;
        int w = AtomWidth(a, &h);
        // An atom wider than the line stays on it when it is the first there, so no empty line is
        // made before it. At width 100, three atoms of 30 fit and the fourth wraps.
        if (width > 0 && x > 0 && x + w > width) newLine();
        l.atoms.push_back(Placed{x, 0, w, h > 0 ? h : textH, line});
        lineH = std::max(lineH, h);
        x += w;
        l.width = std::max(l.width, x);
        // The line break itself belongs to the line it ends. After a trailing one an empty line
        // remains, where the caret can stand.
        if (a.image.empty() && a.ch == L'\n') newLine();
    }
    // Closes the last line. Empty content therefore still has one line of text height.
    l.lineHeights.push_back(lineH);
    int y = 0;
    for (int h : l.lineHeights) {
        l.lineTops.push_back(y);
        y += h + m_lineSpace;
    }
    // Takes off the spacing added after the last line: two lines of 20 with spacing 4 start at 0
    // and 24 and are 44 high.
    l.height = y - m_lineSpace;
    // Everything in a line stands on its bottom.
    for (Placed& p : l.atoms) p.y = l.lineTops[p.line] + l.lineHeights[p.line] - p.h;
    return l;
}

const Kite2DRichEdit::Layout& Kite2DRichEdit::Current() {
    int width = GetWindowRect().Width() - m_margin.left - m_margin.right;
    // A resized window is noticed here by its width, so nobody has to report it. The returned
    // reference shows new content after the next rebuild, so fetch it again after an edit.
    if (m_dirty || width != m_layoutWidth) {
        m_layout = Lay(std::max(1, width));
        m_layoutWidth = width;
        m_dirty = false;
    }
    return m_layout;
}

int Kite2DRichEdit::GetMaxWidth(int* height) {
    // Lays out apart from the cached layout, so asking for the unwrapped width does not disturb
    // what is painted.
    Layout l = Lay(0);
    if (height) *height = l.height;
    return l.width;
}

int Kite2DRichEdit::GetHeightLimitWidth(int width) {
    // Rows ask for their height at every move; the answer stands until the content changes.
    width = std::max(1, width);
    // A fresh layout of the same width already holds the answer. Other widths are measured on the
    // side, with the last result kept, so that the painted layout survives.
    if (!m_dirty && width == std::max(1, m_layoutWidth)) return m_layout.height;
    if (width != m_measuredWidth || !GetKite2DEV()) {
        m_measuredHeight = Lay(width).height;
        // Without a device characters measure as 0 wide, so such a result is not kept.
        m_measuredWidth = GetKite2DEV() ? width : -1;
    }
    return m_measuredHeight;
}

int Kite2DRichEdit::GetContentHeight() { return Current().height; }

int Kite2DRichEdit::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& r = GetWindowRect();
    m_background.Paint(device, r);
    const Layout& l = Current();
    // Without clipping the scope keeps the whole current clipping.
    Kite2DClipScope clip(device, m_clip ? r : Kite2DRect(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2));
    int ox = r.left + m_margin.left, oy = r.top + m_margin.top;
    Kite2DTextConfigScope text(device, m_height);
    if (ShowsDefaultText()) {
        Kite2DRect box(ox, oy, r.right - m_margin.right, r.bottom - m_margin.bottom);
        device->Render_Text(m_defaultText.c_str(), &box, K2D_DT_WORDBREAK, m_defaultColor);
        return 1;
    }
    std::vector<Atom> shown = Displayed();
    int selStart, selEnd;
    GetSel(&selStart, &selEnd);
    // The selection is shown only while the edit is active, over the full line height. A line
    // break has no width and is marked 3 pixels wide.
    for (int i = selStart; i < selEnd && IsActiveWindow(); ++i) {
        const Placed& p = l.atoms[HeaderLength() + i];
        int top = l.lineTops[p.line];
        device->Render_Fill(ox + p.x, oy + top, ox + p.x + std::max(p.w, 3), oy + top + l.lineHeights[p.line],
                            0x803399FF);
    }
    // Characters of one line are drawn together; pictures one by one.
    size_t i = 0;
    while (i < shown.size()) {
        const Placed& p = l.atoms[i];
        if (!shown[i].image.empty()) {
            if (Kite2DSprite* sprite = Picture(shown[i].image)) {
                const float x = static_cast<float>(ox + p.x), y = static_cast<float>(oy + p.y);
                // Lay gave the picture another height than its own when the limit applied, so it
                // is stretched to the place reserved for it.
                if (p.h == static_cast<int>(sprite->GetHeight()))
                    sprite->Draw(x, y);
                else  // above the height limit
                    sprite->DrawStretch2(x, y, static_cast<float>(p.w), static_cast<float>(p.h));
            }
            ++i;
            continue;
        }
        std::wstring run;
        size_t j = i;
        // The run ends at a picture or at the next line. It takes in at least the atom at i, so
        // the outer loop moves on even when a lone line break leaves the run empty.
        for (; j < shown.size() && shown[j].image.empty() && l.atoms[j].line == p.line; ++j)
            if (shown[j].ch != L'\n') run += shown[j].ch;
        // Lay has already decided the wrapping, so the box is left practically endless on the
        // right.
        Kite2DRect box(ox + p.x, oy + p.y, INT_MAX / 2, oy + p.y + p.h);
        device->Render_Text(run.c_str(), &box, K2D_DT_SINGLELINE, m_color);
        i = j;
    }
    if (IsActiveWindow() && !m_readOnly) {
        size_t at = HeaderLength() + m_caret;
        int cx = 0, cy = l.lineTops.empty() ? 0 : l.lineTops.back(), ch = TextLineHeight();
        // The caret stands before the atom it points at, so between two wrapped lines it shows at
        // the start of the lower one. Past the end it follows the last atom, or starts the empty
        // line after a line break.
        if (at < l.atoms.size()) {
            cx = l.atoms[at].x;
            cy = l.lineTops[l.atoms[at].line];
            ch = l.lineHeights[l.atoms[at].line];
        } else if (!l.atoms.empty()) {
            const Placed& last = l.atoms.back();
            bool newline = shown.back().image.empty() && shown.back().ch == L'\n';
            cx = newline ? 0 : last.x + last.w;
            cy = newline ? l.lineTops.back() : l.lineTops[last.line];
            ch = newline ? l.lineHeights.back() : l.lineHeights[last.line];
        }
        // The alpha byte is forced to opaque, so the caret is visible even when the text color
        // carries no alpha.
        device->Render_Fill(ox + cx, oy + cy, ox + cx + 1, oy + cy + ch, m_color | 0xFF000000);
    }
    return 1;
}

int Kite2DRichEdit::IndexAt(Kite2DPoint point) {
    const Layout& l = Current();
    const Kite2DRect& r = GetWindowRect();
    int x = point.x - r.left - m_margin.left, y = point.y - r.top - m_margin.top;
    // Points above the content count as the first line and points below it as the last.
    int line = 0;
    while (line + 1 < static_cast<int>(l.lineTops.size()) && y >= l.lineTops[line + 1]) ++line;
    int header = HeaderLength();
    for (size_t i = header; i < l.atoms.size(); ++i) {
        const Placed& p = l.atoms[i];
        // The left half of an atom puts the caret before it, the right half before the next one.
        if (p.line == line && x < p.x + p.w / 2) return static_cast<int>(i) - header;
        // A point right of a line's end picks the line's last atom: if the next line starts with
        // atom 5, the result is 4. The caret thus stays on the clicked line, before its line
        // break. The lower bound matters when the header alone fills that line.
        if (p.line > line) return std::max(0, static_cast<int>(i) - header - 1);
    }
    return static_cast<int>(m_atoms.size());
}

int Kite2DRichEdit::OnLButtonDown(Kite2DPoint point) {
    Kite2DWindows::OnLButtonDown(point);
    MoveCaret(IndexAt(point));
    return 1;
}

int Kite2DRichEdit::OnMouseMove(Kite2DPoint point) {
    Kite2DWindows::OnMouseMove(point);
    // Only the caret follows the drag; the anchor stays where the press put it, and the selection
    // spans the two.
    if (IsPressed()) InvalidateIf(kite2d::Assign(m_caret, IndexAt(point)));
    return 1;
}

int Kite2DRichEdit::OnKeyDown(unsigned int key) {
    Kite2DWindows::OnKeyDown(key);
    int n = static_cast<int>(m_atoms.size());
    switch (key) {
    case K2D_VK_LEFT: MoveCaret(m_caret - 1); return 1;
    case K2D_VK_RIGHT: MoveCaret(m_caret + 1); return 1;
    case K2D_VK_HOME: MoveCaret(0); return 1;
    case K2D_VK_END: MoveCaret(n); return 1;
    case K2D_VK_DELETE:
        if (m_readOnly) return 1;
        if (!DeleteSelection()) {
            // Nothing stands after the caret, so the parent is not told of a change.
            if (m_caret >= n) return 1;
            m_atoms.erase(m_atoms.begin() + m_caret);
            Changed();
        }
        Notify();
        return 1;
    case K2D_VK_RETURN:
        // Shift+Enter breaks the line; Enter alone is the parent's (a chat input sends).
        if (!IsShiftDown() || m_readOnly) return 0;
        Insert({Atom{L'\n', {}}}, true);
        return 1;
    default: return 0;
    }
}

int Kite2DRichEdit::OnChar(wchar_t ch) {
    Kite2DWindows::OnChar(ch);
    switch (ch) {
    case kSelectAll: SetSel(0, static_cast<int>(m_atoms.size())); return 1;
    case kCopy:
        if (m_caret != m_anchor) GetKite2DEV()->Clipboard_Set(SelectedText());
        return 1;
    case kCut:
        if (m_caret == m_anchor || m_readOnly) return 1;
        // Copy first: DeleteSelection empties the range that SelectedText reads.
        GetKite2DEV()->Clipboard_Set(SelectedText());
        DeleteSelection();
        Notify();
        return 1;
    case kPaste: {
        if (m_readOnly) return 1;
        std::vector<Atom> atoms;
        // The copy is bounded by kMaxAtoms before Insert applies the edit's own limit, so a huge
        // clipboard does not build a huge list.
        for (wchar_t c : GetKite2DEV()->Clipboard_Get())
            if (!platform::IsControlCharacter(c) && static_cast<int>(atoms.size()) < kMaxAtoms)
                atoms.push_back(Atom{c, {}});
        Insert(atoms, true);
        return 1;
    }
    case kBackspace:
        if (m_readOnly) return 1;
        if (DeleteSelection()) {
            Notify();
        } else if (m_caret > 0) {
            // Steps the caret back first, then erases the atom it now points at; the anchor must
            // follow or a selection would appear.
            m_atoms.erase(m_atoms.begin() + --m_caret);
            m_anchor = m_caret;
            Changed();
            Notify();
        } else if (!m_headerLocked && !m_header.empty()) {
            // Backspace at the very start removes the whole header in one press, unless it is
            // locked.
            m_header.clear();
            Changed();
        }
        return 1;
    default:
        if (platform::IsControlCharacter(ch)) return 0;
        if (!m_readOnly) Insert({Atom{ch, {}}}, true);
        return 1;
    }
}

int Kite2DRichEdit::OnIMEComPosition() { return 1; }

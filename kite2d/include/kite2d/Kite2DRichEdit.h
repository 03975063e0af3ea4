// A multi-line edit of text runs mixed with inline pictures (emoticons by picture name), wrapped
// at its width. Content is read back piece by piece: GetContent(i, &type) gives text runs as type
// 0 and pictures as type 1 with the name they were added under. An optional header ("name" shown
// as "name：") leads the content, is not editable and stands at the start of the first piece.
// While it holds nothing (no content, no header) and is not active it shows its default text, as
// the line edit does. Editing (unless read-only): characters, Backspace, Delete, arrows and Home/End (with Shift they
// select, as does dragging), Ctrl+A, C, X, V as their control characters (pictures are copied as
// their names), Shift+Enter as a line break; each change is reported to the parent's
// OnEditChange; Enter passes on to the parent.
#pragma once

#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Kite2DRichEdit : public Kite2DWindows {
public:
    Kite2DRichEdit() { SetPaintsInputState(true); }
    ~Kite2DRichEdit() override;
    int OnPaint() override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnLButtonDown(Kite2DPoint point) override;
    int OnKeyDown(unsigned int key) override;
    int OnChar(wchar_t ch) override;
    int OnIMEComPosition() override;

    void AddText(const wchar_t* text);
    void AddImage(const wchar_t* pictureName);
    // Removes the content (the header stays).
    void SetEmpty();
    // Lays the content out again at the current width.
    void Refresh();
    // locked: 1 the header can only be replaced by another SetHeader (the private-chat target).
    void SetHeader(const wchar_t* name, int locked);
    const wchar_t* GetHeader() const { return m_header.c_str(); }
    // The index-th piece, or null past the last; *type 0 text, 1 picture name. The text stays valid
    // until the content changes.
    const wchar_t* GetContent(int index, int* type);

    void SetTextColor(K2DCOLOR color) { InvalidateIf(kite2d::Assign(m_color, color)); }
    K2DCOLOR GetTextColor() const { return m_color; }
    // The hint shown while empty.
    void SetDefaultText(const wchar_t* text, K2DCOLOR color);
    const std::wstring& GetDefaultText() const { return m_defaultText; }
    // True while the hint is what it shows.
    bool ShowsDefaultText();
    void SetTextHeight(int pixels);
    int GetTextHeight() const { return m_height; }
    void SetReadOnly(int on) { InvalidateIf(kite2d::Assign(m_readOnly, on != 0)); }
    // 0: content may draw outside the window (rows that grow after their layout).
    void SetClipDraw(int on);
    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    K2DCOLOR GetBgColor() const { return m_background.GetColor(); }
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    void SetMargin(int left, int top, int right, int bottom) {
        InvalidateIf(kite2d::Assign(m_margin, Kite2DRect(left, top, right, bottom)));
    }
    // Pieces of content at most (characters and pictures; 1 .. kMaxAtoms).
    void SetMaxLength(int atoms);
    void SetLineSpace(int pixels);
    // Pictures taller than this are drawn this high, scaled with their shape kept; 0: as they are.
    void SetImageHeightLimit(int pixels);

    // Widest line when nothing wraps; *height receives that layout's height.
    int GetMaxWidth(int* height = nullptr);
    // Height of the content wrapped at width pixels.
    int GetHeightLimitWidth(int width);
    // Height of the content as laid out at the current width.
    int GetContentHeight();
    int GetCaret() const { return m_caret; }
    // Selected pieces of content [start, end) counted in characters and pictures.
    void SetSel(int start, int end);
    void GetSel(int* start, int* end) const;

    static constexpr int kMaxAtoms = 20000;

protected:
    Kite2DRect PaintBounds() override;

private:
    struct Atom {
        wchar_t ch = 0;
        std::wstring image;  // non-empty: a picture
    };
    struct Placed {
        int x, y, w, h, line;
    };
    struct Layout {
        std::vector<Placed> atoms;  // one per displayed atom (header first)
        std::vector<int> lineTops, lineHeights;
        int width = 0, height = 0;
    };
    std::vector<Atom> Displayed() const;
    int HeaderLength() const;
    Layout Lay(int width);
    int AtomWidth(const Atom& a, int* height);
    Kite2DSprite* Picture(const std::wstring& name);
    const Layout& Current();
    void Insert(const std::vector<Atom>& atoms, bool notify);
    bool DeleteSelection();
    void Notify();
    std::wstring SelectedText() const;
    void MoveCaret(int to);
    int IndexAt(Kite2DPoint point);
    void Changed();
    int TextLineHeight();

    std::vector<Atom> m_atoms;
    std::wstring m_header;
    bool m_headerLocked = false;
    int m_caret = 0;  // in m_atoms
    int m_anchor = 0;
    int m_maxAtoms = kMaxAtoms;
    K2DCOLOR m_color = 0xFF000000;
    std::wstring m_defaultText;
    K2DCOLOR m_defaultColor = 0xFFB4B4B4;
    int m_height = 12;
    int m_lineSpace = 2;
    int m_imageHeightLimit = 0;
    bool m_readOnly = false;
    bool m_clip = true;
    Kite2DRect m_margin;
    Kite2DBackground m_background{this};
    std::map<std::wstring, std::unique_ptr<Kite2DPicture>> m_pictures;
    Layout m_layout;
    int m_layoutWidth = -1;
    bool m_dirty = true;
    int m_measuredWidth = -1;  // of the last GetHeightLimitWidth, -1 when none stands
    int m_measuredHeight = 0;
    std::vector<std::pair<int, std::wstring>> m_pieces;
    bool m_piecesDirty = true;
};

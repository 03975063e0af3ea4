// A one-line text edit: caret, selection (shift with the arrows, dragging), clipboard (Ctrl+A, C,
// X, V as their control characters), a length limit, digits-only and read-only modes, a password
// character and a grey default text while empty. Every change of the text is reported to the
// parent's OnEditChange with the edit's id; Enter and unknown keys pass on to the parent.
#pragma once

#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

#include <string>

class Kite2DLineEdit : public Kite2DWindows {
public:
    Kite2DLineEdit() { SetPaintsInputState(true); }
    ~Kite2DLineEdit() override;
    int OnPaint() override;
    int OnLButtonDown(Kite2DPoint point) override;
    int OnMouseMove(Kite2DPoint point) override;
    int OnKeyDown(unsigned int key) override;
    int OnChar(wchar_t ch) override;
    int OnIMEComPosition() override;

    // Replaces the text (cut to the limit; digits only in that mode); reports no change.
    void SetText(const wchar_t* text);
    const wchar_t* GetText() const { return m_text.c_str(); }
    // The text read as a decimal number, 0 when it is none; kept inside the int range.
    int GetTextAsInt() const;
    void SetTextColor(K2DCOLOR color) { InvalidateIf(kite2d::Assign(m_color, color)); }
    void SetTextHeight(int pixels) {
        InvalidateIf(kite2d::Assign(m_height, pixels > 0 && pixels <= 512 ? pixels : m_height));
    }
    void SetDefaultText(const wchar_t* text, K2DCOLOR color);
    void SetMargin(int left, int top, int right, int bottom) {
        InvalidateIf(kite2d::Assign(m_margin, Kite2DRect(left, top, right, bottom)));
    }
    void SetNumberOnly(int on) { m_numberOnly = on != 0; }
    void SetReadOnly(int on) { InvalidateIf(kite2d::Assign(m_readOnly, on != 0)); }
    // Characters at most (1 .. kMaxChars).
    void SetMaxLength(int chars);
    void SetPasswordChar(wchar_t ch) { InvalidateIf(kite2d::Assign(m_password, ch)); }
    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }

    int GetCaret() const { return m_caret; }
    void SetSel(int start, int end);
    void GetSel(int* start, int* end) const;

    static constexpr int kMaxChars = 4096;

private:
    std::wstring Shown() const;
    Kite2DRect TextArea() const;
    int XOf(int index);
    int IndexAt(int x);
    bool Accepts(wchar_t ch) const;
    void Insert(const std::wstring& text);
    bool DeleteSelection();
    void Changed();
    void MoveCaret(int to);

    std::wstring m_text;
    int m_caret = 0;
    int m_anchor = 0;
    int m_scroll = 0;
    int m_maxChars = kMaxChars;
    bool m_numberOnly = false;
    bool m_readOnly = false;
    bool m_selecting = false;
    wchar_t m_password = 0;
    K2DCOLOR m_color = 0xFF000000;
    int m_height = 12;
    std::wstring m_defaultText;
    K2DCOLOR m_defaultColor = 0xFFB4B4B4;
    Kite2DRect m_margin;
    Kite2DBackground m_background{this};
};

// A text with its look, drawn into a rectangle (statics, buttons, progress bars). A change of the
// text or its look repaints the control.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <string>

class Kite2DDevice;
class Kite2DWindows;

class Kite2DCaption {
public:
    explicit Kite2DCaption(Kite2DWindows* owner) : m_owner(owner) {}
    void SetText(const wchar_t* text) { Changed(kite2d::Assign(m_text, std::wstring(text ? text : L""))); }
    const std::wstring& GetText() const { return m_text; }
    void SetColor(K2DCOLOR color) { Changed(kite2d::Assign(m_color, color)); }
    K2DCOLOR GetColor() const { return m_color; }
    // K2D_DT_* bits: 0 left, 1 centred, 2 right, 4 vertically centred, 16 wrapped, ...
    void SetAlign(unsigned align) { Changed(kite2d::Assign(m_align, align)); }
    unsigned GetAlign() const { return m_align; }
    void SetHeight(int pixels) { Changed(kite2d::Assign(m_height, pixels > 0 && pixels <= 512 ? pixels : m_height)); }
    int GetHeight() const { return m_height; }
    void Paint(Kite2DDevice* device, const Kite2DRect& rect) const;
    // Width of the text on one line at the given text height.
    int WidthAt(Kite2DDevice* device, int textHeight) const;
    // Height of the text wrapped at the given width.
    int HeightAt(Kite2DDevice* device, int width) const;

private:
    void Changed(bool changed);

    Kite2DWindows* m_owner;
    std::wstring m_text;
    K2DCOLOR m_color = 0xFF000000;
    unsigned m_align = 0;
    int m_height = 12;
};

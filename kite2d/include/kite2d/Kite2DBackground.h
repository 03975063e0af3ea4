// Background of a control: a colour (0: none) under an optional picture stretched over the window.
// A change of either repaints the control.
#pragma once

#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DTypes.h"

class Kite2DWindows;

class Kite2DBackground {
public:
    explicit Kite2DBackground(Kite2DWindows* owner) : m_owner(owner) {}
    void SetColor(K2DCOLOR color);
    K2DCOLOR GetColor() const { return m_color; }
    // 1 when loaded.
    int SetPic(const wchar_t* name);
    Kite2DPicture& Picture() { return m_picture; }
    const std::wstring& PicName() const { return m_picture.Name(); }
    void Paint(Kite2DDevice* device, const Kite2DRect& rect);

private:
    Kite2DWindows* m_owner;
    K2DCOLOR m_color = 0;
    Kite2DPicture m_picture;
};

// Background of a control: a colour (0: none) under an optional picture stretched over the window.
#pragma once

#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DTypes.h"

class Kite2DBackground {
public:
    void SetColor(K2DCOLOR color) { m_color = color; }
    K2DCOLOR GetColor() const { return m_color; }
    int SetPic(Kite2DDevice* device, const wchar_t* name) { return m_picture.Set(device, name); }
    Kite2DPicture& Picture() { return m_picture; }
    void Paint(Kite2DDevice* device, const Kite2DRect& rect);

private:
    K2DCOLOR m_color = 0;
    Kite2DPicture m_picture;
};

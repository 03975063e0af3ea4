// A panel: a window with a background colour and picture under its children.
#pragma once

#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

class Kite2DDialog : public Kite2DWindows {
public:
    ~Kite2DDialog() override;
    int OnPaint() override;

    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    K2DCOLOR GetBgColor() const { return m_background.GetColor(); }
    // The picture is stretched over the dialog; 1 when loaded.
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    // A window that draws its own frame: a band of `color` over the top `height` pixels, above
    // the background and under the children. `on` 0 removes it.
    void SetTitleBarSystem(int on, int height, K2DCOLOR color);

private:
    Kite2DBackground m_background{this};
    int m_titleBarHeight = 0;
    K2DCOLOR m_titleBarColor = 0;
};

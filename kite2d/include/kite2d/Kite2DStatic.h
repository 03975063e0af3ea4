// A label: background colour and picture, then its text.
#pragma once

#include "kite2d/Kite2DCaption.h"
#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

class Kite2DStatic : public Kite2DWindows {
public:
    ~Kite2DStatic() override;
    int OnPaint() override;

    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    K2DCOLOR GetBgColor() const { return m_background.GetColor(); }
    // The name the picture was set by; empty where none is set.
    const std::wstring& GetBgPicName() const { return m_background.PicName(); }
    void SetText(const wchar_t* text) { m_caption.SetText(text); }
    const wchar_t* GetText() const { return m_caption.GetText().c_str(); }
    void SetTextColor(K2DCOLOR color) { m_caption.SetColor(color); }
    // K2D_DT_* bits: 0 left, 1 centred, 2 right; 4 adds vertical centring; text wraps at the width
    // unless K2D_DT_SINGLELINE is given.
    void SetTextAlign(unsigned align) { m_caption.SetAlign(align); }
    void SetTextHeight(int pixels) { m_caption.SetHeight(pixels); }
    int GetTextHeight() const { return m_caption.GetHeight(); }
    // Width of the text on one line drawn at height pixels.
    int GetWidthLimitHeight(int height) { return m_caption.WidthAt(GetKite2DEV(), height); }
    // Height of the text wrapped at width pixels.
    int GetHeightLimitWidth(int width) { return m_caption.HeightAt(GetKite2DEV(), width); }

private:
    Kite2DBackground m_background{this};
    Kite2DCaption m_caption{this};
};

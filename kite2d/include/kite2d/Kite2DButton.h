// A button: background picture, then the state picture (normal, hover, pressed; the pressed one
// also while disabled), then an optional text. Without any picture it is an invisible click area.
// A click reaches the parent's OnLButtonClk with the button's id.
#pragma once

#include "kite2d/Kite2DCaption.h"
#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DStatePictures.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

class Kite2DButton : public Kite2DWindows {
public:
    Kite2DButton();
    ~Kite2DButton() override;
    int OnPaint() override;

    // Null or "" leaves a state without picture.
    void SetBtnPic(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
        m_states.Set(normal, hover, pressed);
    }
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    // Disabled: shown with the third picture and takes no clicks.
    void SetEnable(int enable) { EnableWindow(enable); }
    int GetEnable() const { return IsEnableWindow() ? 1 : 0; }
    void SetText(const wchar_t* text) { m_caption.SetText(text); }
    const wchar_t* GetText() const { return m_caption.GetText().c_str(); }
    // The names the pictures were set by; empty where none is set.
    const std::wstring& GetBtnPicName() const { return m_states.NormalName(); }
    const std::wstring& GetBgPicName() const { return m_background.PicName(); }
    // False while the normal picture is missing or damaged: the button then shows nothing of its own.
    bool HasBtnPic() { return m_states.ShowsNormal(GetKite2DEV()); }
    void SetTextColor(K2DCOLOR color) { m_caption.SetColor(color); }
    void SetTextHeight(int pixels) { m_caption.SetHeight(pixels); }

private:
    Kite2DBackground m_background{this};
    Kite2DStatePictures m_states{this};
    Kite2DCaption m_caption{this};
};

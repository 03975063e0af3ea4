// A progress bar over a 64-bit range: background, a bar for the position, then a text.
#pragma once

#include "kite2d/Kite2DCaption.h"
#include "kite2d/Kite2DBackground.h"
#include "kite2d/Kite2DPicture.h"
#include "kite2d/Kite2DWindows.h"

#include <cstdint>

class Kite2DProgressCtrl : public Kite2DWindows {
public:
    Kite2DProgressCtrl();
    ~Kite2DProgressCtrl() override;
    int OnPaint() override;

    // A range with max <= min shows an empty bar.
    void SetRange(int64_t min, int64_t max);
    int64_t GetRangeMin() const { return m_min; }
    int64_t GetRangeMax() const { return m_max; }
    // Kept inside the range.
    void SetPos(int64_t pos);
    int64_t GetPos() const { return m_pos; }
    // Width in pixels of the bar for the current position.
    int GetBarWidth() const;

    void SetBgColor(K2DCOLOR color) { m_background.SetColor(color); }
    int SetBgPic(const wchar_t* name) { return m_background.SetPic(name); }
    void SetBarColor(K2DCOLOR color) { InvalidateIf(kite2d::Assign(m_barColor, color)); }
    int SetBarPic(const wchar_t* name);
    void SetText(const wchar_t* text) { m_caption.SetText(text); }
    const wchar_t* GetText() const { return m_caption.GetText().c_str(); }
    void SetTextColor(K2DCOLOR color) { m_caption.SetColor(color); }
    void SetTextAlign(unsigned align) { m_caption.SetAlign(align | K2D_DT_VCENTER | K2D_DT_SINGLELINE); }
    void SetTextHeight(int pixels) { m_caption.SetHeight(pixels); }

private:
    int64_t m_min = 0, m_max = 100, m_pos = 0;
    K2DCOLOR m_barColor = 0xFF3C9BE6;
    Kite2DBackground m_background{this};
    Kite2DPicture m_barPicture;
    Kite2DCaption m_caption{this};
};

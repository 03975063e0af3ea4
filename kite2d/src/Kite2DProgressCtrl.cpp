/*
 * Draws a bar as wide as the position's share of the range, over the background and under the
 * caption. Changes of range and position ask for a repaint when the bar's width in pixels differs,
 * so tiny steps in a long range cost no painting.
 */
#include "kite2d/Kite2DProgressCtrl.h"

#include "kite2d/Kite2DDevice.h"

#include <algorithm>

Kite2DProgressCtrl::Kite2DProgressCtrl() { m_caption.SetAlign(K2D_DT_CENTER | K2D_DT_VCENTER | K2D_DT_SINGLELINE); }

Kite2DProgressCtrl::~Kite2DProgressCtrl() = default;

void Kite2DProgressCtrl::SetRange(int64_t min, int64_t max) {
    const int bar = GetBarWidth();
    m_min = min;
    m_max = max;
    // Brings the old position into the new range: 80 of 0..100 becomes 50 when the range shrinks
    // to 0..50.
    SetPos(m_pos);
    InvalidateIf(GetBarWidth() != bar);
}

void Kite2DProgressCtrl::SetPos(int64_t pos) {
    const int bar = GetBarWidth();
    m_pos = m_max > m_min ? std::clamp(pos, m_min, m_max) : m_min;
    InvalidateIf(GetBarWidth() != bar);
}

int Kite2DProgressCtrl::SetBarPic(const wchar_t* name) {
    int loaded = 0;
    InvalidateIf(m_barPicture.Set(GetKite2DEV(), name, &loaded));
    return loaded;
}

int Kite2DProgressCtrl::GetBarWidth() const {
    if (m_max <= m_min) return 0;
    // Long double keeps the ratio exact enough over the whole 64-bit range without overflow.
    long double min = static_cast<long double>(m_min);
    long double ratio = (static_cast<long double>(m_pos) - min) / (static_cast<long double>(m_max) - min);
    // Rounds down: position 1 of 0..3 in a 200 pixel window gives 66.
    return static_cast<int>(ratio * GetWindowRect().Width());
}

int Kite2DProgressCtrl::OnPaint() {
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& r = GetWindowRect();
    m_background.Paint(device, r);
    Kite2DRect bar(r.left, r.top, r.left + GetBarWidth(), r.bottom);
    if (!bar.IsEmpty()) {
        if (m_barPicture.Get(device))
            m_barPicture.DrawStretched(device, bar);
        else
            device->Render_Fill(bar, m_barColor);
    }
    m_caption.Paint(device, r);
    return 1;
}

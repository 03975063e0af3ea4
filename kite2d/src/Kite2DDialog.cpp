#include "kite2d/Kite2DDialog.h"

Kite2DDialog::~Kite2DDialog() = default;

int Kite2DDialog::OnPaint() {
    m_background.Paint(GetKite2DEV(), GetWindowRect());
    return 1;
}

/*
 * A shown pop-up hides itself once a timer tick or a loss of activation finds it neither pushed
 * nor holding activation, after the base handler has run.
 */
#include "kite2d/Kite2DPopDialog.h"

Kite2DPopDialog::Kite2DPopDialog() {
    SetOwnClicks(true);
    SetGoesOnPressOutside(true);
    SetUserDialog(true);
}

Kite2DPopDialog::~Kite2DPopDialog() = default;

int Kite2DPopDialog::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (IsShowWindow() && !IsPushed() && !HoldsActivation()) ShowWindow(0);
    return 1;
}

int Kite2DPopDialog::OnActive(int active) {
    Kite2DDialog::OnActive(active);
    if (!active && IsShowWindow() && !IsPushed() && !HoldsActivation()) ShowWindow(0);
    return 1;
}

/*
 * Covers its area with translucent black and adds no controls.
 */
#include "ui/NetConnectRetry.h"

int NetConnectRetry::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgColor(0x50000000);
    return 1;
}

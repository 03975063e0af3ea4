#pragma once
// The shade over the room while the connection is being made again.

#include "kite2d/Kite2DDialog.h"

class NetConnectRetry : public Kite2DDialog {
public:
    int OnCreate() override;
};

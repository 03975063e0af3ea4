#pragma once
// The notice that the connection is lost, with the last error number.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

class NetDisconnect : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    // Clicks on the notice go nowhere.
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    Kite2DStatic* m_picture = nullptr;
    Kite2DStatic* m_text = nullptr;
    OwnedChildren m_children;
};

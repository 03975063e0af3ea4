#pragma once
// The scrolling system bulletin, shown for the seconds the notice gives.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

class SysNoticeDlg : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    // The bulletin goes, at its user's close or at the end of its seconds, and tells its parent,
    // which gives back the place it took.
    void Go();

    Kite2DButton* m_close = nullptr;
    int m_scroll = 0;
    int m_end = 0;
    int m_textWidth = 0;
    OwnedChildren m_children;
};

#pragma once
// The own user card: avatar, level, coins, the way to the next level, family marks, and the
// buttons to the card bag and the car garage. Filled from the room state each time it shows.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DProgressCtrl.h"
#include "kite2d/Kite2DStatic.h"

class PanelHost;

class SelectUserInfo : public Kite2DPopDialog {
public:
    explicit SelectUserInfo(PanelHost& host) : m_host(host) {}
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void RefreshInfo();

private:
    Kite2DProgressCtrl m_progress;
    Kite2DStatic m_avatar, m_level, m_halo, m_nickname, m_coinIcon, m_coins, m_familyTitle;
    Kite2DButton m_familyIcon, m_cardBag, m_car;
    PanelHost& m_host;
};

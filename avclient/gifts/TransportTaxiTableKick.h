#pragma once
// The bid for a car seat: at least the seat's minimum and at most the own coins. It has no close
// button; it hides once the bid is posted or when it loses the activation.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

class PanelHost;

class TransportTaxiTableKick : public Kite2DPopDialog {
public:
    explicit TransportTaxiTableKick(PanelHost& host) : m_host(host) {}
    int OnCreate() override;
    int OnShowWindow(int show) override { return Kite2DPopDialog::OnShowWindow(show); }
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetSeat(int mountsId, int index, int minimumBid);

private:
    void Take();

    Kite2DStatic m_minimum;
    Kite2DLineEdit m_bid;
    Kite2DButton m_take;
    int m_mountsId = 0, m_index = 0, m_minimumBid = 0;
    PanelHost& m_host;
};

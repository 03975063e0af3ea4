#pragma once
// The VIP room entry: the tickets owned and needed for a VIP anchor's room; enter posts the
// entry when there are enough. It hides when the activation leaves it.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <string>

class PanelHost;

class EnterVIPTableDlg : public Kite2DPopDialog {
public:
    explicit EnterVIPTableDlg(PanelHost& host) : m_host(host) {}
    int OnCreate() override;
    int OnTimer(unsigned int) override { return 1; }
    int OnShowWindow(int show) override { return Kite2DDialog::OnShowWindow(show); }
    int OnActive(int active) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    // Each reports 0 while the pop-up is not created.
    int SetAnchorName(const std::string& anchor);
    int SetTicketCostId(int id);
    int SetOwnedTickets(int count);
    int SetNeededTickets(int count);
    void PostVipEnter();

private:
    int m_ticketId = 0;
    int m_owned = 0;
    int m_needed = 0;
    std::string m_anchor;
    Kite2DStatic m_ownedText;
    Kite2DStatic m_neededText;
    Kite2DStatic m_howTo;
    Kite2DButton m_enter;
    Kite2DButton m_cancel;
    Kite2DButton m_close;
    PanelHost& m_host;
};

#pragma once
// Red packets and gift boxes: grab buttons scattered over the room that post one grab each and
// age away; the make dialog (amounts of 10 to 100 times 10,000 coins); the help shown while the
// anchor is off air; and the short notice of a red-diamond gift.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <string>

class PanelHost;
class PaymentExchange;

class RedPacket : public Kite2DDialog {
public:
    explicit RedPacket(PanelHost& host) : m_host(host) {}
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    void SetIndex(int index) { m_index = index; }
    // 0 a red packet, otherwise a gift box.
    void SetKind(int kind);

private:
    // Milliseconds since shown, -1 while hidden; 64 bits so that long lifetimes count on.
    int64_t m_elapsedMs = -1;
    int m_index = 0;
    int m_kind = 0;
    Kite2DButton m_grab;
    Kite2DStatic m_overlay;
    PanelHost& m_host;
};

class RedPacketSetting : public Kite2DPopDialog {
public:
    explicit RedPacketSetting(PanelHost& host) : m_host(host) {}
    // The prompt that opens over the setting when the coins fall short.
    void SetPayment(PaymentExchange* payment) { m_payment = payment; }
    static constexpr int64_t kLeastCoins = 100000;

    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    void Confirm();

    Kite2DButton m_close, m_confirm, m_cancel;
    Kite2DLineEdit m_amount;
    PanelHost& m_host;
    PaymentExchange* m_payment = nullptr;
};

class RedPacketHelp : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

private:
    Kite2DButton m_close;
};

class RedDiamondNtfDlg : public Kite2DDialog {
public:
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnShowWindow(int show) override;

    // Both names as the service sends them, in UTF-8.
    void SetNotice(const std::string& giverUtf8, const std::string& receiverUtf8);

private:
    static constexpr int kHalfSecondsUp = 6;

    Kite2DButton m_background;
    Kite2DStatic m_giver, m_receiver;
    int m_halfSecondsShown = 0;
};

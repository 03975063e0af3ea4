#pragma once
// The gift dialog: the gift's name, picture, receiver, quantity and total above the clicked cell.
// Its send button checks the coins (owned pieces first), asks the table's anchor to confirm an
// expensive gift, swallows a repeated click and posts PresentGift; short of coins it turns into a
// payment prompt. It hides when it loses the activation, unless to its quantity picker.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DLineEdit.h"
#include "kite2d/Kite2DPopDialog.h"
#include "kite2d/Kite2DStatic.h"

#include <cstdint>
#include <string>

class PanelHost;
class SelectPresentNum;

class PopDialog_VirtualPropOpt : public Kite2DPopDialog {
public:
    // The quantity picker is the gift panel's, beside the dialog.
    PopDialog_VirtualPropOpt(PanelHost& host, SelectPresentNum& picker) : m_host(host), m_picker(picker) {}
    // Milliseconds of a monotonic clock, for the repeat guard; tests set their own.
    using TickSource = uint32_t (*)();
    static void SetTickSource(TickSource source);
    static constexpr uint32_t kRepeatMs = 200;

    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnActive(int active) override;
    int OnShowWindow(int show) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    int OnEditChange(unsigned int id) override;

    int SetPropId(int goodsId);
    int SetOwnedCount(int64_t count);
    int SetPropName(const std::wstring& name);
    int SetPictureFile(const std::wstring& file);
    int SetReceiver(const std::string& account, const std::wstring& nickname);
    int SetUnitPrice(int price);
    int SetNumber(int number);

    void ShowNormalState();
    void ShowShortageState();
    void ShowConfirmState();
    // 1 when the dialog may close (posted, swallowed as a repeat, or no window to post from);
    // 0 when the coins fell short.
    int SendGift(int goodsId, int number);

private:
    enum class Layout { Normal, Shortage, Confirm };
    void ShowLayout(Layout layout);
    // Neither the dialog nor its quantity picker holds the activation.
    bool LostActivation();
    void OnSendClick();
    void ToggleQuantityPicker();

    Kite2DStatic m_title, m_picture, m_receiverText, m_quantityLabel;
    Kite2DLineEdit m_numberEdit;
    Kite2DButton m_arrow;
    Kite2DStatic m_valueLabel, m_coinIcon, m_valueText, m_message;
    Kite2DButton m_send, m_confirm, m_cancel, m_payment, m_exchange, m_close;

    int m_goodsId = 0;
    int m_unitPrice = 0;
    int64_t m_owned = 0;
    int m_number = 0;
    int64_t m_total = 0;
    std::string m_receiverAccount;
    std::wstring m_receiverNickname;
    PanelHost& m_host;
    SelectPresentNum& m_picker;
};

// "亲，您游戏币或等级不够": the payment prompt other senders open when coins or level fall short.
class PaymentExchange : public Kite2DPopDialog {
public:
    int OnCreate() override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;
    // Opens over `dialog`, which stays open beneath (the user may lower the amount there) and is
    // active again once the prompt closes.
    void ShowOver(Kite2DWindows* dialog);

private:
    Kite2DStatic m_message;
    Kite2DButton m_payment, m_exchange, m_close;
};

namespace giftui {
// Closing a gift dialog or a payment prompt gives the gifts back to the table's anchor.
void ResetGiftReceiver();
}  // namespace giftui

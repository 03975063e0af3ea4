/*
 * Prices a gift, checks that it may be sent and posts it, using one window that switches between a
 * normal, a confirm and a shortage layout. The setters fill the dialog, the unit price before the
 * number, because SetNumber computes the total from it; typed amounts come back through SetNumber
 * too. A send click passes through OnSendClick to SendGift, and either may stop at another layout
 * instead of posting. PaymentExchange is a separate prompt with the same two page buttons. Coins
 * and page links are read from g_RoomState at the moment of use, and the repeat guard is shared by
 * all gift dialogs.
 */
#include "gifts/GiftDialog.h"

#include "gifts/GiftControls.h"
#include "gifts/GiftPages.h"
#include "gifts/PropCells.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "core/worker/PanelCommands.h"
#include "platform/Win32Kernel.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <algorithm>

namespace {

uint32_t SystemTick() { return GetTickCount(); }

// Null never gets in here: SetTickSource replaces it with SystemTick, so SendGift can call the
// source unchecked.
PopDialog_VirtualPropOpt::TickSource g_tickSource = SystemTick;
// The last post of any gift dialog; 0 before the first.
uint32_t g_lastPostTick = 0;

// True as soon as one car type in any category lists an owned car; an empty configuration counts
// as owning none.
bool OwnsACar() {
    for (const auto& [category, types] : g_RoomState.motoringConfig)
        for (const auto& [typeId, type] : types)
            if (!type.ownedCars.empty()) return true;
    return false;
}

}  // namespace

namespace giftui {
// Changes only the room-wide target. A dialog that is already filled keeps its own
// m_receiverAccount until SetReceiver is called again.
void ResetGiftReceiver() {
    g_RoomState.targetAccount = g_RoomState.currentTable;
    g_RoomState.targetNickName = g_RoomState.currentAnchorName;
}
}  // namespace giftui

void PopDialog_VirtualPropOpt::SetTickSource(TickSource source) {
    g_tickSource = source ? source : SystemTick;
    // Ticks of two clocks can't be compared, so changing the source also forgets the last post;
    // the next SendGift then passes the repeat guard whatever the new clock reads.
    g_lastPostTick = 0;
}

int PopDialog_VirtualPropOpt::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xffffffff);
    using giftui::MakeButton;
    using giftui::MakeText;
    MakeText(m_title, this, L"礼物名称", 0xff505050);
    giftui::MakePicture(m_picture, this, L"Pic\\prop_default.png");
    MakeText(m_receiverText, this, L"送给：当前主播", 0xff505050);
    MakeText(m_quantityLabel, this, L"数量：", 0xff505050);
    giftui::MakeAmountEdit(m_numberEdit, this, 1, 7, L"Pic\\givenum_input.png", L"1");
    MakeButton(m_arrow, this, L"Btn\\arrowdown_normal.png", L"Btn\\arrowdown_highlight.png",
               L"Btn\\arrowdown_down.png");
    MakeText(m_valueLabel, this, L"价值：", 0xff505050, K2D_DT_SINGLELINE);
    giftui::MakePicture(m_coinIcon, this, L"Pic\\coin_little.png");
    MakeText(m_valueText, this, L"100000", 0xff505050);
    giftui::MakeRefusal(m_message, this, L"游戏币不足");
    MakeButton(m_send, this, L"Btn\\giving_button.png", L"Btn\\giving_button_active.png",
               L"Btn\\giving_button_hover.png");
    MakeButton(m_confirm, this, L"Btn\\giving_button.png", L"Btn\\giving_button_active.png",
               L"Btn\\giving_button_hover.png");
    MakeButton(m_cancel, this, L"Btn\\giving_cancel_button.png", L"Btn\\giving_cancel_button_hover.png",
               L"Btn\\giving_cancel_button_active.png");
    MakeButton(m_payment, this, L"Btn\\giving_payment_button.png", L"Btn\\giving_payment_hover.png",
               L"Btn\\giving_payment_active.png");
    MakeButton(m_exchange, this, L"Btn\\giving_exchange_button.png", L"Btn\\giving_exchange_hover.png",
               L"Btn\\giving_exchange_active.png");
    MakeButton(m_close, this, L"Btn\\header_close.png", L"Btn\\header_close.png", L"Btn\\header_close.png");
    // Enter sends, or confirms a large gift; Escape answers the question, else closes as the close button.
    SetDialogKeys({&m_send, &m_confirm}, {&m_cancel, &m_close});
    // Must come after all the controls above are created, because ShowLayout shows or hides every
    // one of them.
    ShowNormalState();
    return 1;
}

int PopDialog_VirtualPropOpt::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int width = r.Width();
    using giftui::PlaceIn;
    PlaceIn(m_title, r, 8, 2, 160, 20);
    PlaceIn(m_picture, r, 8, 26, 60, 60);
    PlaceIn(m_receiverText, r, 8, 89, 160, 18);
    PlaceIn(m_quantityLabel, r, 76, 30, 40, 18);
    PlaceIn(m_numberEdit, r, 111, 28, 90, 21);
    PlaceIn(m_arrow, r, 182, 30, 17, 17);
    // "价值：" keeps to one line: where the font draws it wider than its 32 pixels, the coin and the
    // value move right by as much rather than the label wrapping under itself.
    const int valueShift = std::max(0, m_valueLabel.GetWidthLimitHeight(m_valueLabel.GetTextHeight()) - 32);
    // The label grows by the same shift that moves its neighbours. Drawn 40 pixels wide, it gives
    // a shift of 8: the label is 40 wide, the coin starts at 118 and the value at 134.
    PlaceIn(m_valueLabel, r, 76, 52, 32 + valueShift, 18);
    PlaceIn(m_coinIcon, r, 110 + valueShift, 53, 15, 15);
    PlaceIn(m_valueText, r, 126 + valueShift, 52, 160, 18);
    PlaceIn(m_message, r, 8, 38, width - 16, 18);
    PlaceIn(m_send, r, 172, 83, 59, 25);
    // Confirm and payment share one place, as do cancel and exchange. ShowLayout shows at most one
    // of these pairs at a time, so a new layout must keep them apart.
    PlaceIn(m_confirm, r, 32, 66, 59, 25);
    PlaceIn(m_cancel, r, width - 90, 66, 59, 25);
    PlaceIn(m_payment, r, 32, 66, 59, 25);
    PlaceIn(m_exchange, r, width - 90, 66, 59, 25);
    PlaceIn(m_close, r, width - 23, 1, 22, 20);
    return 1;
}

// The single place that decides which controls belong to which layout. The normal controls and the
// message exclude each other because the message line lies across them. The texts are not touched
// here, so a caller sets m_message before switching to Confirm or Shortage.
void PopDialog_VirtualPropOpt::ShowLayout(Layout layout) {
    roomui::KeepActivation(this);
    const bool normal = layout == Layout::Normal;
    for (Kite2DWindows* w :
         std::initializer_list<Kite2DWindows*>{&m_title, &m_picture, &m_receiverText, &m_quantityLabel, &m_numberEdit,
                                               &m_arrow, &m_valueLabel, &m_coinIcon, &m_valueText, &m_send})
        w->ShowWindow(normal);
    m_message.ShowWindow(!normal);
    m_confirm.ShowWindow(layout == Layout::Confirm);
    m_cancel.ShowWindow(layout == Layout::Confirm);
    m_payment.ShowWindow(layout == Layout::Shortage);
    m_exchange.ShowWindow(layout == Layout::Shortage);
    m_close.ShowWindow(1);
}

void PopDialog_VirtualPropOpt::ShowNormalState() { ShowLayout(Layout::Normal); }
void PopDialog_VirtualPropOpt::ShowShortageState() { ShowLayout(Layout::Shortage); }
void PopDialog_VirtualPropOpt::ShowConfirmState() { ShowLayout(Layout::Confirm); }

int PopDialog_VirtualPropOpt::OnShowWindow(int show) {
    Kite2DPopDialog::OnShowWindow(show);
    SetShortTimers(show != 0);  // it looks for a lost activation at 20 ms
    // Each showing starts from the normal layout, so a question or shortage left from the last
    // time does not reappear.
    if (show) ShowNormalState();
    return 1;
}

// The picker is a window of its own, so opening it takes the activation from the dialog; counting
// it as part of the dialog keeps the dialog open while a quantity is chosen.
bool PopDialog_VirtualPropOpt::LostActivation() {
    if (IsActiveChild()) return false;
    return !m_picker.IsActiveChild();
}

int PopDialog_VirtualPropOpt::OnTimer(unsigned int id) {
    // Not the pop-up's own check: the quantity picker may hold the activation meanwhile.
    Kite2DDialog::OnTimer(id);
    if (id == 20 && IsShowWindow() && LostActivation()) ShowWindow(0);
    return 1;
}

int PopDialog_VirtualPropOpt::OnActive(int active) {
    // Goes straight to Kite2DDialog, as OnTimer does, so that LostActivation alone decides about
    // hiding here.
    Kite2DDialog::OnActive(active);
    if (!active && IsShowWindow() && LostActivation()) ShowWindow(0);
    return 1;
}

// Like the other setters, it stores nothing and returns 0 while the dialog has no window. The id
// also decides the car check, the picker's height and the command that is posted.
int PopDialog_VirtualPropOpt::SetPropId(int goodsId) {
    if (IsNull()) return 0;
    m_goodsId = goodsId;
    return 1;
}

// Only SendGift uses this count; the value shown by SetNumber still prices every piece, owned ones
// included.
int PopDialog_VirtualPropOpt::SetOwnedCount(int64_t count) {
    if (IsNull()) return 0;
    m_owned = count;
    return 1;
}

int PopDialog_VirtualPropOpt::SetPropName(const std::wstring& name) {
    if (IsNull()) return 0;
    m_title.SetText(name.c_str());
    return 1;
}

int PopDialog_VirtualPropOpt::SetPictureFile(const std::wstring& file) {
    if (IsNull()) return 0;
    m_picture.SetBgPic(file.c_str());
    return 1;
}

int PopDialog_VirtualPropOpt::SetReceiver(const std::string& account, const std::wstring& nickname) {
    if (IsNull()) return 0;
    m_receiverAccount = account;
    m_receiverNickname = nickname;
    m_receiverText.SetText((L"赠送给：" + nickname).c_str());
    return 1;
}

// Does not recompute the total: call SetNumber afterwards, or the dialog goes on showing and
// checking the value at the old price.
int PopDialog_VirtualPropOpt::SetUnitPrice(int price) {
    if (IsNull()) return 0;
    m_unitPrice = price;
    return 1;
}

int PopDialog_VirtualPropOpt::SetNumber(int number) {
    if (IsNull()) return 0;
    m_numberEdit.SetText(std::to_wstring(number).c_str());
    m_number = number;
    // Widened before multiplying, since the edit takes seven digits: 9999999 pieces at 300 coins
    // are 2999999700, more than a 32-bit int holds.
    m_total = static_cast<int64_t>(m_unitPrice) * number;
    m_valueText.SetText(std::to_wstring(m_total).c_str());
    // When the coins cover the full value, the message goes and the send button is shown. A larger
    // value changes nothing here: the shortage is judged at the click, where SendGift first
    // deducts the owned pieces.
    if (m_total <= g_RoomState.selfCoins) {
        m_message.ShowWindow(0);
        m_send.ShowWindow(1);
        m_cancel.ShowWindow(0);
    }
    return 1;
}

int PopDialog_VirtualPropOpt::OnEditChange(unsigned int id) {
    if (id == m_numberEdit.GetIDItem()) SetNumber(m_numberEdit.GetTextAsInt());
    return 1;
}

int PopDialog_VirtualPropOpt::OnLButtonClk(unsigned int id, intptr_t) {
    const RoomState& s = g_RoomState;
    if (id == m_arrow.GetIDItem()) {
        ToggleQuantityPicker();
    } else if (id == m_close.GetIDItem()) {
        giftui::ResetGiftReceiver();
        ShowWindow(0);
    } else if (id == m_send.GetIDItem()) {
        OnSendClick();
    } else if (id == m_confirm.GetIDItem()) {
        // The large-gift question has just been answered, so this calls SendGift directly; going
        // through OnSendClick would ask it again. A result of 0 means the shortage layout is now
        // showing, and the dialog must stay open for it.
        if (m_receiverAccount != s.selfAccount && m_number > 0 && SendGift(m_goodsId, m_number)) ShowWindow(0);
    } else if (id == m_cancel.GetIDItem()) {
        ShowWindow(0);
    } else if (id == m_payment.GetIDItem()) {
        giftui::OpenPage(s.paymentUrl, L"PopDialog_VirtualPropOpt::OnLButtonClk");
    } else if (id == m_exchange.GetIDItem()) {
        giftui::OpenPage(s.exchangeUrl, L"PopDialog_VirtualPropOpt::OnLButtonClk");
    }
    return 1;
}

void PopDialog_VirtualPropOpt::ToggleQuantityPicker() {
    if (m_picker.IsShowWindow()) {
        m_picker.ShowWindow(0);
        return;
    }
    const Kite2DRect& edit = m_numberEdit.GetWindowRect();
    // The picker hangs from the lower left corner of the amount edit and is 20 pixels taller for
    // the timed gift, so the goods id must be set before it opens.
    m_picker.MoveWindow(edit.left, edit.bottom, 92, m_goodsId == giftui::kTimedGift ? 210 : 190);
    m_picker.ShowWindow(1);
}

// Checks run from the cheapest refusal to the post: a car gift without a car gets a tip, a gift to
// oneself is ignored silently, and an anchor's large gift turns into a question. Nothing is posted
// before all three have passed.
void PopDialog_VirtualPropOpt::OnSendClick() {
    const RoomState& s = g_RoomState;
    if (giftui::IsCarGift(m_goodsId) && !OwnsACar()) {
        m_host.ShowTip(L"拥有座驾后，才能赠送座驾专属礼物哦！");
        return;
    }
    if (m_receiverAccount == s.selfAccount) return;
    // The limit itself passes without a question: 200 pieces at 500 coins make 100000 and are sent
    // at once, 201 make 100500 and ask first.
    if (s.selfIsAnchor && m_total > 100000) {
        m_message.SetText(L"礼物价值超过10万游戏币，确认赠送？");
        ShowConfirmState();
        return;
    }
    // SendGift runs for every sender, but only an anchor's dialog closes after it; for others it
    // stays open for a further gift.
    if (m_number > 0 && SendGift(m_goodsId, m_number) && s.selfIsAnchor) ShowWindow(0);
}

int PopDialog_VirtualPropOpt::SendGift(int goodsId, int number) {
    if (IsNull()) return 0;
    // Owned pieces are used up first and only the rest costs coins. With 10 wanted, 4 owned and a
    // price of 50, 6 pieces cost 300; holding 250 coins, the user is told that 50 are missing. If
    // the owned pieces cover the number, the coins are not looked at.
    const int64_t uncovered = static_cast<int64_t>(number) - m_owned;
    if (uncovered > 0) {
        const int64_t cost = uncovered * m_unitPrice;
        if (cost > g_RoomState.selfCoins) {
            m_message.SetText(
                (L"游戏币不足，还差" + std::to_wstring(cost - g_RoomState.selfCoins) + L"游戏币").c_str());
            ShowShortageState();
            return 0;
        }
    }
    const uint32_t now = g_tickSource();
    // Unsigned subtraction stays right when the 32-bit tick wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms, still a repeat. A repeat returns 1, so the caller treats it like the post it follows.
    // The time is not renewed for a repeat, so steady clicking gets through again after 200 ms.
    if (g_lastPostTick != 0 && now - g_lastPostTick < kRepeatMs) return 1;
    g_lastPostTick = now;
    if (!GetMasterHwnd()) return 1;
    PtInner::PresentGift gift;
    gift.set_username_dst(m_receiverAccount);
    std::string nickname;
    // Protobuf string fields carry UTF-8, so the wide nickname is converted before it is set.
    WideToUtf8(m_receiverNickname, &nickname);
    gift.set_nickname_dst(nickname);
    gift.set_propid(goodsId);
    gift.set_number(number);
    std::string body;
    // The timed gift travels in the same message as any other; only the command tells them apart.
    if (gift.SerializeToString(&body))
        m_host.PostCommand(goodsId == giftui::kTimedGift ? PanelCommand::TimedGiftPresent : PanelCommand::PresentGift,
                           body);
    return 1;
}

// Payment prompt.

int PaymentExchange::OnCreate() {
    Kite2DPopDialog::OnCreate();
    SetBgColor(0xffffffff);
    giftui::MakeRefusal(m_message, this, L"亲，您游戏币或等级不够");
    giftui::MakeButton(m_payment, this, L"Btn\\giving_payment_button.png", L"Btn\\giving_payment_hover.png",
                       L"Btn\\giving_payment_active.png");
    giftui::MakeButton(m_exchange, this, L"Btn\\giving_exchange_button.png", L"Btn\\giving_exchange_hover.png",
                       L"Btn\\giving_exchange_active.png");
    giftui::MakeButton(m_close, this, L"Btn\\header_close.png", L"Btn\\header_close.png", L"Btn\\header_close.png");
    SetDialogKeys({}, {&m_close});  // closing puts the gift receiver back
    return 1;
}

int PaymentExchange::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    giftui::PlaceIn(m_message, r, 8, 38, r.Width() - 16, 18);
    giftui::PlaceIn(m_payment, r, 32, 66, 59, 25);
    giftui::PlaceIn(m_exchange, r, r.Width() - 90, 66, 59, 25);
    giftui::PlaceIn(m_close, r, r.Width() - 23, 1, 22, 20);
    return 1;
}

void PaymentExchange::ShowOver(Kite2DWindows* dialog) {
    // The owner is set before showing, so that the prompt opens already tied to the dialog beneath
    // it.
    SetOwner(dialog);
    ShowWindow(1);
}

int PaymentExchange::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_close.GetIDItem()) {
        giftui::ResetGiftReceiver();
        ShowWindow(0);
    } else if (id == m_payment.GetIDItem()) {
        // Opening a page leaves the prompt up; only the close button hides it and resets the
        // receiver.
        giftui::OpenPage(g_RoomState.paymentUrl, L"PaymentExchange::OnLButtonClk");
    } else if (id == m_exchange.GetIDItem()) {
        giftui::OpenPage(g_RoomState.exchangeUrl, L"PaymentExchange::OnLButtonClk");
    }
    return 1;
}

/*
 * Runs the exchange dialog from set-up to the request. SelectDirection keeps the chosen direction
 * in two opposite flags; OnConfirm reads them with the amount field, and Decide turns balance and
 * amount into a request or a tip. The balances in the shared state are only read here, never
 * changed. Confirm, cancel, Escape and close all leave through End, which takes the window off the
 * boss-key list.
 */
#include "KQExchangeBean.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"

#include "common/Utilities.h"

#include <cstdlib>

// A balance below zero has nothing to give, as one of zero: no request of a negative amount.
KQExchangeBean::Decision KQExchangeBean::Decide(bool coinsToBeans, int64_t balance, int64_t amount) {
    // With a balance of 100, an amount of 250 becomes 100 and 40 stays 40. The test for a positive
    // balance keeps a balance of -5 from being returned as the amount.
    if (balance > 0 && amount > balance) {
        return {balance, nullptr};  // more than there is: the whole balance
    }
    if (amount > 0 && amount <= balance) {
        return {amount, nullptr};
    }
    // Asked before the amount is blamed: with nothing to give, an amount of 0 also gets the
    // balance tip. The last tip is left for a positive balance with an amount of 0 or less.
    if (balance <= 0) {
        return {0, coinsToBeans ? L"亲：您游戏币不足，请充值" : L"亲：您当前游戏豆数量为0"};
    }
    return {0, L"亲：兑换数量不能为0哦"};
}

LRESULT KQExchangeBean::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 419, 299);
    SetWindowText(L"兑换游戏豆");
    m_frame.SetCaptionHeight(150);
    m_frame.SetTitleImageFile(L"SysMenu\\exchange_bean_bg.png");
    SetPopUpCloseButton(m_frame);
    m_frame.SubclassWindow(m_hWnd);
    // Taken once the frame is set up and attached; the label, buttons and pictures below share it
    // as their background.
    const HDC back = m_frame.GetMemDC();

    m_amountLabel.Create(m_hWnd, 0, 0);
    m_amountLabel.SetParentBackground(1, back);
    m_amountLabel.SetFont(nullptr, 20);
    m_amountLabel.SetText(L"兑换数量", 0x000000);

    m_amountField.SetTextColor(0x603437);
    m_amountField.SetBkImageFile(L"edit\\exchange_textarea.png");
    m_amountField.SetPromptText(L"请输入您的兑换数量");
    m_amountField.SubclassWindow(GetDlgItem(kAmountId));
    m_amountField.SetFont(nullptr, 20);
    // Nine digits keep the amount at 999999999 or less, which fits a 32-bit long and the
    // 16-character buffer in OnConfirm.
    m_amountField.SendMessage(EM_LIMITTEXT, 9);
    m_amountField.SetFocus();

    struct Button {
        KQSkinButton& button;
        int id;
        const wchar_t* pictures[4];
    } buttons[] = {
        {m_coinsToBeans,
         kCoinsToBeansId,
         {L"Button\\cointobean_btn.png", L"Button\\cointobean_btn_hover.png", L"Button\\cointobean_btn_active.png",
          L"Button\\cointobean_btn_active.png"}},
        {m_beansToCoins,
         kBeansToCoinsId,
         {L"Button\\beantocoin_btn.png", L"Button\\beantocoin_btn_hover.png", L"Button\\beantocoin_btn_active.png",
          L"Button\\beantocoin_btn_active.png"}},
        {m_confirm,
         kConfirmId,
         {L"SysBtn\\button_01_03.png", L"SysBtn\\button_02_03.png", L"SysBtn\\button_03_03.png",
          L"SysBtn\\button_01_03.png"}},
        {m_cancel,
         kCancelId,
         {L"SysBtn\\button_01_05.png", L"SysBtn\\button_02_05.png", L"SysBtn\\button_03_05.png",
          L"SysBtn\\button_01_05.png"}},
    };
    for (Button& button : buttons) {
        button.button.Create(m_hWnd, 0, button.id);
        button.button.SetImageFiles(button.pictures[0], button.pictures[1], button.pictures[2], button.pictures[3]);
        button.button.SetCursor(IDC_HAND);
        button.button.SetParentBackground(1, back);
    }
    m_coinsToBeansPicture.Create(m_hWnd, 0, 1);
    m_coinsToBeansPicture.SetImageFile(L"Button\\cointobean_btn_active.png");
    m_beansToCoinsPicture.Create(m_hWnd, 0, 2);
    m_beansToCoinsPicture.SetImageFile(L"Button\\beantocoin_btn_active.png");
    for (KQSkinStatic* picture : {&m_coinsToBeansPicture, &m_beansToCoinsPicture}) {
        picture->SetParentBackground(1, back);
    }

    // Each direction button and its picture share one rectangle, for example 38, 108, 167, 36, so
    // swapping them in SelectDirection moves nothing.
    struct Place {
        HWND hwnd;
        int x, y, cx, cy;
    } places[] = {
        {m_coinsToBeans, 38, 108, 167, 36},  {m_coinsToBeansPicture, 38, 108, 167, 36},
        {m_beansToCoins, 215, 108, 167, 36}, {m_beansToCoinsPicture, 215, 108, 167, 36},
        {m_amountLabel, 85, 171, 70, 20},    {m_amountField, 160, 164, 190, 30},
        {m_confirm, 69, 244, 125, 36},       {m_cancel, 224, 244, 125, 36},
    };
    for (const Place& place : places) {
        ::MoveWindow(place.hwnd, place.x, place.y, place.cx, place.cy, TRUE);
    }
    // Has to wait until the buttons and pictures exist, because it shows and hides them.
    SelectDirection(true);
    // Makes Enter in the dialog choose confirm.
    SendMessage(DM_SETDEFID, kConfirmId);
    m_host.RegisterBossKeyWindow(m_hWnd);
    // A result of 0 tells the system not to set the focus itself, which would undo the SetFocus
    // above.
    return 0;  // the focus stays in the amount field
}

// The amount field hands Enter up as a character: it confirms, as the default button does.
LRESULT KQExchangeBean::OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam != 13) {
        handled = FALSE;
        return 0;
    }
    OnConfirm();
    return 0;
}

// The selected direction shows its picture in place of its button.
void KQExchangeBean::SelectDirection(bool coinsToBeans) {
    // Exactly one of the two flags is 1 after each call; OnConfirm reads only the first.
    m_coinsToBeansOn = coinsToBeans ? 1 : 0;
    m_beansToCoinsOn = coinsToBeans ? 0 : 1;
    m_coinsToBeansPicture.ShowWindow(coinsToBeans ? SW_SHOW : SW_HIDE);
    m_coinsToBeans.ShowWindow(coinsToBeans ? SW_HIDE : SW_SHOW);
    m_beansToCoinsPicture.ShowWindow(coinsToBeans ? SW_HIDE : SW_SHOW);
    m_beansToCoins.ShowWindow(coinsToBeans ? SW_SHOW : SW_HIDE);
}

LRESULT KQExchangeBean::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kCoinsToBeansId: SelectDirection(true); break;
    case kBeansToCoinsId: SelectDirection(false); break;
    case kConfirmId: OnConfirm(); break;
    case kCancelId:
    // Shares the path of the cancel button, so Escape sends no request either.
    case IDCANCEL:  // Escape
        End();
        break;
    default: handled = FALSE; break;
    }
    return 0;
}

LRESULT KQExchangeBean::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End();
    return 0;
}

LRESULT KQExchangeBean::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
    // The system sends the colour question to the parent, with the edit's handle in lParam. It is
    // handed back to the edit, and the answer must be returned because it is the brush for the
    // background.
    return ::SendMessageW(reinterpret_cast<HWND>(lParam), OCM_CTLCOLOREDIT, wParam, lParam);
}

void KQExchangeBean::End() {
    // Done before the dialog ends, while the window handle is still valid.
    m_host.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
}

void KQExchangeBean::OnConfirm() {
    wchar_t text[16] = {};
    ::GetWindowTextW(m_amountField.m_hWnd, text, 16);
    m_amount = std::wcstol(text, nullptr, 10);  // at most nine digits: no number gives 0
    const bool coinsToBeans = m_coinsToBeansOn == 1;
    // The balance is that of the side being given away: coins for coins to beans, otherwise beans.
    const Decision decision = Decide(coinsToBeans, coinsToBeans ? m_state.gameCoins : m_state.gameBeans, m_amount);
    if (decision.tip != nullptr) {
        m_host.ShowTip(decision.tip);
    } else if (coinsToBeans) {
        // Sends the decided amount, not the typed one: 500 typed with 300 coins requests 300.
        m_host.doCoin2BeanReq(decision.amount);
    } else {
        m_host.doBean2CoinReq(decision.amount);
    }
    // Reached after a tip as well, so a refused amount also closes the dialog and the user has to
    // open it again.
    End();
    // Guests skip the prop bag request; for others it goes out even when only a tip was shown.
    if (m_state.guest != 1) {
        m_host.doHallPropReq(1);
    }
}

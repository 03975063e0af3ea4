#include "KQExchangeBean.h"

#include "HallGlobalState.h"
#include "HallPanelHost.h"
#include "HallPopUp.h"

#include "common/Utilities.h"

#include <cstdlib>

// A balance below zero has nothing to give, as one of zero: no request of a negative amount.
KQExchangeBean::Decision KQExchangeBean::Decide(bool coinsToBeans, int64_t balance, int64_t amount) {
    if (balance > 0 && amount > balance) {
        return {balance, nullptr};  // more than there is: the whole balance
    }
    if (amount > 0 && amount <= balance) {
        return {amount, nullptr};
    }
    if (balance <= 0) {
        return {0, coinsToBeans ? L"亲：您游戏币不足，请充值" : L"亲：您当前游戏豆数量为0"};
    }
    return {0, L"亲：兑换数量不能为0哦"};
}

LRESULT KQExchangeBean::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    PlaceAsPopUp(m_hWnd, 419, 299);
    SetWindowText(L"兑换游戏豆");
    frame_.SetCaptionHeight(150);
    frame_.SetTitleImageFile(L"SysMenu\\exchange_bean_bg.png");
    SetPopUpCloseButton(frame_);
    frame_.SubclassWindow(m_hWnd);
    const HDC back = frame_.GetMemDC();

    amountLabel_.Create(m_hWnd, 0, 0);
    amountLabel_.SetParentBackground(1, back);
    amountLabel_.SetFont(nullptr, 20);
    amountLabel_.SetText(L"兑换数量", 0x000000);

    amountField_.SetTextColor(0x603437);
    amountField_.SetBkImageFile(L"edit\\exchange_textarea.png");
    amountField_.SetPromptText(L"请输入您的兑换数量");
    amountField_.SubclassWindow(GetDlgItem(kAmountId));
    amountField_.SetFont(nullptr, 20);
    amountField_.SendMessage(EM_LIMITTEXT, 9);
    amountField_.SetFocus();

    struct Button {
        KQSkinButton& button;
        int id;
        const wchar_t* pictures[4];
    } buttons[] = {
        {coinsToBeans_, kCoinsToBeansId,
         {L"Button\\cointobean_btn.png", L"Button\\cointobean_btn_hover.png", L"Button\\cointobean_btn_active.png",
          L"Button\\cointobean_btn_active.png"}},
        {beansToCoins_, kBeansToCoinsId,
         {L"Button\\beantocoin_btn.png", L"Button\\beantocoin_btn_hover.png", L"Button\\beantocoin_btn_active.png",
          L"Button\\beantocoin_btn_active.png"}},
        {confirm_, kConfirmId,
         {L"SysBtn\\button_01_03.png", L"SysBtn\\button_02_03.png", L"SysBtn\\button_03_03.png",
          L"SysBtn\\button_01_03.png"}},
        {cancel_, kCancelId,
         {L"SysBtn\\button_01_05.png", L"SysBtn\\button_02_05.png", L"SysBtn\\button_03_05.png",
          L"SysBtn\\button_01_05.png"}},
    };
    for (Button& button : buttons) {
        button.button.Create(m_hWnd, 0, button.id);
        button.button.SetImageFiles(button.pictures[0], button.pictures[1], button.pictures[2], button.pictures[3]);
        button.button.SetCursor(IDC_HAND);
        button.button.SetParentBackground(1, back);
    }
    coinsToBeansPicture_.Create(m_hWnd, 0, 1);
    coinsToBeansPicture_.SetImageFile(L"Button\\cointobean_btn_active.png");
    beansToCoinsPicture_.Create(m_hWnd, 0, 2);
    beansToCoinsPicture_.SetImageFile(L"Button\\beantocoin_btn_active.png");
    for (KQSkinStatic* picture : {&coinsToBeansPicture_, &beansToCoinsPicture_}) {
        picture->SetParentBackground(1, back);
    }

    struct Place {
        HWND hwnd;
        int x, y, cx, cy;
    } places[] = {
        {coinsToBeans_, 38, 108, 167, 36},        {coinsToBeansPicture_, 38, 108, 167, 36},
        {beansToCoins_, 215, 108, 167, 36},       {beansToCoinsPicture_, 215, 108, 167, 36},
        {amountLabel_, 85, 171, 70, 20},          {amountField_, 160, 164, 190, 30},
        {confirm_, 69, 244, 125, 36},             {cancel_, 224, 244, 125, 36},
    };
    for (const Place& place : places) {
        ::MoveWindow(place.hwnd, place.x, place.y, place.cx, place.cy, TRUE);
    }
    SelectDirection(true);
    host_.RegisterBossKeyWindow(m_hWnd);
    return 0;  // the focus stays in the amount field
}

// The selected direction shows its picture in place of its button.
void KQExchangeBean::SelectDirection(bool coinsToBeans) {
    coinsToBeansOn_ = coinsToBeans ? 1 : 0;
    beansToCoinsOn_ = coinsToBeans ? 0 : 1;
    coinsToBeansPicture_.ShowWindow(coinsToBeans ? SW_SHOW : SW_HIDE);
    coinsToBeans_.ShowWindow(coinsToBeans ? SW_HIDE : SW_SHOW);
    beansToCoinsPicture_.ShowWindow(coinsToBeans ? SW_HIDE : SW_SHOW);
    beansToCoins_.ShowWindow(coinsToBeans ? SW_SHOW : SW_HIDE);
}

LRESULT KQExchangeBean::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kCoinsToBeansId: SelectDirection(true); break;
    case kBeansToCoinsId: SelectDirection(false); break;
    case kConfirmId: OnConfirm(); break;
    case kCancelId:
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
    return ::SendMessageW(reinterpret_cast<HWND>(lParam), OCM_CTLCOLOREDIT, wParam, lParam);
}

void KQExchangeBean::End() {
    host_.UnregisterBossKeyWindow(m_hWnd);
    EndDialog(1);
}

void KQExchangeBean::OnConfirm() {
    wchar_t text[16] = {};
    ::GetWindowTextW(amountField_.m_hWnd, text, 16);
    amount_ = std::wcstol(text, nullptr, 10);  // at most nine digits: no number gives 0
    const bool coinsToBeans = coinsToBeansOn_ == 1;
    const Decision decision = Decide(coinsToBeans, coinsToBeans ? state_.gameCoins : state_.gameBeans, amount_);
    if (decision.tip != nullptr) {
        host_.ShowTip(decision.tip);
    } else if (coinsToBeans) {
        host_.doCoin2BeanReq(decision.amount);
    } else {
        host_.doBean2CoinReq(decision.amount);
    }
    End();
    if (state_.guest != 1) {
        host_.doHallPropReq(1);
    }
}

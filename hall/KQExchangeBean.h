#pragma once
// The modal coin/bean exchange: the user picks a direction and an amount; the amount is checked
// against the balance, the request goes out through the main window, and the prop bag is asked for
// afterwards so that the balances come back from the server. Every way out ends it with 1.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinStatic.h"

#include "platform/Win32AtlWindow.h"

#include <cstdint>
#include <string>

struct HallGlobalState;
class HallPanelHost;

class KQExchangeBean : public CDialogImpl<KQExchangeBean> {
public:
    enum { IDD = 32 };
    enum ControlId {
        kCoinsToBeansId = 4,
        kBeansToCoinsId = 5,
        kConfirmId = 6,
        kCancelId = 7,
        kAmountId = 247,
    };

    // What a confirm does: the amount to request, or (tip not null) the tip instead.
    struct Decision {
        int64_t amount;
        const wchar_t* tip;
    };
    static Decision Decide(bool coinsToBeans, int64_t balance, int64_t amount);

    KQExchangeBean(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}

    BEGIN_MSG_MAP(KQExchangeBean)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCtlColorEdit(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);
    void SelectDirection(bool coinsToBeans);
    void OnConfirm();
    void End();

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinStatic m_amountLabel;
    KQSkinEdit m_amountField;
    KQSkinStatic m_coinsToBeansPicture, m_beansToCoinsPicture;
    KQSkinButton m_coinsToBeans, m_beansToCoins, m_confirm, m_cancel;
    int m_coinsToBeansOn = 1;
    int m_beansToCoinsOn = 0;
    int64_t m_amount = 0;
};

#pragma once
// The personal-info panel at the main window's upper left: the user's picture, nickname and three
// balances, and the buttons to the account pages, the coin/bean exchange and the notice page. It
// changes only through Refresh and SetAvatarFile.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinHyperLink.h"
#include "skin/SkinStatic.h"

#include "platform/Win32AtlWindow.h"

#include <cstdint>
#include <string>

struct HallGlobalState;
class HallPanelHost;

class KQPersonInfo : public CDialogImpl<KQPersonInfo> {
public:
    enum { IDD = 30 };
    enum ControlId {
        kAvatarId = 0,
        kNicknameId = 1,
        kCurrencyValueId = 5,
        kCoinsValueId = 6,
        kBeansValueId = 7,
        kAccountId = 8,
        kRechargeId = 9,
        kDealingsId = 10,
        kExchangeId = 11,
        kNoticeId = 13,
    };

    KQPersonInfo(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}

    void Refresh();
    // A file that is no picture gives the default one and a log line.
    void SetAvatarFile(const std::wstring& path);
    // Balances with a "," before every third digit from the right; the sign in front.
    static std::wstring GroupDigits(int64_t value);
    // The text a value static shows now.
    std::wstring ValueText(int id) const;

    BEGIN_MSG_MAP(KQPersonInfo)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void OnExchange();
    void OnNotice();

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinStatic m_avatar;
    KQSkinHyperLink m_nickname;
    KQSkinStatic m_currencyLabel, m_coinsLabel, m_beansLabel;
    KQSkinStatic m_currencyValue, m_coinsValue, m_beansValue;
    KQSkinButton m_account, m_recharge, m_dealings, m_exchange, m_notice;
};

#pragma once
// The question asked when the main window is closed: quit (preselected) or switch account.
// Ends with 1 to go on closing (the account-switch flag set for a switch), 2 to stay.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

#include "platform/Win32AtlWindow.h"

struct HallGlobalState;
class HallPanelHost;

class KQQuitDlg : public CDialogImpl<KQQuitDlg> {
public:
    enum { IDD = 26 };
    static constexpr int kSwitchAccountId = 258;
    static constexpr int kQuitId = 259;
    static constexpr int kConfirmId = 0;
    static constexpr int kCancelId = 1;

    KQQuitDlg(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}

    BEGIN_MSG_MAP(KQQuitDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void End(int result);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinButton m_confirm, m_cancel, m_switchAccount, m_quit;
};

#pragma once
// The settings drop-down under the main window's settings button (personal settings, system
// settings, help), and the system settings window with its three switches. Both live as long as
// the main window and are only shown and hidden.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"

#include "platform/Win32AtlWindow.h"

#include <functional>

struct HallGlobalState;
class HallPanelHost;

class KQConfigDlg : public CDialogImpl<KQConfigDlg> {
public:
    enum { IDD = 24 };
    enum ControlId { kPersonalId = 0, kHelpId = 1, kSystemId = 2 };
    static constexpr wchar_t kPersonalSettingsPath[] = L"/usercenter/usermanage!detail.action";

    KQConfigDlg(HallGlobalState& state, HallPanelHost& host, std::function<void()> showSystemSettings)
        : m_state(state), m_host(host), m_showSystemSettings(std::move(showSystemSettings)) {}

    BEGIN_MSG_MAP(KQConfigDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnActivate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    std::function<void()> m_showSystemSettings;
    KQSkinDialog m_frame;
    KQSkinButton m_personal, m_help, m_system;
};

class KQSysConfigDlg : public CDialogImpl<KQSysConfigDlg> {
public:
    enum { IDD = 23 };
    enum ControlId { kAutoLoginId = 256, kNoQuitDialogId = 257, kBossKeyId = 258 };

    KQSysConfigDlg(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}

    // The three boxes from the flags.
    void SyncChecks();
    // Centred, shown on top and on the boss-key list.
    void Show();

    BEGIN_MSG_MAP(KQSysConfigDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinButton m_boxes[3];
};

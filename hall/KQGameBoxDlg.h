#pragma once
// The game box under the main window's game button: the poker button starts the poker window,
// the card-game button opens the card-game dialog. Made anew for each press (the main window keeps
// the last one); it closes itself when another window becomes active.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinStatic.h"

#include "platform/Win32AtlWindow.h"

struct HallGlobalState;
class HallPanelHost;

// The command with which the box asks its owner (the main window) to run the card-game dialog:
// run from the box's own handler, the modal dialog would outlive the box it deactivates.
inline constexpr int kOpenCardGameCommand = 8;

class KQGameBoxDlg : public CWindowImpl<KQGameBoxDlg> {
public:
    DECLARE_WND_CLASS(L"KQGameBoxDlg")
    enum ControlId { kPokerId = 0, kCardGameId = 1 };

    KQGameBoxDlg(HallGlobalState& state, HallPanelHost& host, HWND owner)
        : m_state(state), m_host(host), m_owner(owner) {}
    // Opens the box at (owner's left + 288, top + 50), 514 x 177; false when it cannot be made.
    bool Open();

    BEGIN_MSG_MAP(KQGameBoxDlg)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_ACTIVATE, OnActivate)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnActivate(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void OnClickDZPoker();

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    HWND m_owner;
    KQSkinDialog m_frame;
    KQSkinButton m_poker, m_cardGame;
};

// The card game's two fields with their base bet, minimum beans and players; a start button asks
// for a room of its field when the beans reach the minimum, else shows a tip.
class KQDoudizhuDlg : public CDialogImpl<KQDoudizhuDlg> {
public:
    enum { IDD = 29 };
    enum ControlId { kNoviceStartId = 6, kAdvancedStartId = 7 };

    KQDoudizhuDlg(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}
    // The text of value static 1 to 6.
    std::wstring ValueText(int number) const;

    BEGIN_MSG_MAP(KQDoudizhuDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    void Start(int level);
    void End();

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    KQSkinStatic m_values[6];
    KQSkinButton m_noviceStart, m_advancedStart;
};

#pragma once
// The modal login dialog: account (with the remembered accounts), password, the two boxes, and
// the login, guest and register buttons. It checks the input, derives the digest and asks the
// main window to send; a 50 ms tick follows the login through the shared flags and ends the
// dialog with 1 once the login sequence is complete. Closing it ends it with 2.

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinEdit.h"
#include "skin/SkinHyperLink.h"
#include "skin/SkinStatic.h"

#include "skin/WindowIcons.h"

#include "platform/Win32AtlWindow.h"

#include <string>
#include <vector>

struct HallGlobalState;
class KQHallMainDlg;

// The combo's messages to its parent.
inline constexpr UINT WM_ACCOUNT_SELECTED = 2024;  // wParam: the selection (-1 for none)
inline constexpr UINT WM_ACCOUNT_EDITED = 2025;

// The account field: an editable combo that shows a grey prompt while empty and unfocused.
class CAutoCombo : public CWindowImpl<CAutoCombo> {
public:
    static constexpr wchar_t kPrompt[] = L"请输入您的账号";

    ~CAutoCombo() override;
    // The field's and its drop list's font: weight 500, the given height.
    void SetFont(int height);

    BEGIN_MSG_MAP(CAutoCombo)
    MESSAGE_HANDLER(WM_CTLCOLOREDIT, OnCtlColorEdit)
    MESSAGE_HANDLER(OCM_COMMAND, OnReflectedCommand)
    END_MSG_MAP()

private:
    LRESULT OnCtlColorEdit(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnReflectedCommand(UINT, WPARAM, LPARAM, BOOL&);

    int m_promptShown = 1;
    HFONT m_font = nullptr;
};

// The password field. A remembered password stands in it as a placeholder, which the user never
// typed: the first edit (a character, Backspace, Delete, a paste) takes the whole placeholder away,
// wherever the caret stood, so that what is typed is the new password.
class CPasswordField : public KQSkinEdit {
public:
    // Puts in the placeholder of a remembered password.
    void HoldRemembered(const wchar_t* placeholder);

    BEGIN_MSG_MAP(CPasswordField)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    MESSAGE_HANDLER(WM_PASTE, OnPaste)
    MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    CHAIN_MSG_MAP(KQSkinEdit)
    END_MSG_MAP()

private:
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnKeyDown(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnPaste(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSetText(UINT, WPARAM, LPARAM, BOOL&);
    void DropPlaceholder();

    int m_holdsRemembered = 0;
};

class KQLoginDlg : public CDialogImpl<KQLoginDlg> {
public:
    enum { IDD = 10 };
    static constexpr UINT_PTR kTickTimer = 0;

    KQLoginDlg(HallGlobalState& state, KQHallMainDlg& main);

    BEGIN_MSG_MAP(KQLoginDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_CHAR, OnChar)
    MESSAGE_HANDLER(WM_ACCOUNT_SELECTED, OnAccountSelected)
    MESSAGE_HANDLER(WM_ACCOUNT_EDITED, OnAccountEdited)
    END_MSG_MAP()

    // Also the timer's work; public for the tests that step it.
    void OnTimerTick();

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnChar(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnAccountSelected(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnAccountEdited(UINT, WPARAM, LPARAM, BOOL&);

    void Close();
    bool EnsureConnection();
    void ForgetFailedAttempt();
    // The notice's line for this tick; "" when there is none.
    LPCWSTR NoticeLine();
    void OnLoginButton();
    void OnLoginClick();
    void OnGuestButton();
    void OnRegisterButton();
    void SetUpControls();
    void SetButtonsEnabled(bool enabled);
    void StopAttempt(const wchar_t* status);
    std::wstring FieldText(HWND field) const;
    void SetChecked(KQSkinButton& box, int checked);

    HallGlobalState& m_state;
    KQHallMainDlg& m_main;
    KQSkinDialog m_frame;
    CPasswordField m_password;
    CAutoCombo m_account;
    KQSkinHyperLink m_forgotPassword;
    KQSkinButton m_autoLogin, m_remember, m_login, m_register, m_guest;
    KQSkinStatic m_status;
    WindowIcons m_icons;
    int m_guestPending = 0;  // the visitor request waits for the connection, as the login does
    // Said in the status line while nothing else is, until the user first logs in or enters as a
    // guest: its lines in turn, a few seconds each.
    std::vector<std::wstring> m_notice;
    unsigned m_noticeTicks = 0;
};

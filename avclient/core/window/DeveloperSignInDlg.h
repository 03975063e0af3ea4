#pragma once
// The developer sign-in dialog: one button per test account, a box for the production hall and
// one for guest mode. An account button signs in through DeveloperSignIn and destroys the
// dialog, which ends its message loop; the close box ends the program. A hall connection that
// breaks is logged.

#include "core/app/DeveloperSignIn.h"
#include "core/net/NetEventTarget.h"

#include "platform/Win32Dialog.h"

#include <functional>
#include <string>

class KQAVClientUserSelectDlg : private NetEventTarget {
public:
    // Shows a failure owned by the dialog, then ends the program.
    using Fail = std::function<void(HWND owner, const std::wstring& text, const std::wstring& caption)>;
    // Ends the program with the code.
    using Exit = std::function<void(int code)>;

    static constexpr int kProductionBox = 1124;
    static constexpr int kGuestBox = 1125;

    KQAVClientUserSelectDlg(ClientState& state, DeveloperConfig config, Fail fail, Exit exit);
    ~KQAVClientUserSelectDlg();
    KQAVClientUserSelectDlg(const KQAVClientUserSelectDlg&) = delete;
    KQAVClientUserSelectDlg& operator=(const KQAVClientUserSelectDlg&) = delete;

    // Modeless, without a parent, hidden until shown; null when it cannot be made.
    HWND Create();

    void SetReplyTimeout(uint32_t milliseconds) { m_signIn.SetReplyTimeout(milliseconds); }

private:
    static INT_PTR CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT msg, WPARAM wParam);
    // NetEventTarget, on the connection's receive thread.
    void OnNetMessage(uint32_t id, std::string* body) override;
    void OnNetDisconnect(int error) override;
    void OnNetEventDisConnect(int error);
    void OnInitDialog();
    void OnCommand(int id, int code);
    void OnAccountClick(int id);
    void Centre();
    DialogTemplate BuildTemplate() const;

    DeveloperSignIn m_signIn;
    Fail m_fail;
    Exit m_exit;
    HWND m_hwnd = nullptr;
};

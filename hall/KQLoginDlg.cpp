#include "KQLoginDlg.h"

#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "KQHallMainDlg.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"

#include "platform/Win32Controls.h"
#include "platform/Win32Shell.h"

#include <tinyxml2.h>

#include <iterator>
#include <string>

namespace {

constexpr int kAccountId = 242;
constexpr int kPasswordId = 245;
constexpr int kLoginId = 246;
constexpr int kRememberId = 253;
constexpr int kAutoLoginId = 254;
constexpr int kRegisterId = 264;
constexpr int kGuestId = 265;
constexpr int kForgotId = 249;
constexpr wchar_t kPasswordPrompt[] = L"请输入您的密码";
constexpr wchar_t kPlaceholder[] = L"______";
// The link's colour: the dialog's own background colour would hide the status on it.
constexpr COLORREF kStatusColour = 0x96797E;
constexpr int kLoginComplete = 6;

bool IsValidAccountText(const std::wstring& text) {
    for (const wchar_t c : text) {
        const bool ok = (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- the account combo ----

LRESULT CAutoCombo::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM, BOOL&) {
    SetTextColor(reinterpret_cast<HDC>(wParam), promptShown_ ? 0x909090 : 0x000000);
    return 0;
}

LRESULT CAutoCombo::OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (HIWORD(wParam)) {
    case CBN_EDITCHANGE:
        ::SendMessageW(GetParent(), WM_ACCOUNT_EDITED, 0, 0);
        handled = FALSE;
        break;
    case CBN_CLOSEUP:
        ::SendMessageW(GetParent(), WM_ACCOUNT_SELECTED, SendMessage(CB_GETCURSEL), 0);
        handled = FALSE;
        break;
    case CBN_SETFOCUS:
        // Only the prompt is taken away: a remembered account put in before stays.
        if (promptShown_) {
            wchar_t text[std::size(kPrompt) + 1] = {};
            ::GetWindowTextW(m_hWnd, text, static_cast<int>(std::size(text)));
            if (std::wstring(text) == kPrompt) {
                SetWindowText(L"");
            }
        }
        promptShown_ = 0;
        break;
    case CBN_KILLFOCUS:
        if (GetWindowTextLength() == 0) {
            promptShown_ = 1;
            SetWindowText(kPrompt);
        } else {
            promptShown_ = 0;
        }
        break;
    default:
        handled = FALSE;
        break;
    }
    return 0;
}

// ---- the dialog ----

KQLoginDlg::KQLoginDlg(HallGlobalState& state, KQHallMainDlg& main) : state_(state), main_(main) {}

LRESULT KQLoginDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    icons_.Set(m_hWnd);
    SetWindowPos(nullptr, 0, 0, 346, 422, SWP_NOMOVE | SWP_NOZORDER);
    RECT parent{};
    ::GetWindowRect(GetParent(), &parent);
    SetWindowPos(nullptr, parent.left + (parent.right - parent.left - 346) / 2,
                 parent.top + (parent.bottom - parent.top - 422) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetUpControls();
    SetChecked(autoLogin_, state_.autoLogin);
    SetTimer(kTickTimer, 50);
    return 0;
}

void KQLoginDlg::SetUpControls() {
    frame_.SetBkColor(0x603437);
    frame_.SetCaptionHeight(150);
    frame_.SetTitleImageFile(L"SysMenu\\loginhead.png");
    frame_.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
    frame_.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
    frame_.SubclassWindow(m_hWnd);
    frame_.AddImageItemFile(1, L"Button\\LoginBtn_04.png", 1);
    SetWindowText(L"澜果游戏平台");
    const HDC back = frame_.GetMemDC();
    const int x = (346 - 246) / 2;

    status_.Create(m_hWnd, 0, 0);
    status_.SetParentBackground(1, back);
    status_.SetFont(nullptr, 17);
    status_.SetText(L"", kStatusColour);
    status_.MoveWindow(50, 155, 253, 20);

    account_.SubclassWindow(GetDlgItem(kAccountId));
    account_.SendMessage(CB_LIMITTEXT, 18);
    account_.MoveWindow(55, 175, 245, 27);
    if (!state_.account.empty()) {
        std::wstring text;
        AnsiToWide(state_.account, &text);
        account_.SetWindowText(text.c_str());
    }
    for (int i = 0; i < state_.rememberedCount; ++i) {
        std::wstring text;
        AnsiToWide(state_.remembered[i].account, &text);
        account_.SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
    }
    account_.SetFocus();

    password_.SetBkColor(0xFFFFFF);
    password_.SetTextColor(0x603437);
    password_.SetBkImageFile(L"edit\\password.png");
    password_.SetPromptText(kPasswordPrompt);
    password_.SubclassWindow(GetDlgItem(kPasswordId));
    password_.SetFont(nullptr, 17);
    password_.SendMessage(EM_LIMITTEXT, 28);
    password_.SendMessage(EM_SETPASSWORDCHAR, L'●');
    password_.MoveWindow(55, 212, 245, 27);
    password_.SetFocus();
    if ((state_.remember || state_.autoLogin) && !state_.account.empty()) {
        password_.SetWindowText(kPlaceholder);
    }

    forgotPassword_.Create(m_hWnd, 0, kForgotId);
    forgotPassword_.SetParentBackground(1, back);
    forgotPassword_.SetLinkColor(0x96797E);
    forgotPassword_.SetHoverColor(0x96797E);
    forgotPassword_.SetVisitedColor(0x96797E);
    forgotPassword_.SetFont(nullptr, 17);
    forgotPassword_.SetText(L"忘记密码");
    forgotPassword_.SetURL((WebSiteOf(state_.web[kRegeditUrl]) + L"/usercenter/usermanage-findpwd.action").c_str());
    forgotPassword_.MoveWindow(250, 250, 60, 18);

    struct Box {
        KQSkinButton& box;
        int id;
        const wchar_t* text;
        int x;
    } boxes[] = {{autoLogin_, kAutoLoginId, L"自动登录", 50}, {remember_, kRememberId, L"记住密码", 140}};
    for (Box& b : boxes) {
        b.box.SubclassWindow(GetDlgItem(b.id));
        b.box.SetButtonType(KQSkinButton::kCheck);
        b.box.SetParentBackground(1, back);
        b.box.SetCheckImageFiles(L"checkbox\\checkbox_normal.png", L"checkbox\\checkbox_hightlight.png",
                                 L"checkbox\\checkbox_tick_normal.png", L"checkbox\\checkbox_tick_highlight.png");
        b.box.SetText(b.text, 0x3B2C31);
        b.box.SetFont(nullptr, 17);
        b.box.MoveWindow(b.x, 250, 75, 18);
    }
    SetChecked(remember_, state_.remember);

    struct Button {
        KQSkinButton& button;
        int id;
        const wchar_t* pictures[3];
        RECT place;
    } buttons[] = {
        {login_, kLoginId, {L"Button\\LoginBtn_01.png", L"Button\\LoginBtn_02.png", L"Button\\LoginBtn_03.png"},
         {x, 285, 246, 40}},
        {register_, kRegisterId,
         {L"Button\\zhuce_btn.png", L"Button\\zhuce_btn_hover.png", L"Button\\zhuce_btn_active.png"},
         {190, 360, 104, 44}},
        {guest_, kGuestId,
         {L"Button\\youke_denglu_btn.png", L"Button\\youke_denglu_btn_hover.png", L"Button\\youke_denglu_btn_active.png"},
         {50, 360, 133, 44}},
    };
    for (Button& b : buttons) {
        b.button.SubclassWindow(GetDlgItem(b.id));
        b.button.SetButtonType(KQSkinButton::kPush);
        b.button.SetParentBackground(1, back);
        b.button.SetImageFiles(b.pictures[0], b.pictures[1], b.pictures[2], b.pictures[1]);
        b.button.MoveWindow(b.place.left, b.place.top, b.place.right, b.place.bottom);
    }
    frame_.SetImageItemPos(1, x, 285, 1);
}

void KQLoginDlg::SetChecked(KQSkinButton& box, int checked) {
    box.SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT KQLoginDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    Close();
    return 0;
}

void KQLoginDlg::Close() {
    KillTimer(kTickTimer);
    EndDialog(2);
}

LRESULT KQLoginDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    icons_.Release();
    handled = FALSE;
    return 0;
}

LRESULT KQLoginDlg::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    OnTimerTick();
    return 0;
}

void KQLoginDlg::SetButtonsEnabled(bool enabled) {
    for (KQSkinButton* button : {&login_, &guest_}) {
        if ((::IsWindowEnabled(*button) != FALSE) != enabled) {
            button->EnableWindow(enabled);
        }
    }
}

void KQLoginDlg::OnTimerTick() {
    const KQHallMainDlg::SharedFlags shared = main_.ReadShared();
    if (shared.connected) {
        if (state_.loginStep == 0) {
            login_.ShowWindow(SW_SHOW);
        } else if (state_.loginStep == kLoginComplete) {
            KillTimer(kTickTimer);
            EndDialog(1);
            return;
        }
        if (state_.autoLogin && IsWindowVisible() && !state_.accountSwitch && !shared.connectionFailed &&
            !state_.loginSent) {
            OnLoginClick();
        }
        if (state_.loginPending && !state_.loginSent) {
            OnLoginClick();
        }
        if (guestPending_) {
            guestPending_ = 0;
            main_.DoHallVisitorReq();
        }
        if (!state_.loginPending && !guestPending_) {
            SetButtonsEnabled(true);
        }
    } else if (!shared.connectionFailed) {
        SetButtonsEnabled(false);
    }
    if (shared.connectionFailed) {
        ForgetFailedAttempt();
    }
    status_.SetText(main_.ReadShared().status.c_str(), kStatusColour);
}

LRESULT KQLoginDlg::OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kLoginId: OnLoginButton(); break;
    case kGuestId: OnGuestButton(); break;
    case kRegisterId: OnRegisterButton(); break;
    case IDCANCEL: Close(); break;  // Escape
    case kAccountId:
        // The combo's notifications go back to it, as the framework reflects them.
        account_.SendMessage(OCM_COMMAND, wParam, lParam);
        break;
    default: handled = FALSE; break;
    }
    return 0;
}

LRESULT KQLoginDlg::OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    if (wParam == 13) {
        OnLoginButton();
    }
    handled = FALSE;
    return 0;
}

void KQLoginDlg::ForgetFailedAttempt() {
    state_.loginStep = 0;
    guestPending_ = 0;
    login_.ShowWindow(SW_SHOW);
    SetButtonsEnabled(true);
    state_.loginSent = 0;
    state_.loginPending = 0;
}

// Connects again after a failure; an attempt under way is left to finish. The failed attempt is
// forgotten here as well as on the tick: a click that comes before the next tick must not carry
// the old attempt's pending login into the new connection.
bool KQLoginDlg::EnsureConnection() {
    const KQHallMainDlg::SharedFlags shared = main_.ReadShared();
    if (shared.connected) {
        return true;
    }
    if (shared.connectionFailed) {
        ForgetFailedAttempt();
        main_.SetConnectionFailed(0);
        main_.ConnectHallServer();
    }
    return false;
}

void KQLoginDlg::OnLoginButton() {
    EnsureConnection();
    state_.loginPending = 1;
    guest_.EnableWindow(FALSE);
}

void KQLoginDlg::OnGuestButton() {
    const bool connected = EnsureConnection();
    login_.ShowWindow(SW_HIDE);
    if (!connected) {
        guestPending_ = 1;
        return;
    }
    main_.DoHallVisitorReq();
}

std::wstring KQLoginDlg::FieldText(HWND field) const {
    const int length = ::GetWindowTextLengthW(field);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(field, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void KQLoginDlg::StopAttempt(const wchar_t* status) {
    main_.SetStatus(status);
    state_.loginSent = 0;
    state_.loginPending = 0;
}

void KQLoginDlg::OnLoginClick() {
    state_.loginSent = 1;
    std::wstring account = FieldText(account_);
    const std::wstring password = FieldText(password_);
    if (account.empty() || account == CAutoCombo::kPrompt || password.empty() || password == kPasswordPrompt) {
        StopAttempt(L"用户名和密码不能为空!");
        return;
    }
    if (!IsValidAccountText(account) || !IsValidAccountText(password)) {
        StopAttempt(L"账号密码不正确!");
        return;
    }
    state_.loginStep = 1;
    login_.ShowWindow(SW_HIDE);
    state_.autoLogin = autoLogin_.SendMessage(BM_GETCHECK) == BST_CHECKED;
    state_.remember = remember_.SendMessage(BM_GETCHECK) == BST_CHECKED;
    if (state_.autoLogin == 1) {
        state_.remember = 1;
    }
    for (wchar_t& c : account) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    WideToAnsi(account, &state_.account);
    WideToAnsi(password, &state_.typedPassword);
    WriteLogLine(L"登录大厅:%S", state_.account.c_str());
    if (password != kPlaceholder) {
        Md5HexUpperNarrow(state_.typedPassword, &state_.passwordDigest);
    }
    main_.doHallEnterReq(state_.account, state_.passwordDigest);
}

LRESULT KQLoginDlg::OnAccountSelected(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= state_.rememberedCount) {
        return -1;
    }
    RememberedAccount& entry = state_.remembered[index];
    state_.account = entry.account;
    entry.autoLogin = 0;
    state_.autoLogin = 0;
    SetChecked(autoLogin_, 0);
    state_.remember = entry.remember;
    SetChecked(remember_, entry.remember);
    state_.passwordDigest = entry.digest;
    if (state_.remember) {
        password_.SetFocus();
        password_.SendMessage(EM_SETPASSWORDCHAR, L'●');
        password_.SetWindowText(kPlaceholder);
    } else {
        password_.SetWindowText(L"");
    }
    state_.bossKey = entry.bossKey;
    state_.noQuitDialog = entry.noQuitDialog;
    state_.isNew = entry.isNew;
    return 0;
}

LRESULT KQLoginDlg::OnAccountEdited(UINT, WPARAM, LPARAM, BOOL&) {
    std::string text;
    WideToAnsi(FieldText(account_), &text);
    for (int i = 0; i < state_.rememberedCount; ++i) {
        if (state_.remembered[i].account == text) {
            return 0;
        }
    }
    password_.SetWindowText(L"");
    SetChecked(remember_, 0);
    SetChecked(autoLogin_, 0);
    state_.autoLogin = 0;
    state_.bossKey = 0;
    state_.noQuitDialog = 0;
    state_.remember = 0;
    return 0;
}

void KQLoginDlg::OnRegisterButton() {
    tinyxml2::XMLDocument document;
    std::string company = state_.web[kCompanyId];
    std::string webNeed;
    ModulePathParts self{};
    SplitModulePath(&self);
    WideToAnsi(self.folder, &webNeed);
    if (document.LoadFile((webNeed + "Resources/WebNeed.xml").c_str()) != tinyxml2::XML_SUCCESS) {
        WriteLogLineTagged(L"KQLoginDlg::GetXmlNode", __LINE__, L"read config error");
    } else if (const tinyxml2::XMLElement* config = document.FirstChildElement("config")) {
        const tinyxml2::XMLElement* id = config->FirstChildElement("CompanyID");
        if (id != nullptr && id->Attribute("data") != nullptr) {
            company = id->Attribute("data");
            state_.web[kCompanyId] = company;
        }
    }
    std::wstring address;
    AnsiToWide(state_.web[kRegeditUrl] + company, &address);
    KQHallMainDlg::OpenInBrowser(address);
}

/*
 * Drives the hall's login window, from laying out the skinned controls to handing a login or guest
 * request to the main window. A click on the login button sends nothing by itself: it raises
 * loginPending in the shared hall state, and the 50 ms tick calls OnLoginClick once the connection
 * is up. A guest click goes out at once when connected and otherwise waits for the tick in the
 * same way. The combo turns its notifications into two messages for the dialog, which then loads
 * or clears the stored settings of an account. The password field can hold a placeholder, in which
 * case the stored digest is sent instead of a new one.
 */
#include "KQLoginDlg.h"

#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "KQHallMainDlg.h"

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "common/XmlFile.h"

#include "skin/SkinPaint.h"

#include "platform/Win32Controls.h"
#include "platform/Win32Shell.h"
#include "platform/ControlCharacter.h"

#include <tinyxml2.h>

#include <iterator>
#include <string>

namespace {

// All of these ids but kForgotId must exist in the dialog template, since SetUpControls fetches
// their controls with GetDlgItem; the forgotten-password link is created in code under its id.
constexpr int kAccountId = 242;
constexpr int kPasswordId = 245;
constexpr int kLoginId = 246;
constexpr int kRememberId = 253;
constexpr int kAutoLoginId = 254;
constexpr int kRegisterId = 264;
constexpr int kGuestId = 265;
constexpr int kForgotId = 249;
constexpr wchar_t kPasswordPrompt[] = L"请输入您的密码";
// Must consist of characters IsValidAccountText accepts, or a login with a remembered password
// would stop at that check. OnLoginClick compares against it to decide whether to hash the field.
constexpr wchar_t kPlaceholder[] = L"______";
// Dark on the light form the status line lies on.
constexpr COLORREF kStatusColour = 0x603437;
// The loginStep value at which the tick ends the dialog; 0 means no login is under way, and
// OnLoginClick sets 1.
constexpr int kLoginComplete = 6;
// Each line of the notice stays three seconds (ticks of 50 ms).
constexpr unsigned kNoticeLineTicks = 60;

// Accepts ASCII letters, digits and underscore: "ab_1" passes, "a b" does not. Empty text passes
// too, so the caller has to test for that first.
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

CAutoCombo::~CAutoCombo() {
    if (m_font != nullptr) {
        DeleteObject(m_font);
    }
}

void CAutoCombo::SetFont(int height) { skin::SetOwnedFont(m_hWnd, m_font, height); }

// The edit inside a combo asks its parent, the combo, for colours, so the message arrives here and
// not at the dialog. m_promptShown picks grey for the prompt and black for an account.
LRESULT CAutoCombo::OnCtlColorEdit(UINT, WPARAM wParam, LPARAM, BOOL&) {
    SetTextColor(reinterpret_cast<HDC>(wParam), m_promptShown ? 0x909090 : 0x000000);
    return 0;
}

// Windows sends these notifications to the dialog, whose OnCommand returns them as OCM_COMMAND
// with the same parameters; the notification code is therefore still in the high word of wParam.
LRESULT CAutoCombo::OnReflectedCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (HIWORD(wParam)) {
    case CBN_EDITCHANGE:
        ::SendMessageW(GetParent(), WM_ACCOUNT_EDITED, 0, 0);
        handled = FALSE;
        break;
    // The list also closes when the user picks nothing. CB_GETCURSEL then gives the standing
    // selection, or -1 for none, which OnAccountSelected turns away.
    case CBN_CLOSEUP:
        ::SendMessageW(GetParent(), WM_ACCOUNT_SELECTED, SendMessage(CB_GETCURSEL), 0);
        handled = FALSE;
        break;
    case CBN_SETFOCUS:
        // Only the prompt is taken away: a remembered account put in before stays.
        if (m_promptShown) {
            // Holds one character more than the prompt and its terminator. The prompt has 7
            // characters, so up to 8 are read, and a longer text that merely begins with the
            // prompt does not compare equal.
            wchar_t text[std::size(kPrompt) + 1] = {};
            ::GetWindowTextW(m_hWnd, text, static_cast<int>(std::size(text)));
            // The flag alone does not prove that the prompt is there: it starts at 1 even when
            // SetUpControls has put in an account.
            if (std::wstring(text) == kPrompt) {
                SetWindowText(L"");
            }
        }
        m_promptShown = 0;
        break;
    case CBN_KILLFOCUS:
        if (GetWindowTextLength() == 0) {
            // Raised before the text changes, so that painting the prompt already finds the grey
            // colour. The prompt becomes the real window text, which is why OnLoginClick has to
            // compare against it.
            m_promptShown = 1;
            SetWindowText(kPrompt);
        } else {
            m_promptShown = 0;
        }
        break;
    default: handled = FALSE; break;
    }
    return 0;
}

// ---- the password field ----

void CPasswordField::HoldRemembered(const wchar_t* placeholder) {
    SetWindowText(placeholder);
    // Must follow SetWindowText, because that call passes through OnSetText, which clears the
    // flag.
    m_holdsRemembered = 1;
}

void CPasswordField::DropPlaceholder() {
    if (m_holdsRemembered) {
        // Setting the text also clears the flag through OnSetText, so later edits leave the typed
        // characters alone.
        SetWindowText(L"");
    }
}

LRESULT CPasswordField::OnChar(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // Characters, Backspace, Ctrl+V and Ctrl+X change the text; Enter, Tab, Escape, Ctrl+A and
    // Ctrl+C leave it as it is.
    constexpr wchar_t kBackspace = 8, kPaste = 0x16, kCut = 0x18;
    const auto c = static_cast<wchar_t>(wParam);
    if (!platform::IsControlCharacter(c) || c == kBackspace || c == kPaste || c == kCut) {
        DropPlaceholder();
    }
    // The message goes on to the edit control, which applies the key to the field just emptied.
    handled = FALSE;
    return 0;
}

LRESULT CPasswordField::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // Delete produces no WM_CHAR, so it has to be caught as a key.
    if (wParam == VK_DELETE) {
        DropPlaceholder();
    }
    handled = FALSE;
    return 0;
}

LRESULT CPasswordField::OnPaste(UINT, WPARAM, LPARAM, BOOL& handled) {
    // A paste can arrive without a key press. After Ctrl+V the placeholder is already gone through
    // OnChar, and this call does nothing.
    DropPlaceholder();
    handled = FALSE;
    return 0;
}

LRESULT CPasswordField::OnSetText(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_holdsRemembered = 0;  // whatever the program puts in now is no longer the placeholder
    handled = FALSE;
    return 0;
}

// ---- the dialog ----

KQLoginDlg::KQLoginDlg(HallGlobalState& state, KQHallMainDlg& main) : m_state(state), m_main(main) {}

LRESULT KQLoginDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_icons.Set(m_hWnd);
    SetWindowPos(nullptr, 0, 0, 346, 422, SWP_NOMOVE | SWP_NOZORDER);
    RECT parent{};
    ::GetWindowRect(GetParent(), &parent);
    // Centres the dialog on its parent: a parent spanning 100 to 1100 across gives 100 + (1000 -
    // 346) / 2 = 427 as the left edge.
    SetWindowPos(nullptr, parent.left + (parent.right - parent.left - 346) / 2,
                 parent.top + (parent.bottom - parent.top - 422) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetUpControls();
    // Needs the box already subclassed, hence after SetUpControls, which sets the remember box
    // itself.
    SetChecked(m_autoLogin, m_state.autoLogin);
    m_notice = UserInfoNotice(m_state);
    SetTimer(kTickTimer, 50);
    // Returning 0 tells the system to keep the focus that SetUpControls chose.
    return 0;
}

void KQLoginDlg::SetUpControls() {
    m_frame.SetBkColor(0x603437);
    m_frame.SetCaptionHeight(150);
    m_frame.SetTitleImageFile(L"SysMenu\\loginhead.png");
    m_frame.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
    m_frame.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
    m_frame.SubclassWindow(m_hWnd);
    m_frame.AddImageItemFile(1, L"Button\\LoginBtn_04.png", 1);
    SetWindowText(L"澜果游戏平台");
    const HDC back = m_frame.GetMemDC();
    // Centres the 246 wide login button in the 346 wide dialog, giving 50.
    const int x = (346 - 246) / 2;

    m_status.Create(m_hWnd, 0, 0);
    m_status.SetParentBackground(1, back);
    m_status.SetFont(nullptr, 17);
    m_status.SetText(L"", kStatusColour);
    m_status.MoveWindow(50, 155, 253, 20);

    m_account.SubclassWindow(GetDlgItem(kAccountId));
    m_account.SetFont(19);
    m_account.SendMessage(CB_LIMITTEXT, 18);
    m_account.MoveWindow(55, 175, 245, 27);
    if (!m_state.account.empty()) {
        std::wstring text;
        AnsiToWide(m_state.account, &text);
        m_account.SetWindowText(text.c_str());
    }
    for (int i = 0; i < m_state.rememberedCount; ++i) {
        std::wstring text;
        AnsiToWide(m_state.remembered[i].account, &text);
        // Inserted at an explicit index, which bypasses any sorting, so that a list position
        // equals the index into m_state.remembered that OnAccountSelected relies on.
        m_account.SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.c_str()));
    }

    m_password.SetBkColor(0xFFFFFF);
    m_password.SetTextColor(0x603437);
    m_password.SetBkImageFile(L"edit\\password.png");
    m_password.SetPromptText(kPasswordPrompt);
    m_password.SubclassWindow(GetDlgItem(kPasswordId));
    m_password.SetFont(nullptr, 17);
    m_password.SendMessage(EM_LIMITTEXT, 28);
    m_password.SendMessage(EM_SETPASSWORDCHAR, L'●');
    m_password.MoveWindow(55, 212, 245, 27);
    // The keyboard goes where the user types first: the account, unless one was remembered.
    if (m_state.account.empty()) {
        m_account.SetFocus();
    } else {
        m_password.SetFocus();
    }
    // Without an account there is nothing the placeholder could stand for. The password itself is
    // not put in the field; its digest stays in m_state.
    if ((m_state.remember || m_state.autoLogin) && !m_state.account.empty()) {
        m_password.HoldRemembered(kPlaceholder);
    }

    m_forgotPassword.Create(m_hWnd, 0, kForgotId);
    m_forgotPassword.SetParentBackground(1, back);
    m_forgotPassword.SetLinkColor(0x96797E);
    m_forgotPassword.SetHoverColor(0x96797E);
    m_forgotPassword.SetVisitedColor(0x96797E);
    m_forgotPassword.SetFont(nullptr, 17);
    m_forgotPassword.SetText(L"忘记密码");
    // Built on the site of the registration address, so the link follows a change of that setting.
    m_forgotPassword.SetURL((WebSiteOf(m_state.web[kRegeditUrl]) + L"/usercenter/usermanage-findpwd.action").c_str());
    m_forgotPassword.MoveWindow(250, 250, 60, 18);

    struct Box {
        KQSkinButton& box;
        int id;
        const wchar_t* text;
        int x;
    } boxes[] = {{m_autoLogin, kAutoLoginId, L"自动登录", 50}, {m_remember, kRememberId, L"记住密码", 140}};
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
    SetChecked(m_remember, m_state.remember);

    struct Button {
        KQSkinButton& button;
        int id;
        const wchar_t* pictures[3];
        // Not a true rectangle: right and bottom hold the width and height, as MoveWindow takes
        // them. The login button's {50, 285, 246, 40} is 246 wide and 40 high.
        RECT place;
    } buttons[] = {
        {m_login,
         kLoginId,
         {L"Button\\LoginBtn_01.png", L"Button\\LoginBtn_02.png", L"Button\\LoginBtn_03.png"},
         {x, 285, 246, 40}},
        {m_register,
         kRegisterId,
         {L"Button\\zhuce_btn.png", L"Button\\zhuce_btn_hover.png", L"Button\\zhuce_btn_active.png"},
         {190, 360, 104, 44}},
        {m_guest,
         kGuestId,
         {L"Button\\youke_denglu_btn.png", L"Button\\youke_denglu_btn_hover.png",
          L"Button\\youke_denglu_btn_active.png"},
         {50, 360, 133, 44}},
    };
    for (Button& b : buttons) {
        b.button.SubclassWindow(GetDlgItem(b.id));
        b.button.SetButtonType(KQSkinButton::kPush);
        b.button.SetParentBackground(1, back);
        b.button.SetImageFiles(b.pictures[0], b.pictures[1], b.pictures[2], b.pictures[1]);
        b.button.MoveWindow(b.place.left, b.place.top, b.place.right, b.place.bottom);
    }
    // Puts the frame's picture at the login button's position, where it lies uncovered while
    // m_login is hidden.
    m_frame.SetImageItemPos(1, x, 285, 1);
}

void KQLoginDlg::SetChecked(KQSkinButton& box, int checked) {
    box.SendMessage(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT KQLoginDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    Close();
    return 0;
}

void KQLoginDlg::Close() {
    // Stopped first, so that no further tick acts on a dialog that is ending.
    KillTimer(kTickTimer);
    EndDialog(2);
}

LRESULT KQLoginDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_icons.Release();
    handled = FALSE;
    return 0;
}

LRESULT KQLoginDlg::OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
    OnTimerTick();
    return 0;
}

void KQLoginDlg::SetButtonsEnabled(bool enabled) {
    for (KQSkinButton* button : {&m_login, &m_guest}) {
        // The tick calls this every 50 ms, so a button already in the wanted state is left alone.
        // The register button is not in the list, as it needs no connection.
        if ((::IsWindowEnabled(*button) != FALSE) != enabled) {
            button->EnableWindow(enabled);
        }
    }
}

// Works from one snapshot of the shared flags. While connected it finishes or starts logins and
// releases a waiting guest request; while still connecting it keeps both buttons disabled; after a
// failure it resets the attempt so that the user can click again.
void KQLoginDlg::OnTimerTick() {
    const KQHallMainDlg::SharedFlags shared = m_main.ReadShared();
    if (shared.connected) {
        if (m_state.loginStep == 0) {
            m_login.ShowWindow(SW_SHOW);
        } else if (m_state.loginStep == kLoginComplete) {
            KillTimer(kTickTimer);
            EndDialog(1);
            return;
        }
        // loginSent keeps a login that has gone out from being sent again by the next tick.
        if (m_state.autoLogin && IsWindowVisible() && !m_state.accountSwitch && !shared.connectionFailed &&
            !m_state.loginSent) {
            OnLoginClick();
        }
        // Skipped if the automatic login above has just gone out, since OnLoginClick raises
        // loginSent. loginPending stays set after sending, which keeps the guest button disabled.
        if (m_state.loginPending && !m_state.loginSent) {
            OnLoginClick();
        }
        if (m_guestPending) {
            m_guestPending = 0;
            m_main.DoHallVisitorReq();
        }
        if (!m_state.loginPending && !m_guestPending) {
            SetButtonsEnabled(true);
        }
    } else if (!shared.connectionFailed) {
        SetButtonsEnabled(false);
    }
    if (shared.connectionFailed) {
        ForgetFailedAttempt();
    }
    // Read afresh, because OnLoginClick above may have set a new status through StopAttempt after
    // the first snapshot.
    const std::wstring status = m_main.ReadShared().status;
    m_status.SetText(status.empty() ? NoticeLine() : status.c_str(), kStatusColour);
}

LRESULT KQLoginDlg::OnCommand(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case kLoginId: OnLoginButton(); break;
    case kGuestId: OnGuestButton(); break;
    case kRegisterId: OnRegisterButton(); break;
    case IDCANCEL: Close(); break;  // Escape
    case kAccountId:
        // The combo's notifications go back to it, as the framework reflects them.
        m_account.SendMessage(OCM_COMMAND, wParam, lParam);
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

LPCWSTR KQLoginDlg::NoticeLine() {
    if (m_notice.empty()) {
        return L"";
    }
    // Divides before taking the remainder. With two lines, ticks 0 to 59 show the first, 60 to 119
    // the second, and 120 starts over. The count advances only on ticks without a status text. The
    // pointer is valid until m_notice is changed.
    return m_notice[m_noticeTicks++ / kNoticeLineTicks % m_notice.size()].c_str();
}

// Returns to the idle state with both buttons usable. The account and digest in m_state are kept.
void KQLoginDlg::ForgetFailedAttempt() {
    m_state.loginStep = 0;
    m_guestPending = 0;
    m_login.ShowWindow(SW_SHOW);
    SetButtonsEnabled(true);
    m_state.loginSent = 0;
    m_state.loginPending = 0;
}

// Connects again after a failure; an attempt under way is left to finish. The failed attempt is
// forgotten here as well as on the tick: a click that comes before the next tick must not carry
// the old attempt's pending login into the new connection.
bool KQLoginDlg::EnsureConnection() {
    const KQHallMainDlg::SharedFlags shared = m_main.ReadShared();
    if (shared.connected) {
        return true;
    }
    if (shared.connectionFailed) {
        ForgetFailedAttempt();
        // Cleared before connecting, so that the next tick does not take the old failure for one
        // of the new attempt and drop the pending request.
        m_main.SetConnectionFailed(0);
        m_main.ConnectHallServer();
    }
    return false;
}

void KQLoginDlg::OnLoginButton() {
    m_notice.clear();  // from now on the status line follows the login
    EnsureConnection();
    // Set after EnsureConnection, which may run ForgetFailedAttempt and clear it. The result of
    // that call is not needed, as the tick sends the login in either case.
    m_state.loginPending = 1;
    m_guest.EnableWindow(FALSE);
}

void KQLoginDlg::OnGuestButton() {
    m_notice.clear();
    const bool connected = EnsureConnection();
    // Has to come after EnsureConnection, since ForgetFailedAttempt shows the button again.
    m_login.ShowWindow(SW_HIDE);
    if (!connected) {
        m_guestPending = 1;
        return;
    }
    m_main.DoHallVisitorReq();
}

std::wstring KQLoginDlg::FieldText(HWND field) const {
    const int length = ::GetWindowTextLengthW(field);
    // Room for the terminator that GetWindowTextW writes, cut off again below: 5 characters need a
    // buffer of 6. An empty field gives an empty string.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(field, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// Clearing loginPending lets the next connected tick enable the guest button again. loginStep
// needs no reset, because OnLoginClick calls this before moving it to 1.
void KQLoginDlg::StopAttempt(const wchar_t* status) {
    m_main.SetStatus(status);
    m_state.loginSent = 0;
    m_state.loginPending = 0;
}

void KQLoginDlg::OnLoginClick() {
    m_state.loginSent = 1;
    std::wstring account = FieldText(m_account);
    const std::wstring password = FieldText(m_password);
    // A field that still contains its prompt counts as empty.
    if (account.empty() || account == CAutoCombo::kPrompt || password.empty() || password == kPasswordPrompt) {
        StopAttempt(L"用户名和密码不能为空!");
        return;
    }
    if (!IsValidAccountText(account) || !IsValidAccountText(password)) {
        StopAttempt(L"账号密码不正确!");
        return;
    }
    m_state.loginStep = 1;
    m_login.ShowWindow(SW_HIDE);
    m_state.autoLogin = m_autoLogin.SendMessage(BM_GETCHECK) == BST_CHECKED;
    m_state.remember = m_remember.SendMessage(BM_GETCHECK) == BST_CHECKED;
    // An automatic login needs the remembered password, so it implies remembering.
    if (m_state.autoLogin == 1) {
        m_state.remember = 1;
    }
    // Only ASCII letters can occur here after the check above, so "abc_1" becomes "ABC_1". The
    // password keeps its case.
    for (wchar_t& c : account) {
        if (c >= L'a' && c <= L'z') {
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
    }
    WideToAnsi(account, &m_state.account);
    WideToAnsi(password, &m_state.typedPassword);
    WriteLogLine(L"登录大厅:%S", m_state.account.c_str());
    // An untouched placeholder means the digest already in m_state is the right one; hashing the
    // underscores would overwrite it.
    if (password != kPlaceholder) {
        Md5HexUpperNarrow(m_state.typedPassword, &m_state.passwordDigest);
    }
    m_main.doHallEnterReq(m_state.account, m_state.passwordDigest);
}

LRESULT KQLoginDlg::OnAccountSelected(UINT, WPARAM wParam, LPARAM, BOOL&) {
    const int index = static_cast<int>(wParam);
    if (index < 0 || index >= m_state.rememberedCount) {
        return -1;
    }
    RememberedAccount& entry = m_state.remembered[index];
    m_state.account = entry.account;
    // Cleared in the entry and in the state; otherwise the next tick could log in with the chosen
    // account before the user confirms.
    entry.autoLogin = 0;
    m_state.autoLogin = 0;
    SetChecked(m_autoLogin, 0);
    m_state.remember = entry.remember;
    SetChecked(m_remember, entry.remember);
    // Goes with the placeholder put in below: OnLoginClick sends this digest as long as the field
    // is not edited.
    m_state.passwordDigest = entry.digest;
    if (m_state.remember) {
        m_password.SetFocus();
        m_password.SendMessage(EM_SETPASSWORDCHAR, L'●');
        m_password.HoldRemembered(kPlaceholder);
    } else {
        m_password.SetWindowText(L"");
    }
    m_state.bossKey = entry.bossKey;
    m_state.noQuitDialog = entry.noQuitDialog;
    m_state.isNew = entry.isNew;
    return 0;
}

LRESULT KQLoginDlg::OnAccountEdited(UINT, WPARAM, LPARAM, BOOL&) {
    // A text equal to a remembered account changes nothing here; the entry's settings are loaded
    // only by a selection. Any other text clears the password and boxes, so that one account's
    // password is not sent with another's name.
    std::string text;
    WideToAnsi(FieldText(m_account), &text);
    for (int i = 0; i < m_state.rememberedCount; ++i) {
        if (m_state.remembered[i].account == text) {
            return 0;
        }
    }
    m_password.SetWindowText(L"");
    SetChecked(m_remember, 0);
    SetChecked(m_autoLogin, 0);
    m_state.autoLogin = 0;
    m_state.bossKey = 0;
    m_state.noQuitDialog = 0;
    m_state.remember = 0;
    return 0;
}

// Opens the registration address with the company id appended. The id comes from the configuration
// unless Resources/WebNeed.xml beside the module supplies one: <CompanyID data="12"/> under
// <config> makes the address end in 12. If the file, element or attribute is absent, the
// configured id stays in use.
void KQLoginDlg::OnRegisterButton() {
    tinyxml2::XMLDocument document;
    std::string company = m_state.web[kCompanyId];
    std::string webNeed;
    ModulePathParts self{};
    SplitModulePath(&self);
    WideToAnsi(self.folder, &webNeed);
    // The folder is joined without a separator, so it has to end in one.
    if (LoadXmlFile(webNeed + "Resources/WebNeed.xml", &document) != XmlFileResult::Loaded) {
        WriteLogLineTagged(L"KQLoginDlg::GetXmlNode", __LINE__, L"read config error");
    } else if (const tinyxml2::XMLElement* config = document.FirstChildElement("config")) {
        const tinyxml2::XMLElement* id = config->FirstChildElement("CompanyID");
        if (id != nullptr && id->Attribute("data") != nullptr) {
            company = id->Attribute("data");
            // Stored back, so later readers of this setting get the id from the file too.
            m_state.web[kCompanyId] = company;
        }
    }
    std::wstring address;
    AnsiToWide(m_state.web[kRegeditUrl] + company, &address);
    KQHallMainDlg::OpenInBrowser(address);
}

/*
 * Builds a modeless dialog from an in-memory template and turns its messages into calls on the
 * sign-in object, which also holds the account list. Proc receives the dialog object with
 * WM_INITDIALOG, keeps it in the window's user data and passes later messages to Handle. A click
 * runs through OnCommand to a box's setting or to OnAccountClick, which signs in and destroys the
 * window. A disconnect arrives on the receive thread and is posted to the window's thread, where
 * it is logged.
 */
#include "core/window/DeveloperSignInDlg.h"

#include "common/LogWriter.h"
#include "platform/Win32Window.h"

namespace {

// Where each account button sits, in dialog units; the captions and accounts come with the
// configuration.
struct ButtonPlace {
    int id;
    int x, y;
};

constexpr ButtonPlace kButtonPlaces[] = {
    {1098, 7, 8},    {1099, 63, 8},   {1100, 119, 8},  {1101, 176, 8},  {1102, 7, 28},    {1103, 63, 28},
    {1104, 119, 28}, {1105, 176, 28}, {1111, 7, 49},   {1112, 63, 49},  {1113, 120, 49},  {1114, 176, 49},
    {1115, 7, 70},   {1116, 63, 70},  {1117, 120, 70}, {1118, 176, 70}, {1106, 7, 98},    {1107, 63, 98},
    {1108, 120, 98}, {1109, 176, 98}, {1119, 7, 116},  {1120, 63, 116}, {1121, 120, 116}, {1122, 176, 116},
};
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// Dialog units of the 8-point dialog font in pixels: four units across an average character of
// six pixels, eight units down a line of thirteen.
int PixelsAcross(int units) { return units * 6 / 4; }
int PixelsDown(int units) { return units * 13 / 8; }

DialogItemTemplate Item(const wchar_t* text, int id, DWORD style, int x, int y, int cx, int cy) {
    return DialogItemTemplate{
        WC_BUTTONW,       text,          id, WS_VISIBLE | WS_TABSTOP | style, 0, PixelsAcross(x), PixelsDown(y),
        PixelsAcross(cx), PixelsDown(cy)};
}

}  // namespace

// m_signIn is built before m_fail, so its callback captures the dialog and reads m_fail and m_hwnd
// only when it runs; it must not run during construction.
KQAVClientUserSelectDlg::KQAVClientUserSelectDlg(ClientState& state, DeveloperConfig config, Fail fail, Exit exit)
    : m_signIn(state, std::move(config),
               [this](const std::wstring& text, const std::wstring& caption) { m_fail(m_hwnd, text, caption); }),
      m_fail(std::move(fail)),
      m_exit(std::move(exit)) {
    m_signIn.SetEventTarget(this);
}

KQAVClientUserSelectDlg::~KQAVClientUserSelectDlg() {
    if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
        // With the pointer cleared, Proc ignores the WM_DESTROY that follows, so destroying the
        // object neither reaches a half-destroyed dialog nor posts a quit message.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

DialogTemplate KQAVClientUserSelectDlg::BuildTemplate() const {
    DialogTemplate dialog{L"Dialog",
                          WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                          0,
                          0,
                          0,
                          PixelsAcross(233),
                          PixelsDown(155),
                          L"MS Shell Dlg",
                          -11,
                          {}};
    // A place without a configured account gets no button, and an account whose id has no place is
    // left out. Items are added in table order, row by row, which is also the tab order.
    for (const ButtonPlace& place : kButtonPlaces) {
        for (const DeveloperAccount& account : m_signIn.Config().accounts) {
            if (account.buttonId == place.id) {
                dialog.items.push_back(Item(account.caption.c_str(), place.id, BS_PUSHBUTTON, place.x, place.y,
                                            kButtonWidth, kButtonHeight));
            }
        }
    }
    dialog.items.push_back(Item(L"生产环境", kProductionBox, BS_AUTOCHECKBOX, 177, 137, 45, 10));
    dialog.items.push_back(Item(L"游客模式", kGuestBox, BS_AUTOCHECKBOX, 121, 138, 48, 10));
    return dialog;
}

HWND KQAVClientUserSelectDlg::Create() {
    // The template is read only while the controls are made.
    const DialogTemplate dialog = BuildTemplate();
    // WM_INITDIALOG is handled inside this call, so m_hwnd is set and the sign-in opened before it
    // returns.
    return CreateDialogIndirectParamW(nullptr, &dialog, nullptr, &KQAVClientUserSelectDlg::Proc,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK KQAVClientUserSelectDlg::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<KQAVClientUserSelectDlg*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
        // Set before OnInitDialog, because opening the sign-in may report a failure that needs the
        // window as its owner.
        self->m_hwnd = hwnd;
        self->OnInitDialog();
        return TRUE;
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, find no pointer yet and get the
    // default handling.
    auto* self = reinterpret_cast<KQAVClientUserSelectDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self != nullptr ? self->Handle(msg, wParam) : FALSE;
}

INT_PTR KQAVClientUserSelectDlg::Handle(UINT msg, WPARAM wParam) {
    switch (msg) {
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE:
        // DestroyWindow sends WM_DESTROY before it returns, so the quit message is already posted
        // when m_exit runs.
        DestroyWindow(m_hwnd);
        m_exit(0);
        return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return TRUE;
    // Going through intptr_t keeps the sign: an error of -1 is posted as a WPARAM with all bits
    // set and comes back as -1.
    case WM_NET_DISCONNECT: OnNetEventDisConnect(static_cast<int>(static_cast<intptr_t>(wParam))); return TRUE;
    default: return FALSE;
    }
}

// The hall's other frames mean nothing to the sign-in.
void KQAVClientUserSelectDlg::OnNetMessage(uint32_t, std::string*) {}

void KQAVClientUserSelectDlg::OnNetDisconnect(int error) {
    // Posted, not sent: the dialog's thread may be waiting for this receive thread to stop.
    PostMessageW(m_hwnd, WM_NET_DISCONNECT, static_cast<WPARAM>(static_cast<intptr_t>(error)), 0);
}

void KQAVClientUserSelectDlg::OnNetEventDisConnect(int error) {
    WriteLogLineTagged(L"KQAVClientUserSelectDlg::OnNetEventDisConnect", __LINE__, L"网络连接出错:%d", error);
}

void KQAVClientUserSelectDlg::OnInitDialog() {
    m_signIn.Open();
    Centre();
}

void KQAVClientUserSelectDlg::Centre() {
    RECT frame{};
    GetWindowRect(m_hwnd, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(m_hwnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void KQAVClientUserSelectDlg::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    if (id == kProductionBox) {
        // An automatic check box changes its state before it notifies, so this reads the new
        // state.
        m_signIn.SetProduction(IsDlgButtonChecked(m_hwnd, kProductionBox) == BST_CHECKED);
    } else if (id == kGuestBox) {
        m_signIn.SetGuest(IsDlgButtonChecked(m_hwnd, kGuestBox) == BST_CHECKED);
    } else {
        // Other ids land here too, such as IDCANCEL from the Escape key; one that no account
        // carries does nothing.
        OnAccountClick(id);
    }
}

void KQAVClientUserSelectDlg::OnAccountClick(int id) {
    for (const DeveloperAccount& account : m_signIn.Config().accounts) {
        if (account.buttonId == id) {
            // Runs while the window still exists, so a failure message has its owner. The dialog
            // then closes whatever the outcome, and the return keeps a second account with the
            // same id from signing in as well.
            m_signIn.ChooseAccount(id);
            DestroyWindow(m_hwnd);
            return;
        }
    }
}

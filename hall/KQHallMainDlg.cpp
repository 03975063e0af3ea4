/*
 * Runs the hall's main window from set-up to exit. The receive thread only appends to a queue and
 * writes a few state fields, both under one lock; a 50 ms timer on the UI thread moves the queue
 * into a second list and handles it message by message. Set-up binds to the client, starts that
 * timer and only then runs the login dialog, whose modal loop keeps the timer going. Leaving takes
 * one of two roads: OnDestroy for the orderly exit, or EndAbruptly after a lost connection or a
 * forced log-off, and m_ended keeps the first from following the second.
 */
#include "KQHallMainDlg.h"

#include "HallApp.h"
#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "HallPopUp.h"
#include "KQAllTipDlg.h"
#include "KQGameBoxDlg.h"
#include "KQLoginDlg.h"
#include "KQQuitDlg.h"
#include "ProgramStarts.h"

#include "common/HallRecords.h"
#include "common/LogWriter.h"
#include "common/UrlFileDownload.h"
#include "common/Utilities.h"

#include "platform/Win32Dialog.h"
#include "platform/Win32Shell.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr wchar_t kTitle[] = L"澜果游戏平台";
// Windows of the other programs the hall started; each gets WM_CLOSE at the orderly exit.
constexpr const wchar_t* kStartedWindows[] = {L"澜果交易市场", L"澜果德州扑克", L"澜果斗地主"};

// One panel to create at set-up: its slot in m_panels, the caption used if creation fails, and
// whether it starts visible.
struct PanelPlace {
    HallPanel panel;
    const wchar_t* caption;  // of the failure box
    bool shown;
};
// Creation order only; the handles are stored by the enum's value, so reordering this table does
// not disturb lookups.
constexpr PanelPlace kPanelOrder[] = {
    {HallPanel::NoticeStrip, L"公告", false},        {HallPanel::PersonInfo, L"个人信息", true},
    {HallPanel::NoticePage, L"公告IE", true},        {HallPanel::ProgrammePage, L"节目IE", true},
    {HallPanel::RankingPage, L"排名IE", true},       {HallPanel::BigAnchorList, L"主播大图", true},
    {HallPanel::SettingsMenu, L"设置显示框", false}, {HallPanel::SystemSettings, L"物品对话框", false},
};

void SetButtonPictures(KQSkinButton& button, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
    button.SetImageFiles(normal, hover, pressed, normal);
}

}  // namespace

KQHallMainDlg::KQHallMainDlg(HallGlobalState& state, Environment environment)
    : m_state(state), m_env(std::move(environment)) {}

// OnDestroy and EndAbruptly unbind as well; this covers an object that goes without either, so the
// client is not left with a dangling sink.
KQHallMainDlg::~KQHallMainDlg() { m_env.net.Unbind(); }

// ---- shared with the receive thread ----

KQHallMainDlg::SharedFlags KQHallMainDlg::ReadShared() {
    // Returns a copy made under the lock, since the receive thread may rewrite the status string
    // at any moment.
    std::lock_guard<std::mutex> guard(m_queueLock);
    return SharedFlags{m_state.connected, m_state.connectionFailed, m_state.statusText};
}

void KQHallMainDlg::SetStatus(const std::wstring& text) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_state.statusText = text;
}

void KQHallMainDlg::SetConnectionFailed(int failed) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_state.connectionFailed = failed;
}

void KQHallMainDlg::OnHallReceive(int id, std::string& body) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // The text is moved out of the caller's string, so the receive thread must not rely on its
    // contents afterwards.
    m_incoming.push_back(Queued{id, std::move(body), false});
}

// Runs on the receive thread, so it touches no window: it leaves flags and text for the UI side to
// read through ReadShared. Clearing closedByHall here makes a later loss of this new connection
// count again.
void KQHallMainDlg::OnHallConnect() {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_state.connected = 1;
    WriteLogLine(L"连接服务器成功");
    m_state.statusText.clear();
    m_state.connectionFailed = 0;
    m_state.closedByHall = 0;
}

void KQHallMainDlg::OnHallDisconnect(int error) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    // The loss joins the same queue as the frames, so everything received before it is handled
    // first. It is marked by its own flag because id 0 could also be a real frame.
    m_incoming.push_back(Queued{0, {}, true});
    m_state.connected = 0;
    WriteLogLine(L"与服务器连接断开 nErr:%d", error);
    wchar_t text[256];
    swprintf(text, 256, L"服务器连接断开,错误码:%d", error);
    m_state.statusText = text;
    m_state.connectionFailed = 1;
}

// ---- operations ----

// Without the service's address in the configuration there is nothing to connect to: the status
// says why, and the attempt fails at once as a lost connection would.
void KQHallMainDlg::ConnectHallServer() {
    // Each attempt starts the login sequence from the beginning, even one that fails for want of a
    // configuration.
    m_state.loginStep = 0;
    // The result dates from set-up; a retry does not read the file again.
    if (m_configRead != HallConfigRead::Read) {
        SetStatus(m_configRead == HallConfigRead::Missing ? L"配置文件hallconfig.xml不存在"
                                                          : L"配置文件hallconfig.xml已损坏");
        SetConnectionFailed(1);
        return;
    }
    SetStatus(L"正在连接服务器...");
    WriteLogLine(L"连接服务器:%S %S", m_state.serverAddress.c_str(), m_state.serverPort.c_str());
    // A port text that does not start with a number becomes 0 here.
    m_env.net.Connect(m_state.serverAddress, std::atoi(m_state.serverPort.c_str()));
}

void KQHallMainDlg::DisconnectHallServer() {
    WriteLogLine(L"主动断开服务器连接");
    {
        // The flag is set before Close, so that the loss this causes is recognised as the hall's
        // own doing. The lock is let go first because OnHallDisconnect takes the same
        // non-recursive mutex, and holding it across Close could deadlock.
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_state.closedByHall = 1;
    }
    m_env.net.Close();
    SetConnectionFailed(1);
    m_state.loginSent = 0;
}

void KQHallMainDlg::RegisterBossKeyWindow(HWND hwnd) {
    auto& windows = m_state.bossKeyWindows;
    // A window is entered once however often it registers, so a single unregister removes it.
    if (std::find(windows.begin(), windows.end(), hwnd) == windows.end()) {
        windows.push_back(hwnd);
    }
}

void KQHallMainDlg::UnregisterBossKeyWindow(HWND hwnd) {
    auto& windows = m_state.bossKeyWindows;
    const auto found = std::find(windows.begin(), windows.end(), hwnd);
    if (found != windows.end()) {
        windows.erase(found);
    }
}

// Only web addresses: anything else (a file, a program) is not handed to the shell. The refused
// address is logged without its query and fragment, where a token may ride.
void KQHallMainDlg::OpenInBrowser(const std::wstring& address) {
    if (address.rfind(L"http://", 0) != 0 && address.rfind(L"https://", 0) != 0) {
        const std::wstring logged = address.substr(0, address.find_first_of(L"?#"));
        WriteLogLineTagged(L"OpenInBrowser", __LINE__, L"不是网页地址,不打开:%s", logged.c_str());
        return;
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = 60;
    info.lpVerb = L"open";
    info.lpFile = address.c_str();
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);
}

// The keys of the modeless pop-ups. Escape closes the settings menu; the menu takes no other dialog
// keys, since its entries' ids are the dialog manager's IDOK and IDCANCEL. The system settings take
// them all: Escape closes it, Tab moves between the switches.
bool KQHallMainDlg::PreTranslateMessage(MSG* message) {
    // True only for a pop-up that exists, is visible and is itself, or through a child, the target
    // of the message; keys for other windows pass untouched.
    const auto holds = [message](HWND popUp) {
        return popUp != nullptr && ::IsWindowVisible(popUp) &&
               (message->hwnd == popUp || ::IsChild(popUp, message->hwnd));
    };
    const HWND menu = m_panels[static_cast<int>(HallPanel::SettingsMenu)];
    if (holds(menu)) {
        const bool escape = (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) ||
                            (message->message == WM_CHAR && message->wParam == 0x1B);
        if (escape) {
            ::ShowWindow(menu, SW_HIDE);
        }
        // Everything but Escape returns false here and takes the normal route, without reaching
        // the settings check below.
        return escape;
    }
    const HWND settings = m_panels[static_cast<int>(HallPanel::SystemSettings)];
    return holds(settings) && ::IsDialogMessageW(settings, message) != FALSE;
}

// ---- set-up ----

LRESULT KQHallMainDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    m_icons.Set(m_hWnd);
    // A WM_SIZE caused by this arrives before the panels exist; OnSize ignores it while
    // m_setUpDone is 0.
    SetWindowPos(nullptr, 0, 0, 1024, 738, SWP_NOMOVE | SWP_NOZORDER);
    // Before the login, which centres itself on this window while it is still hidden.
    CentreOnWorkArea(m_hWnd);
    m_configRead = LoadCommConfig(m_env.configPath, m_state);
    LoadUserInfo(m_env.userInfoPath, m_state);
    BuildInterface();
    m_setUpDone = 1;
    // Bound before the connect below, so that the first report already finds its sink.
    m_env.net.Bind(this);
    if (m_env.downloads != nullptr) {
        m_env.downloads->SetTarget(m_hWnd);
    }
    // Started before DoModal: the login's modal loop dispatches WM_TIMER too, and without it no
    // reply to the login would be handled while the dialog is open.
    SetTimer(kDrainTimer, 50);
    SetStatus(L"正在连接服务器...");
    ConnectHallServer();
    m_login = std::make_unique<KQLoginDlg>(m_state, *this);
    // Only a result of 1 counts as a completed login. Until then OnLostConnection does nothing,
    // and the login dialog has the status text and failure flag to go by.
    if (m_login->DoModal(m_hWnd) == 1) {
        m_loginCompleted = 1;
        return 1;
    }
    // Goes through OnDestroy, so giving up the login still saves, disconnects and posts the quit
    // message.
    DestroyWindow();
    return 0;
}

void KQHallMainDlg::BuildInterface() {
    m_frame.SetBkColor(0x9F9F9F);
    m_frame.SetCaptionHeight(40);
    m_frame.SetTitleImageFile(L"SysMenu\\mainhead.png");
    m_frame.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
    m_frame.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
    m_frame.SubclassWindow(m_hWnd);
    SetWindowText(kTitle);
    const HDC back = m_frame.GetMemDC();
    // The ids are those of the dialog template and must match the cases in OnCommand.
    struct Top {
        KQSkinButton& button;
        int id;
        const wchar_t* pictures[3];
        bool hand;
    } tops[] = {
        {m_settingsButton, 0, {L"SysBtn\\config_1_1.png", L"SysBtn\\config_1_2.png", L"SysBtn\\config_1_3.png"}, false},
        {m_videoButton,
         1,
         {L"Button\\avbtn_normal.png", L"Button\\avbtn_hover.png", L"Button\\avbtn_active.png"},
         true},
        {m_gameButton,
         2,
         {L"Button\\game_btn.png", L"Button\\game_btn_hover.png", L"Button\\game_btn_active.png"},
         true},
        {m_marketButton,
         3,
         {L"Button\\tradecenter_btn.png", L"Button\\tradecenter_btn_hover.png", L"Button\\tradecenter_btn_active.png"},
         true},
    };
    for (Top& top : tops) {
        top.button.SubclassWindow(GetDlgItem(top.id));
        SetButtonPictures(top.button, top.pictures[0], top.pictures[1], top.pictures[2]);
        top.button.SetParentBackground(1, back);
        if (top.hand) {
            top.button.SetCursor(IDC_HAND);
        }
    }
    m_serviceGrid.SubclassWindow(GetDlgItem(7));
    m_serviceGrid.SetBkImageFile(L"Button\\sign_in_back.png");
    m_serviceGrid.SetGrid(3, 1);
    m_serviceGrid.SetCellImageFiles(0, 0, L"Button\\service_1.png", L"Button\\service_2.png", L"Button\\service_3.png",
                                    L"Button\\service_1.png");
    m_serviceGrid.SetCellImageFiles(1, 0, L"Button\\help_1.png", L"Button\\help_2.png", L"Button\\help_3.png",
                                    L"Button\\help_1.png");
    m_serviceGrid.SetCellImageFiles(2, 0, L"Button\\feedback_1.png", L"Button\\feedback_2.png",
                                    L"Button\\feedback_3.png", L"Button\\feedback_1.png");
    m_serviceGrid.SetParentBackground(1, back);
    m_serviceGrid.SetCursor(IDC_HAND);
    // Alt+Q is registered whatever the user's setting is; OnHotKey checks the setting on each
    // press.
    RegisterHotKey(m_hWnd, kBossKeyId, MOD_ALT, 'Q');
    for (const PanelPlace& place : kPanelOrder) {
        const HWND panel = m_env.panels.CreatePanel(place.panel, m_hWnd);
        if (panel == nullptr) {
            // The first failure ends the loop but not the start: the remaining slots stay null,
            // and Layout and the users of the menu handle check for that.
            MessageBoxW(m_hWnd, L"启动失败", place.caption, MB_OK);
            break;
        }
        m_panels[static_cast<int>(place.panel)] = panel;
        ::ShowWindow(panel, place.shown ? SW_SHOW : SW_HIDE);
    }
    RECT client{};
    GetClientRect(&client);
    Layout(client.right);
}

// Only the settings button and the service grid follow the width: at 1024 they start at x 954 and
// 819. The other places are fixed.
void KQHallMainDlg::Layout(int w) {
    struct Place {
        HWND hwnd;
        int x, y, cx, cy;
    } places[] = {
        {m_settingsButton, w - 70, 1, 28, 20},
        {m_panels[static_cast<int>(HallPanel::PersonInfo)], 1, 40, 424, 135},
        {m_panels[static_cast<int>(HallPanel::NoticePage)], 424, 643, 599, 94},
        {m_panels[static_cast<int>(HallPanel::ProgrammePage)], 0, 175, 424, 273},
        {m_panels[static_cast<int>(HallPanel::RankingPage)], 0, 448, 424, 289},
        {m_panels[static_cast<int>(HallPanel::NoticeStrip)], 230, 80, 560, 40},
        {m_videoButton, 400, 0, 100, 40},
        {m_gameButton, 506, 0, 100, 40},
        {m_marketButton, 612, 0, 100, 40},
        {m_panels[static_cast<int>(HallPanel::BigAnchorList)], 424, 40, 599, 603},
        {m_panels[static_cast<int>(HallPanel::SettingsMenu)], 850, 1, 82, 123},
    };
    for (const Place& place : places) {
        // A panel whose creation failed, or was never tried after a failure, has no handle to
        // move.
        if (place.hwnd != nullptr) {
            ::MoveWindow(place.hwnd, place.x, place.y, place.cx, place.cy, TRUE);
        }
    }
    m_serviceGrid.MoveWindow(w - 205, 5, 0, 0);
}

LRESULT KQHallMainDlg::OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    if (m_setUpDone) {
        Layout(LOWORD(lParam));
    }
    handled = FALSE;
    return 0;
}

// ---- the drain ----

LRESULT KQHallMainDlg::OnTimer(UINT, WPARAM id, LPARAM, BOOL&) {
    // Stopped first, so it fires once for each time it is set. Any other timer id falls through to
    // the drain.
    if (id == kNoticeTimer) {
        KillTimer(kNoticeTimer);
        if (m_state.noticeSeconds > 0) {
            SendNoticeToClient();
        }
        return 0;
    }
    Drain();
    return 0;
}

// The drain timer keeps running while a handler waits in a modal tip: the service is heard under
// any tip or dialog. A drain that starts under a tip goes on with the same list, so the messages
// are still handled in the order they arrived.
void KQHallMainDlg::Drain() {
    {
        // Held only while the messages change lists, never while they are handled, so the receive
        // thread is not blocked by a slow handler or a modal tip.
        std::lock_guard<std::mutex> guard(m_queueLock);
        for (Queued& message : m_incoming) {
            m_draining.push_back(std::move(message));
        }
        m_incoming.clear();
    }
    // After an abrupt end the rest of the list is left alone, even if endProcess returns.
    while (!m_draining.empty() && !m_ended) {
        // Taken out and removed before it is handled: the handler may show a tip, under which a
        // nested drain pops from the same deque. A reference to the front would then dangle, and
        // the message would be handled twice.
        const Queued message = std::move(m_draining.front());
        m_draining.pop_front();
        if (message.connectionLost) {
            OnLostConnection();
        } else {
            Dispatch(message.id, message.body);
        }
    }
}

// ---- exits ----

LRESULT KQHallMainDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_state.noQuitDialog != 1) {
        KQQuitDlg quit(m_state, *this);
        // The result 2 keeps the hall open; any other goes on to the exit. The dialog is owned by
        // whichever window of this thread is active, or by the main window if none is.
        if (quit.DoModal(::GetActiveWindow() != nullptr ? ::GetActiveWindow() : m_hWnd) == 2) {
            return 0;
        }
    }
    DestroyWindow();
    return 0;
}

// Shared by both roads out. With m_loginCompleted cleared, a loss that is drained later is
// ignored.
void KQHallMainDlg::SaveAccounts() {
    m_loginCompleted = 0;
    if (m_env.downloader != nullptr) {
        m_env.downloader->Clear();
    }
    SaveUserInfo(m_env.userInfoPath, m_state);
}

LRESULT KQHallMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;  // the frame lets its back buffer go too
    if (m_gameBox != nullptr && m_gameBox->IsWindow()) {
        m_gameBox->DestroyWindow();
    }
    KillTimer(kDrainTimer);
    if (m_env.downloads != nullptr) {
        // Pictures finished after this must not be sent to a window that is going.
        m_env.downloads->SetTarget(nullptr);
    }
    m_icons.Release();
    // An abrupt end has already saved and told the room client, so nothing of the orderly exit is
    // repeated.
    if (m_ended) {
        m_env.net.Unbind();
        return 0;
    }
    SaveAccounts();
    SendToRoomClient(kHallKindEnd, EncodeEndRecord());
    // SendMessage waits until the other window has dealt with WM_CLOSE; a caption that is not
    // found is skipped.
    for (const wchar_t* caption : kStartedWindows) {
        if (const HWND window = FindWindowW(nullptr, caption)) {
            ::SendMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    DisconnectHallServer();
    // The client reports to nobody once this window is gone.
    m_env.net.Unbind();
    m_env.panels.DestroyPanels();
    // The message loop ends with code 1 for a change of account and 0 for a plain exit.
    if (m_state.accountSwitch) {
        WriteLogLine(L"用户更换账号=======");
        PostQuitMessage(1);
    } else {
        PostQuitMessage(0);
    }
    return 0;
}

int KQHallMainDlg::ShowTip(const std::wstring& text) { return ShowTip(text, false); }

int KQHallMainDlg::ShowTip(const std::wstring& text, bool aboveAll) {
    KQAllTipDlg tip(*this);
    tip.SetText(text);
    if (aboveAll) {
        tip.SetAboveAll();
    }
    // Recorded before the modal loop, so LastTip already gives this text while the tip is open.
    m_lastTip = text;
    const HWND active = ::GetActiveWindow();
    return static_cast<int>(tip.DoModal(active != nullptr ? active : m_hWnd));
}

// A loss matters once the login dialog has ended with a completed login, whatever later replies
// did to the step counter, and only when the hall did not close the connection itself.
void KQHallMainDlg::OnLostConnection() {
    if (m_ending) {
        return;  // the hall is already ending behind a tip
    }
    int closedByHall = 0;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        closedByHall = m_state.closedByHall;
    }
    if (closedByHall || !m_loginCompleted) {
        return;
    }
    // Read before Reset wipes it; EndAbruptly puts it back for the save.
    const int loggedIn = m_state.loggedIn;
    // Set before the tip: the drain runs on beneath it, and a second loss or a forced log-off
    // arriving there must not start another ending.
    m_ending = true;
    SetConnectionFailed(1);
    m_state.Reset();
    ShowTip(L"当前网络连接断开,请检查", true);
    SendToRoomClient(kHallKindEnd, EncodeEndRecord());
    EndAbruptly(loggedIn);
}

void KQHallMainDlg::doHallForceOffLine(int reason) {
    if (m_ending) {
        return;
    }
    m_ending = true;
    SendToRoomClient(kHallKindEnd, EncodeEndRecord());
    WriteLogLine(L"[通知]强制用户下线 Reason:%d", reason);
    // Reason 1 is a login elsewhere, 2 a banned account; every other value is announced as
    // maintenance.
    const wchar_t* text = reason == 1   ? L"账号异地登录,当前客户端退出!"
                          : reason == 2 ? L"您的账号被封,客户端将关闭!"
                                        : L"服务器即将维护!";
    // Same order as for a lost connection: keep the login state, reset, show the tip, then end
    // with the kept value.
    const int loggedIn = m_state.loggedIn;
    SetConnectionFailed(1);
    m_state.Reset();
    ShowTip(text, true);  // the hall ends behind it, so it comes over the room too
    EndAbruptly(loggedIn);
}

// Saves as the orderly exit would (judged by the login state from before the reset), then ends.
void KQHallMainDlg::EndAbruptly(int loggedInBefore) {
    m_state.loggedIn = loggedInBefore;
    SaveAccounts();
    m_state.loggedIn = 0;
    // Set before endProcess, so that if the window is still destroyed afterwards, OnDestroy takes
    // its short path.
    m_ended = true;
    m_env.net.Unbind();
    m_env.endProcess(0);
}

// ---- buttons, boss key ----

LRESULT KQHallMainDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case 0: ToggleSettingsMenu(); break;
    case 1: OnVideoButton(); break;
    case 2: OpenGameBox(); break;
    case 3: OnBtnKQWebBrowser(); break;
    case 7: OnServiceGrid(); break;
    // Posted by the game box. The dialog lives on this stack frame, and its modal loop lets the
    // box close meanwhile.
    case kOpenCardGameCommand: {
        KQDoudizhuDlg cardGame(m_state, *this);
        cardGame.DoModal(m_hWnd);
        break;
    }
    default: handled = FALSE; break;
    }
    return 0;
}

void KQHallMainDlg::ToggleSettingsMenu() {
    const HWND menu = m_panels[static_cast<int>(HallPanel::SettingsMenu)];
    if (menu == nullptr) {
        return;
    }
    // A second press of the button closes the menu again.
    if (::IsWindowVisible(menu)) {
        ::ShowWindow(menu, SW_HIDE);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // Screen coordinates: with the cursor at (900, 10) the menu asks for left 810, top 10, right
    // 892, bottom 133, so it opens to the left of the cursor.
    const RECT place = KeepInWorkArea(RECT{cursor.x - 90, cursor.y, cursor.x - 90 + 82, cursor.y + 123}, m_hWnd);
    ::SetWindowPos(menu, nullptr, place.left, place.top, 82, 123, SWP_NOZORDER | SWP_SHOWWINDOW);
    ::SetForegroundWindow(menu);  // a drop-down has the keys while it is open
}

// Each press makes a new box; the previous one goes first.
void KQHallMainDlg::OpenGameBox() {
    // The box closes itself on deactivation, so its window may already be gone while the object
    // remains. A live window must be destroyed before its object is replaced, or it would go on
    // calling into freed memory.
    if (m_gameBox != nullptr && m_gameBox->IsWindow()) {
        m_gameBox->DestroyWindow();
    }
    m_gameBox = std::make_unique<KQGameBoxDlg>(m_state, *this, m_hWnd);
    if (!m_gameBox->Open()) {
        m_gameBox.reset();
    }
}

void KQHallMainDlg::OnVideoButton() {
    // A room client that is already running makes the press a no-op; otherwise a request without a
    // chosen anchor goes out.
    if (FindRoomClient() != nullptr) {
        return;
    }
    m_state.visitAnchor.clear();
    doHallGetRoomInfoReq(m_state.account, 4, 0);
}

void KQHallMainDlg::OnServiceGrid() {
    // Stays -1 if the grid reports no cell, which the default case turns into doing nothing.
    int column = -1;
    int row = -1;
    m_serviceGrid.GetCurCell(column, row);
    std::string address;
    switch (column) {
    case 0: address = m_state.web[kServiceUrl]; break;
    case 1: address = m_state.web[kHelpUrl]; break;
    case 2: address = m_state.web[kFeedbackUrl] + m_state.account; break;
    default: return;
    }
    std::wstring wide;
    AnsiToWide(address, &wide);
    OpenInBrowser(wide);
}

LRESULT KQHallMainDlg::OnHotKey(UINT, WPARAM, LPARAM, BOOL&) {
    if (m_state.bossKey != 1 || m_state.accountSwitch != 0) {
        return 0;
    }
    // The next press shows exactly what this one hid: a registered window that was not shown stays so.
    if (m_hidden) {
        // Walks the registered windows rather than m_bossHidden, so a window that unregistered
        // while hidden is not shown through a stale handle.
        for (const HWND window : m_state.bossKeyWindows) {
            if (std::find(m_bossHidden.begin(), m_bossHidden.end(), window) != m_bossHidden.end()) {
                ::ShowWindow(window, SW_SHOW);
            }
        }
        m_bossHidden.clear();
        ShowWindow(SW_SHOW);
    } else {
        // The menu is hidden without being noted down, so it stays closed when the hall comes
        // back.
        const HWND menu = m_panels[static_cast<int>(HallPanel::SettingsMenu)];
        if (menu != nullptr && ::IsWindowVisible(menu)) {
            ::ShowWindow(menu, SW_HIDE);
        }
        m_bossHidden.clear();
        for (const HWND window : m_state.bossKeyWindows) {
            if (::IsWindowVisible(window)) {
                m_bossHidden.push_back(window);
                ::ShowWindow(window, SW_HIDE);
            }
        }
        ShowWindow(SW_HIDE);
    }
    // Sent before the flip, so the record carries the new visibility: a hiding press finds
    // m_hidden 0 and sends 0, the next one finds 1 and sends 1.
    SendToRoomClient(kHallKindShowWindow, EncodeShowWindowRecord(m_hidden));
    m_hidden = !m_hidden;
    return 0;
}

LRESULT KQHallMainDlg::OnDownloadDone(UINT, WPARAM type, LPARAM lParam, BOOL&) {
    // The record is only valid during the send, so it is used up here and the pointer is not kept.
    const auto* done = reinterpret_cast<const HallDownloadDone*>(lParam);
    if (done == nullptr) {
        return 0;
    }
    // Type 0 is the avatar and needs no index; 1 is a special-entry picture and 2 an anchor
    // picture, each placed by its index. Other types are ignored.
    switch (type) {
    case 0: m_env.panels.SetAvatarFile(done->file); break;
    case 1: m_env.panels.SetSpecialEntryPicture(done->index, done->file); break;
    case 2: m_env.panels.SetAnchorPicture(done->index, done->file); break;
    default: break;
    }
    return 0;
}

#include "KQHallMainDlg.h"

#include "HallApp.h"
#include "HallConfigFiles.h"
#include "HallGlobalState.h"
#include "KQAllTipDlg.h"
#include "KQGameBoxDlg.h"
#include "KQLoginDlg.h"
#include "KQQuitDlg.h"
#include "ProgramStarts.h"

#include "common/HallRecords.h"
#include "common/LogWriter.h"
#include "common/UrlFileDownload.h"
#include "common/Utilities.h"

#include "platform/Win32Shell.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr wchar_t kTitle[] = L"澜果游戏平台";
// Windows of the other programs the hall started; each gets WM_CLOSE at the orderly exit.
constexpr const wchar_t* kStartedWindows[] = {L"澜果交易市场", L"澜果德州扑克", L"澜果斗地主"};

struct PanelPlace {
    HallPanel panel;
    const wchar_t* caption;  // of the failure box
    bool shown;
};
constexpr PanelPlace kPanelOrder[] = {
    {HallPanel::NoticeStrip, L"公告", false},      {HallPanel::PersonInfo, L"个人信息", true},
    {HallPanel::NoticePage, L"公告IE", true},      {HallPanel::ProgrammePage, L"节目IE", true},
    {HallPanel::RankingPage, L"排名IE", true},     {HallPanel::BigAnchorList, L"主播大图", true},
    {HallPanel::SettingsMenu, L"设置显示框", false}, {HallPanel::SystemSettings, L"物品对话框", false},
};

void SetButtonPictures(KQSkinButton& button, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
    button.SetImageFiles(normal, hover, pressed, normal);
}

}  // namespace

KQHallMainDlg::KQHallMainDlg(HallGlobalState& state, Environment environment)
    : state_(state), env_(std::move(environment)) {}

KQHallMainDlg::~KQHallMainDlg() { env_.net.Unbind(); }

// ---- shared with the receive thread ----

KQHallMainDlg::SharedFlags KQHallMainDlg::ReadShared() {
    std::lock_guard<std::mutex> guard(queueLock_);
    return SharedFlags{state_.connected, state_.connectionFailed, state_.statusText};
}

void KQHallMainDlg::SetStatus(const std::wstring& text) {
    std::lock_guard<std::mutex> guard(queueLock_);
    state_.statusText = text;
}

void KQHallMainDlg::SetConnectionFailed(int failed) {
    std::lock_guard<std::mutex> guard(queueLock_);
    state_.connectionFailed = failed;
}

void KQHallMainDlg::OnHallReceive(int id, std::string& body) {
    std::lock_guard<std::mutex> guard(queueLock_);
    incoming_.push_back(Queued{id, std::move(body), false});
}

void KQHallMainDlg::OnHallConnect() {
    std::lock_guard<std::mutex> guard(queueLock_);
    state_.connected = 1;
    WriteLogLine(L"连接服务器成功");
    state_.statusText.clear();
    state_.connectionFailed = 0;
    state_.closedByHall = 0;
}

void KQHallMainDlg::OnHallDisconnect(int error) {
    std::lock_guard<std::mutex> guard(queueLock_);
    incoming_.push_back(Queued{0, {}, true});
    state_.connected = 0;
    WriteLogLine(L"与服务器连接断开 nErr:%d", error);
    wchar_t text[256];
    swprintf(text, 256, L"服务器连接断开,错误码:%d", error);
    state_.statusText = text;
    state_.connectionFailed = 1;
}

// ---- operations ----

void KQHallMainDlg::ConnectHallServer() {
    state_.loginStep = 0;
    SetStatus(L"正在连接服务器...");
    WriteLogLine(L"连接服务器:%S %S", state_.serverAddress.c_str(), state_.serverPort.c_str());
    env_.net.Connect(state_.serverAddress, std::atoi(state_.serverPort.c_str()));
}

void KQHallMainDlg::DisconnectHallServer() {
    WriteLogLine(L"主动断开服务器连接");
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        state_.closedByHall = 1;
    }
    env_.net.Close();
    SetConnectionFailed(1);
    state_.loginSent = 0;
}

void KQHallMainDlg::RegisterBossKeyWindow(HWND hwnd) {
    auto& windows = state_.bossKeyWindows;
    if (std::find(windows.begin(), windows.end(), hwnd) == windows.end()) {
        windows.push_back(hwnd);
    }
}

void KQHallMainDlg::UnregisterBossKeyWindow(HWND hwnd) {
    auto& windows = state_.bossKeyWindows;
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

// ---- set-up ----

LRESULT KQHallMainDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    icons_.Set(m_hWnd);
    SetWindowPos(nullptr, 0, 0, 1024, 738, SWP_NOMOVE | SWP_NOZORDER);
    LoadCommConfig(env_.configPath, state_);
    LoadUserInfo(env_.userInfoPath, state_);
    BuildInterface();
    setUpDone_ = 1;
    env_.net.Bind(this);
    if (env_.downloads != nullptr) {
        env_.downloads->SetTarget(m_hWnd);
    }
    SetTimer(kDrainTimer, 50);
    SetStatus(L"正在连接服务器...");
    ConnectHallServer();
    login_ = std::make_unique<KQLoginDlg>(state_, *this);
    if (login_->DoModal(m_hWnd) == 1) {
        loginCompleted_ = 1;
        return 1;
    }
    DestroyWindow();
    return 0;
}

void KQHallMainDlg::BuildInterface() {
    frame_.SetBkColor(0x9F9F9F);
    frame_.SetCaptionHeight(40);
    frame_.SetTitleImageFile(L"SysMenu\\mainhead.png");
    frame_.SetMinButtonImageFiles(L"SysBtn\\min_1_1.png", L"SysBtn\\min_1_2.png", L"SysBtn\\min_1_3.png");
    frame_.SetCloseButtonImageFiles(L"SysBtn\\close_0_1.png", L"SysBtn\\close_0_2.png", L"SysBtn\\close_0_3.png");
    frame_.SubclassWindow(m_hWnd);
    SetWindowText(kTitle);
    const HDC back = frame_.GetMemDC();
    struct Top {
        KQSkinButton& button;
        int id;
        const wchar_t* pictures[3];
        bool hand;
    } tops[] = {
        {settingsButton_, 0, {L"SysBtn\\config_1_1.png", L"SysBtn\\config_1_2.png", L"SysBtn\\config_1_3.png"}, false},
        {videoButton_, 1, {L"Button\\avbtn_normal.png", L"Button\\avbtn_hover.png", L"Button\\avbtn_active.png"}, true},
        {gameButton_, 2, {L"Button\\game_btn.png", L"Button\\game_btn_hover.png", L"Button\\game_btn_active.png"}, true},
        {marketButton_, 3,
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
    serviceGrid_.SubclassWindow(GetDlgItem(7));
    serviceGrid_.SetBkImageFile(L"Button\\sign_in_back.png");
    serviceGrid_.SetGrid(3, 1);
    serviceGrid_.SetCellImageFiles(0, 0, L"Button\\service_1.png", L"Button\\service_2.png", L"Button\\service_3.png",
                                   L"Button\\service_1.png");
    serviceGrid_.SetCellImageFiles(1, 0, L"Button\\help_1.png", L"Button\\help_2.png", L"Button\\help_3.png",
                                   L"Button\\help_1.png");
    serviceGrid_.SetCellImageFiles(2, 0, L"Button\\feedback_1.png", L"Button\\feedback_2.png",
                                   L"Button\\feedback_3.png", L"Button\\feedback_1.png");
    serviceGrid_.SetParentBackground(1, back);
    serviceGrid_.SetCursor(IDC_HAND);
    RegisterHotKey(m_hWnd, kBossKeyId, MOD_ALT, 'Q');
    for (const PanelPlace& place : kPanelOrder) {
        const HWND panel = env_.panels.CreatePanel(place.panel, m_hWnd);
        if (panel == nullptr) {
            MessageBoxW(m_hWnd, L"启动失败", place.caption, MB_OK);
            break;
        }
        panels_[static_cast<int>(place.panel)] = panel;
        ::ShowWindow(panel, place.shown ? SW_SHOW : SW_HIDE);
    }
    RECT client{};
    GetClientRect(&client);
    Layout(client.right);
}

void KQHallMainDlg::Layout(int w) {
    struct Place {
        HWND hwnd;
        int x, y, cx, cy;
    } places[] = {
        {settingsButton_, w - 70, 1, 28, 20},
        {panels_[static_cast<int>(HallPanel::PersonInfo)], 1, 40, 424, 135},
        {panels_[static_cast<int>(HallPanel::NoticePage)], 424, 643, 599, 94},
        {panels_[static_cast<int>(HallPanel::ProgrammePage)], 0, 175, 424, 273},
        {panels_[static_cast<int>(HallPanel::RankingPage)], 0, 448, 424, 289},
        {panels_[static_cast<int>(HallPanel::NoticeStrip)], 230, 80, 560, 40},
        {videoButton_, 400, 0, 100, 40},
        {gameButton_, 506, 0, 100, 40},
        {marketButton_, 612, 0, 100, 40},
        {panels_[static_cast<int>(HallPanel::BigAnchorList)], 424, 40, 599, 603},
        {panels_[static_cast<int>(HallPanel::SettingsMenu)], 850, 1, 82, 123},
    };
    for (const Place& place : places) {
        if (place.hwnd != nullptr) {
            ::MoveWindow(place.hwnd, place.x, place.y, place.cx, place.cy, TRUE);
        }
    }
    serviceGrid_.MoveWindow(w - 205, 5, 0, 0);
}

LRESULT KQHallMainDlg::OnSize(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    if (setUpDone_) {
        Layout(LOWORD(lParam));
    }
    handled = FALSE;
    return 0;
}

// ---- the drain ----

LRESULT KQHallMainDlg::OnTimer(UINT, WPARAM id, LPARAM, BOOL&) {
    if (id == kNoticeTimer) {
        KillTimer(kNoticeTimer);
        if (state_.noticeSeconds > 0) {
            SendNoticeToClient();
        }
        return 0;
    }
    // Killed during the drain: a modal tip inside a handler never sees a drain start under it.
    KillTimer(kDrainTimer);
    Drain();
    if (!ended_ && IsWindow()) {
        SetTimer(kDrainTimer, 50);
    }
    return 0;
}

void KQHallMainDlg::Drain() {
    std::vector<Queued> drain;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        drain.swap(incoming_);
    }
    for (const Queued& message : drain) {
        if (ended_) {
            return;
        }
        if (message.connectionLost) {
            OnLostConnection();
        } else {
            Dispatch(message.id, message.body);
        }
    }
}

// ---- exits ----

LRESULT KQHallMainDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    if (state_.noQuitDialog != 1) {
        KQQuitDlg quit(state_, *this);
        if (quit.DoModal(::GetActiveWindow() != nullptr ? ::GetActiveWindow() : m_hWnd) == 2) {
            return 0;
        }
    }
    DestroyWindow();
    return 0;
}

void KQHallMainDlg::SaveAccounts() {
    loginCompleted_ = 0;
    if (env_.downloader != nullptr) {
        env_.downloader->Clear();
    }
    SaveUserInfo(env_.userInfoPath, state_);
}

LRESULT KQHallMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;  // the frame lets its back buffer go too
    if (gameBox_ != nullptr && gameBox_->IsWindow()) {
        gameBox_->DestroyWindow();
    }
    KillTimer(kDrainTimer);
    if (env_.downloads != nullptr) {
        env_.downloads->SetTarget(nullptr);
    }
    icons_.Release();
    if (ended_) {
        env_.net.Unbind();
        return 0;
    }
    SaveAccounts();
    SendToRoomClient(kHallKindEnd, EncodeEndRecord());
    for (const wchar_t* caption : kStartedWindows) {
        if (const HWND window = FindWindowW(nullptr, caption)) {
            ::SendMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    DisconnectHallServer();
    // The client reports to nobody once this window is gone.
    env_.net.Unbind();
    env_.panels.DestroyPanels();
    if (state_.accountSwitch) {
        WriteLogLine(L"用户更换账号=======");
        PostQuitMessage(1);
    } else {
        PostQuitMessage(0);
    }
    return 0;
}

int KQHallMainDlg::ShowTip(const std::wstring& text) {
    KQAllTipDlg tip(*this);
    tip.SetText(text);
    lastTip_ = text;
    const HWND active = ::GetActiveWindow();
    return static_cast<int>(tip.DoModal(active != nullptr ? active : m_hWnd));
}

// A loss matters once the login dialog has ended with a completed login, whatever later replies
// did to the step counter, and only when the hall did not close the connection itself.
void KQHallMainDlg::OnLostConnection() {
    int closedByHall = 0;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        closedByHall = state_.closedByHall;
    }
    if (closedByHall || !loginCompleted_) {
        return;
    }
    const int loggedIn = state_.loggedIn;
    SetConnectionFailed(1);
    state_.Reset();
    ShowTip(L"当前网络连接断开,请检查");
    SendToRoomClient(kHallKindEnd, EncodeEndRecord());
    EndAbruptly(loggedIn);
}

void KQHallMainDlg::doHallForceOffLine(int reason) {
    SendToRoomClient(kHallKindEnd, EncodeEndRecord());
    WriteLogLine(L"[通知]强制用户下线 Reason:%d", reason);
    const wchar_t* text = reason == 1   ? L"账号异地登录,当前客户端退出!"
                          : reason == 2 ? L"您的账号被封,客户端将关闭!"
                                        : L"服务器即将维护!";
    const int loggedIn = state_.loggedIn;
    SetConnectionFailed(1);
    state_.Reset();
    ShowTip(text);
    EndAbruptly(loggedIn);
}

// Saves as the orderly exit would (judged by the login state from before the reset), then ends.
void KQHallMainDlg::EndAbruptly(int loggedInBefore) {
    state_.loggedIn = loggedInBefore;
    SaveAccounts();
    state_.loggedIn = 0;
    ended_ = true;
    env_.net.Unbind();
    env_.endProcess(0);
}

// ---- buttons, boss key ----

LRESULT KQHallMainDlg::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    switch (LOWORD(wParam)) {
    case 0: ToggleSettingsMenu(); break;
    case 1: OnVideoButton(); break;
    case 2: OpenGameBox(); break;
    case 3: OnBtnKQWebBrowser(); break;
    case 7: OnServiceGrid(); break;
    case kOpenCardGameCommand: {
        KQDoudizhuDlg cardGame(state_, *this);
        cardGame.DoModal(m_hWnd);
        break;
    }
    default: handled = FALSE; break;
    }
    return 0;
}

void KQHallMainDlg::ToggleSettingsMenu() {
    const HWND menu = panels_[static_cast<int>(HallPanel::SettingsMenu)];
    if (menu == nullptr) {
        return;
    }
    if (::IsWindowVisible(menu)) {
        ::ShowWindow(menu, SW_HIDE);
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ::SetWindowPos(menu, nullptr, cursor.x - 90, cursor.y, 82, 123, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Each press makes a new box; the previous one goes first.
void KQHallMainDlg::OpenGameBox() {
    if (gameBox_ != nullptr && gameBox_->IsWindow()) {
        gameBox_->DestroyWindow();
    }
    gameBox_ = std::make_unique<KQGameBoxDlg>(state_, *this, m_hWnd);
    if (!gameBox_->Open()) {
        gameBox_.reset();
    }
}

void KQHallMainDlg::OnVideoButton() {
    if (FindRoomClient() != nullptr) {
        return;
    }
    state_.visitAnchor.clear();
    doHallGetRoomInfoReq(state_.account, 4, 0);
}

void KQHallMainDlg::OnServiceGrid() {
    int column = -1;
    int row = -1;
    serviceGrid_.GetCurCell(column, row);
    std::string address;
    switch (column) {
    case 0: address = state_.web[kServiceUrl]; break;
    case 1: address = state_.web[kHelpUrl]; break;
    case 2: address = state_.web[kFeedbackUrl] + state_.account; break;
    default: return;
    }
    std::wstring wide;
    AnsiToWide(address, &wide);
    OpenInBrowser(wide);
}

LRESULT KQHallMainDlg::OnHotKey(UINT, WPARAM, LPARAM, BOOL&) {
    if (state_.bossKey != 1 || state_.accountSwitch != 0) {
        return 0;
    }
    if (hidden_) {
        for (const HWND window : state_.bossKeyWindows) {
            ::ShowWindow(window, SW_SHOW);
        }
        ShowWindow(SW_SHOW);
    } else {
        const HWND menu = panels_[static_cast<int>(HallPanel::SettingsMenu)];
        if (menu != nullptr && ::IsWindowVisible(menu)) {
            ::ShowWindow(menu, SW_HIDE);
        }
        for (const HWND window : state_.bossKeyWindows) {
            ::ShowWindow(window, SW_HIDE);
        }
        ShowWindow(SW_HIDE);
    }
    SendToRoomClient(kHallKindShowWindow, EncodeShowWindowRecord(hidden_));
    hidden_ = !hidden_;
    return 0;
}

LRESULT KQHallMainDlg::OnDownloadDone(UINT, WPARAM type, LPARAM lParam, BOOL&) {
    const auto* done = reinterpret_cast<const HallDownloadDone*>(lParam);
    if (done == nullptr) {
        return 0;
    }
    switch (type) {
    case 0: env_.panels.SetAvatarFile(done->file); break;
    case 1: env_.panels.SetSpecialEntryPicture(done->index, done->file); break;
    case 2: env_.panels.SetAnchorPicture(done->index, done->file); break;
    default: break;
    }
    return 0;
}

#include "core/window/KQAVClientDlg.h"

#include "core/state/ClientState.h"
#include "core/session/PictureQueue.h"
#include "core/window/DevicePaint.h"
#include "core/window/PackLoad.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "common/LogWriter.h"

#include "kite2d/Kite2DWindows.h"

#include "platform/Win32Controls.h"
#include "platform/Win32WindowCairo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

namespace {

// Hides the went-live tip window on the room window's thread.
constexpr UINT kHideTipsMessage = WM_DOWNLOAD_DONE + 1;
// A place of the window was marked for painting while none was.
constexpr UINT kInvalidMessage = WM_DOWNLOAD_DONE + 2;

constexpr wchar_t kWindowClass[] = L"KQAVClientDlgWindow";

constexpr const wchar_t* kResourcePacks[] = {
    L"Resources/Btn.pk",        L"Resources/CJ.pk",        L"Resources/Pic.pk",
    L"Resources/Skin.pk",       L"Resources/Vip.pk",       L"Resources/ScrollBar.pk",
    L"Resources/Animation.pk",  L"Resources/FaceSmall.pk", L"Resources/Gift.pk",
    L"Resources/Poker.pk",      L"Resources/Molekins.pk",  L"Resources/GameCQ.pk",
    L"Resources/GameGB.pk",     L"Resources/RedPacket.pk", L"Resources/PayTable.pk",
    L"Resources/BossErrand.pk", L"Resources/SysNotice.pk", L"Resources/TransportTaxi.pk",
    L"Resources/Card.pk",       L"Resources/Motoring.pk",  L"Resources/Volume.pk"};

constexpr UINT_PTR kTickTimer = 0;
// The system's minimum timer period: the grid of the periods, and the least time between paints.
constexpr std::chrono::milliseconds kTickStep{10};
constexpr int kTipWidth = 275;
constexpr int kTipHeight = 178;
// A car-seat picture key: two numbers and a word, the word at most this long.
constexpr size_t kMaxTaxiKeyWord = 259;

Kite2DPoint PointOf(LPARAM lParam) { return Kite2DPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }

// One signed decimal number in int range, up to the next hyphen; advances `text` past the hyphen.
bool ScanNumber(const char** text, int* value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(*text, &end, 10);
    if (end == *text || *end != '-' || errno == ERANGE || number < INT_MIN || number > INT_MAX) {
        return false;
    }
    *value = static_cast<int>(number);
    *text = end + 1;
    return true;
}

// "%d-%d-%s": two numbers in range and a bounded word without blanks.
bool ScanTaxiKey(const std::string& key, int* first, int* second, std::string* word) {
    const char* text = key.c_str();
    if (!ScanNumber(&text, first) || !ScanNumber(&text, second)) {
        return false;
    }
    const std::string rest(text);
    if (rest.empty() || rest.size() > kMaxTaxiKeyWord || rest.find_first_of(" \t\r\n\v\f") != std::string::npos) {
        return false;
    }
    *word = rest;
    return true;
}

// The shortest periods run only while a window moves at them: otherwise nothing waits for them
// and the thread sleeps until a longer one.
bool PeriodRuns(unsigned periodMs, bool shortTimers) { return shortTimers || periodMs > Kite2DWindows::kShortTimer; }

}  // namespace

KQAVClientDlg::KQAVClientDlg(Environment environment)
    : m_env(std::move(environment)),
      m_jackpot(m_env.state, m_env.root),
      m_handlers(m_queue, m_env.root, [this] { m_jackpot.SignalError(); }),
      m_downloader(this, m_env.programFolder + L"Resources/"),
      m_media(m_env.state, m_env.media),
      m_session(m_env.state, m_env.root, m_net, &m_netHop, m_downloader, m_media),
      m_games(m_env.state, m_env.root, m_net, m_downloader, m_session),
      m_hall(m_env.state, m_env.root, m_env.programFolder,
             HallLink::Actions{
                 [this] { StartThreads(); }, [this] { DestroyWindow(m_hwnd); },
                 [this](bool show) { ShowWindow(m_hwnd, show ? SW_SHOW : SW_HIDE); },
                 [this](std::function<void(ClientState&)> update) { m_queue.PostUpdate(std::move(update)); }}),
      m_settings(m_env.programFolder, m_env.programBaseName),
      m_worker(RoomWorkerParts{m_env.state, m_env.root, m_session, m_queue, m_media, m_downloader, m_hall, m_settings,
                               m_commands, m_notifications}) {
    m_netHop.SetConnection(m_net);
    m_session.RegisterNotifications(m_notifications);
    m_session.RegisterCommands(m_commands);
    m_games.Register(m_commands, m_notifications);
    // The tip window's buttons: its list of anchors gone live is emptied and the window hidden;
    // "go" then moves to the anchor's table.
    m_commands.Set(PanelCommand::CloseTips, [this](const std::string&) { CloseTips(); });
    m_commands.Set(PanelCommand::GoFromTips, [this](const std::string& body) {
        CloseTips();
        m_session.Selection().Room_AnchorSelect(body);
    });
    m_packLoader = std::thread([this] {
        for (const wchar_t* pack : kResourcePacks) {
            LoadPack(m_device, m_env.programFolder + pack);
        }
    });
}

KQAVClientDlg::~KQAVClientDlg() {
    AwaitPacks();
    m_worker.Stop();
    m_jackpot.Stop();
    m_downloader.Stop();
    m_net.NetClose();
    if (m_hwnd != nullptr && IsWindow(m_hwnd)) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    }
}

HWND KQAVClientDlg::Create(int x, int y, int width, int height) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = &KQAVClientDlg::WindowProc;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    const HWND hwnd =
        CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, x, y,
                        width, height, nullptr, nullptr, nullptr, this);
    return hwnd;
}

LRESULT CALLBACK KQAVClientDlg::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* dialog = static_cast<KQAVClientDlg*>(create->lpCreateParams);
        dialog->m_hwnd = hwnd;
        dialog->m_netHop.SetWindow(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    }
    auto* dialog = reinterpret_cast<KQAVClientDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (dialog == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return dialog->Handle(message, wParam, lParam);
}

LRESULT KQAVClientDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    Kite2DWindows& tree = m_env.tree;
    if (LRESULT answer = 0; AnswerPaintMessage(m_hwnd, m_device, message, &answer)) {
        return answer;
    }
    switch (message) {
    case WM_CREATE: return OnCreate();
    case WM_CLOSE: DestroyWindow(m_hwnd); return 0;
    case WM_DESTROY:
        // The worker ends at once, even in a pause or a request's wait; only then are the
        // settings it may still change read.
        m_worker.Stop();
        m_settings.Save(m_env.state, m_env.root);
        m_env.endProcess(0);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) {
            m_device.System_Resize(LOWORD(lParam), HIWORD(lParam));
            DrawIntoWindow();
            tree.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
        }
        m_env.root.SetRoomWindowShown(wParam != SIZE_MINIMIZED && IsWindowVisible(m_hwnd));
        return 0;
    case WM_SHOWWINDOW:
        // Told before the window shows or hides; a window shown again minimised stays out of sight.
        m_env.root.SetRoomWindowShown(wParam && !IsIconic(m_hwnd));
        return DefWindowProcW(m_hwnd, message, wParam, lParam);
    case WM_TIMER:
        if (wParam == kTickTimer) {
            OnTick();
        }
        return 0;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(); return DefWindowProcW(m_hwnd, message, wParam, lParam);
    case WM_SETCURSOR:
        // A window that draws a pointer of its own (the whack-a-mole hammer) asks for none.
        SetCursor(tree.Delivery_SetCursor() == -1 ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    case WM_LBUTTONDOWN: tree.Delivery_LButtonDown(PointOf(lParam)); return 0;
    case WM_LBUTTONUP: tree.Delivery_LButtonUp(PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: tree.Delivery_LButtonDblClk(PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: tree.Delivery_RButtonDown(PointOf(lParam)); return 0;
    case WM_RBUTTONUP: tree.Delivery_RButtonUp(PointOf(lParam)); return 0;
    case WM_MOUSEMOVE:
        TrackLeave();
        tree.Delivery_MouseMove(PointOf(lParam));
        return 0;
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        tree.Delivery_MouseLeave();
        return 0;
    case WM_MOUSEWHEEL: tree.Delivery_MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam)); return 1;
    case WM_KEYDOWN: OnKeyDown(static_cast<unsigned>(wParam)); return DefWindowProcW(m_hwnd, message, wParam, lParam);
    case WM_KEYUP: OnKeyUp(static_cast<unsigned>(wParam)); return DefWindowProcW(m_hwnd, message, wParam, lParam);
    case WM_CHAR:
    case WM_IME_CHAR: tree.Delivery_IMEChar(static_cast<wchar_t>(wParam)); return 0;
    case WM_IME_STARTCOMPOSITION: tree.Delivery_IMEStartComPosition(); return 0;
    case WM_NET_DISCONNECT:
    case WM_NET_MESSAGE: m_netHop.Deliver(message, wParam, lParam); return 0;
    case WM_DOWNLOAD_DONE:
        OnDownloadDoneMessage(static_cast<int>(wParam), *reinterpret_cast<const DownloadResult*>(lParam));
        return 0;
    case kInvalidMessage: OnInvalid(); return 0;
    case kHideTipsMessage:
        if (m_env.tipWindow != nullptr) {
            ShowWindow(m_env.tipWindow, SW_HIDE);
        }
        return 0;
    case WM_COPYDATA: return m_hall.OnCopyDataMsg(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    default: return DefWindowProcW(m_hwnd, message, wParam, lParam);
    }
}

LRESULT KQAVClientDlg::OnCreate() {
    ClientState& state = m_env.state;
    RootPanel& root = m_env.root;
    m_device.System_SetPresenter([this](const unsigned char* pixels, int width, int height, int stride) {
        Present(pixels, width, height, stride);
    });
    // A change (a video frame from the media thread, a line from the worker, a click) is painted
    // when it comes instead of at the next turn of a tick that would run whether or not there is
    // anything to paint.
    m_device.Render_SetInvalidListener([hwnd = m_hwnd] { PostMessageW(hwnd, kInvalidMessage, 0, 0); });
    // The room's edits copy to and paste from the desktop's clipboard, as every edit does.
    m_device.System_SetClipboard([] { return platform::controls::ClipboardText(); },
                                 [](const std::wstring& text) { platform::controls::SetClipboardText(text); });
    if (!m_device.System_Initialize(m_hwnd)) {
        MessageBoxW(m_hwnd, L"初始化DirectX失败,请更新显卡驱动至最新版本!", L"Error", MB_OK);
        m_env.endProcess(0);
        return -1;
    }
    DrawIntoWindow();
    AwaitPacks();
    m_env.tree.SetMasterHwnd(m_hwnd);
    root.SetMessageDispatch(this);
    m_env.tree.Create(nullptr, &m_device);
    root.ClearRoomState();
    SetWindowTextW(m_hwnd, state.caption.c_str());
    CentreOnWorkArea();
    state.pkRunning = 0;
    if (state.developer) {
        if (AccountFitsPath(state.account)) {
            OpenLogFile((AnsiFromWide(m_env.programFolder) + state.account + ".log").c_str());
        }
        WriteLogLine(L"----------------------------");
        WriteLogLine(L"-------");
        WriteLogLine(L"KQAVClient Start...");
        char mac[64] = {};
        WndNetClient::GetMacAddress(mac, sizeof mac);
        WriteLogLine(L"MAC:%S", mac);
        StartThreads();
    } else {
        m_hall.Hall_InitInfoReq();
    }
    root.SetDeveloperMode(state.developer);
    // One platform timer drives all fifteen periods: each wake-up costs the window thread a turn
    // of its loop, so the periods keep to one grid and share their wake-ups.
    m_tickOrigin = std::chrono::steady_clock::now();
    for (size_t i = 0; i < std::size(kTimerIds); ++i) {
        m_timerDue[i] = m_tickOrigin + std::chrono::milliseconds(kTimerIds[i]);
    }
    m_paintOwed = true;
    ArmTick();
    return 0;
}

void KQAVClientDlg::AwaitPacks() {
    if (m_packLoader.joinable()) {
        m_packLoader.join();
    }
}

void KQAVClientDlg::StartThreads() {
    if (m_threadsStarted) {
        return;
    }
    m_threadsStarted = true;
    const std::string config = AnsiFromWide(m_env.programFolder) + "config.xml";
    m_session.Links().LoadServers(config);  // before the worker sets the addresses from them
    // The jackpot thread takes its copy of the credentials before the worker owns the state.
    m_jackpot.Start(config);
    m_worker.Start();
}

void KQAVClientDlg::OnTick() {
    // Re-armed only after the work, so a slow paint delays the next tick instead of piling up.
    KillTimer(m_hwnd, kTickTimer);
    Paint();
    const auto now = std::chrono::steady_clock::now();
    // The grid point this tick stands for: periods count from it, not from a late wake-up.
    const auto step = m_tickOrigin + (now - m_tickOrigin) / kTickStep * kTickStep;
    const bool shortTimers = m_env.tree.WantsShortTimers();
    for (size_t i = 0; i < std::size(kTimerIds); ++i) {
        if (now < m_timerDue[i]) {
            continue;
        }
        m_timerDue[i] = step + std::chrono::milliseconds(kTimerIds[i]);
        if (PeriodRuns(kTimerIds[i], shortTimers)) {
            m_env.tree.Delivery_Timer(kTimerIds[i]);
        }
    }
    ArmTick();
}

void KQAVClientDlg::ArmTick() {
    const auto now = std::chrono::steady_clock::now();
    const bool shortTimers = m_env.tree.WantsShortTimers();
    auto next = now + std::chrono::milliseconds(USER_TIMER_MAXIMUM);
    for (size_t i = 0; i < std::size(kTimerIds); ++i) {
        if (PeriodRuns(kTimerIds[i], shortTimers)) {
            next = std::min(next, m_timerDue[i]);
        }
    }
    if (m_paintOwed) {
        next = std::min(next, m_lastPaint + kTickStep);
    }
    // The platform's timers wait at least its minimum period.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        std::max<std::chrono::steady_clock::duration>(next - now, kTickStep));
    m_nextTick = now + wait;
    SetTimer(m_hwnd, kTickTimer, static_cast<UINT>(wait.count()), nullptr);
}

void KQAVClientDlg::OnInvalid() {
    const auto now = std::chrono::steady_clock::now();
    // The first paint is the tick's, a step after the window was made, as it always was.
    if (m_lastPaint == std::chrono::steady_clock::time_point()) {
        return;
    }
    // The tick comes within a step and paints: the change waits no longer than when the tick
    // painted every step, and the thread wakes once for both.
    if (m_nextTick - now <= kTickStep) {
        return;
    }
    // At most one paint per tick step, as when the tick alone painted: a burst of changes (a
    // worker adding many lines) is painted once, by the tick, a step after the last paint.
    if (now - m_lastPaint < kTickStep) {
        m_paintOwed = true;
        ArmTick();
        return;
    }
    Paint();
}

void KQAVClientDlg::Paint() {
    m_paintOwed = false;
    m_lastPaint = std::chrono::steady_clock::now();
    m_env.tree.Delivery_Paint();
}

void KQAVClientDlg::TrackLeave() {
    // The system tells of the pointer's leaving (out of the window, or the window minimised or
    // hidden under it) only when asked, once per entry: otherwise whatever it lit stays lit.
    if (m_trackingLeave) {
        return;
    }
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hwnd;
    m_trackingLeave = TrackMouseEvent(&track) != FALSE;
}

void KQAVClientDlg::OnKeyDown(unsigned key) {
    if (key == VK_CONTROL) {
        m_controlKey = 1;
    }
    if (m_controlKey && key == VK_F1) {
        m_net.CloseSocket();
    }
    m_env.tree.Delivery_KeyDown(key);
}

void KQAVClientDlg::OnKeyUp(unsigned key) {
    if (key == VK_CONTROL) {
        m_controlKey = 0;
    }
    m_env.tree.Delivery_KeyUp(key);
}

void KQAVClientDlg::OnGetMinMaxInfo() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (m_env.tipWindow != nullptr) {
        MoveWindow(m_env.tipWindow, work.right - kTipWidth, work.bottom - kTipHeight, kTipWidth, kTipHeight, TRUE);
    }
}

void KQAVClientDlg::CentreOnWorkArea() {
    // Placed while still unmapped, so that a window manager takes the place as the program's own.
    RECT window{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(m_hwnd, &window) ||
        !GetMonitorInfoW(MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return;
    }
    const RECT& work = monitor.rcWork;
    const int width = window.right - window.left, height = window.bottom - window.top;
    // A work area smaller than the window keeps its top-left corner (and so the title bar) on screen.
    const int x = work.left + std::max(0, (work.right - work.left - width) / 2);
    const int y = work.top + std::max(0, (work.bottom - work.top - height) / 2);
    SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KQAVClientDlg::DrawIntoWindow() {
    // The device paints the window's own surface where their sizes agree, so that a video frame
    // reaches the display without one more copy of the window.
    cairo_surface_t* surface = platform::window::WindowSurface(m_hwnd);
    if (surface != nullptr) {
        m_device.System_DrawInto(surface);
        cairo_surface_destroy(surface);
    }
}

void KQAVClientDlg::Present(const unsigned char* pixels, int width, int height, int stride) {
    // The window keeps what it was given: only the repainted part is copied and shown (a video
    // frame's area, not the whole window 25 times a second), and copied as it is, the frame being opaque.
    const Kite2DRect changed = m_device.System_GetPresentRect();
    const HDC dc =
        platform::window::GetDCInside(m_hwnd, RECT{changed.left, changed.top, changed.right, changed.bottom});
    cairo_t* cr = platform::window::WindowDcCairo(dc);
    // Drawn straight into the window's surface (DrawIntoWindow): there is nothing to copy.
    if (cr != nullptr && pixels != cairo_image_surface_get_data(cairo_get_target(cr))) {
        cairo_surface_t* frame = cairo_image_surface_create_for_data(const_cast<unsigned char*>(pixels),
                                                                     CAIRO_FORMAT_ARGB32, width, height, stride);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, frame, 0, 0);
        cairo_paint(cr);
        cairo_surface_destroy(frame);
    }
    ReleaseDC(m_hwnd, dc);
}

void KQAVClientDlg::CloseTips() {
    m_env.state.wentLiveTips.Clear();
    // The worker runs this: it must not wait for the window thread, which may be joining it.
    PostMessageW(m_hwnd, kHideTipsMessage, 0, 0);
}

void KQAVClientDlg::PostCommand(uint32_t code, const std::string& body) { m_queue.PostCommand(code, body); }

void KQAVClientDlg::OnDownloadDone(int type, const DownloadResult& result) {
    SendMessageW(m_hwnd, WM_DOWNLOAD_DONE, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(&result));
}

void KQAVClientDlg::OnDownloadDoneMessage(int type, const DownloadResult& result) {
    RootPanel& root = m_env.root;
    const std::string key = AnsiFromWide(result.key);
    switch (type) {
    case kPictureAnchor: root.SetAnchorPicture(key, result.path); break;
    case kPictureProp: root.SetPropPicture(std::atoi(key.c_str()), result.path); break;
    case kPictureSelfAvatar:
        root.SetSelfAvatar(result.path);
        // The worker owns the nickname and the seats that show the file.
        m_queue.PostUpdate([&root, path = result.path](ClientState& state) {
            state.selfAvatarFile = path;
            root.SetFlyScreenAvatar(state.nickname, path);
        });
        break;
    case kPictureGameCQ: root.SetGameCQAvatar(result.key, result.path); break;
    case kPicturePaySeat: root.SetPaySeatAvatar(std::atoi(key.c_str()), result.path); break;
    case kPictureFlyScreen: root.SetFlyScreenAvatar(result.key, result.path); break;
    case kPictureTaxiSeat: {
        int first = 0;
        int second = 0;
        std::string word;
        if (ScanTaxiKey(key, &first, &second, &word)) {
            root.SetTransportTaxiAvatar(first, second, WideFromAnsi(word), result.path);
        }
        break;
    }
    default: break;
    }
}

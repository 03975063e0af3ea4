#include "core/window/KQAVClientDlg.h"

#include "core/session/ClientState.h"
#include "core/session/PictureQueue.h"
#include "core/window/PackLoad.h"
#include "core/worker/PanelCommands.h"
#include "core/view/RootPanel.h"
#include "core/session/TextValues.h"

#include "common/LogWriter.h"

#include "kite2d/Kite2DWindows.h"

#include "platform/Win32WindowCairo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cwchar>

namespace {

// Hides the went-live tip window on the room window's thread.
constexpr UINT kHideTipsMessage = WM_DOWNLOAD_DONE + 1;

constexpr wchar_t kWindowClass[] = L"KQAVClientDlgWindow";

constexpr const wchar_t* kResourcePacks[] = {
    L"Resources/Btn.pk",         L"Resources/CJ.pk",        L"Resources/Pic.pk",        L"Resources/Skin.pk",
    L"Resources/Vip.pk",         L"Resources/ScrollBar.pk", L"Resources/Animation.pk",  L"Resources/FaceSmall.pk",
    L"Resources/Gift.pk",        L"Resources/Poker.pk",     L"Resources/Molekins.pk",   L"Resources/GameCQ.pk",
    L"Resources/GameGB.pk",      L"Resources/RedPacket.pk", L"Resources/PayTable.pk",   L"Resources/BossErrand.pk",
    L"Resources/SysNotice.pk",   L"Resources/TransportTaxi.pk", L"Resources/Card.pk",   L"Resources/Motoring.pk",
    L"Resources/Volume.pk"};

constexpr UINT_PTR kTickTimer = 0;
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
    if (rest.empty() || rest.size() > kMaxTaxiKeyWord ||
        rest.find_first_of(" \t\r\n\v\f") != std::string::npos) {
        return false;
    }
    *word = rest;
    return true;
}

}  // namespace

KQAVClientDlg::KQAVClientDlg(Environment environment)
    : env_(std::move(environment)),
      jackpot_(env_.state, env_.root),
      handlers_(queue_, env_.root, [this] { jackpot_.SignalError(); }),
      downloader_(this, env_.programFolder + L"Resources/"),
      media_(env_.state, env_.media),
      session_(env_.state, env_.root, net_, &netHop_, downloader_, media_),
      games_(env_.state, env_.root, net_, downloader_, session_),
      hall_(env_.state, env_.root, env_.programFolder,
            HallLink::Actions{[this] { StartThreads(); }, [this] { DestroyWindow(hwnd_); },
                              [this](bool show) { ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE); },
                              [this](std::function<void(ClientState&)> update) {
                                  queue_.PostUpdate(std::move(update));
                              }}),
      settings_(env_.programFolder, env_.programBaseName),
      worker_(RoomWorkerParts{env_.state, env_.root, session_, queue_, media_, downloader_, hall_, settings_,
                              commands_, notifications_}) {
    netHop_.SetClosingEvent(net_.ClosingEvent());
    session_.RegisterNotifications(notifications_);
    session_.RegisterCommands(commands_);
    games_.Register(commands_, notifications_);
    // The tip window's buttons: its list of anchors gone live is emptied and the window hidden;
    // "go" then moves to the anchor's table.
    commands_.Set(PanelCommand::CloseTips, [this](const std::string&) { CloseTips(); });
    commands_.Set(PanelCommand::GoFromTips, [this](const std::string& body) {
        CloseTips();
        session_.Selection().Room_AnchorSelect(body);
    });
}

KQAVClientDlg::~KQAVClientDlg() {
    worker_.Stop();
    jackpot_.Stop();
    downloader_.Stop();
    net_.NetClose();
    if (hwnd_ != nullptr && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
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
    const HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"", WS_POPUP | WS_VISIBLE | WS_SYSMENU |
                                          WS_MINIMIZEBOX, x, y, width, height, nullptr, nullptr, nullptr, this);
    return hwnd;
}

LRESULT CALLBACK KQAVClientDlg::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* dialog = static_cast<KQAVClientDlg*>(create->lpCreateParams);
        dialog->hwnd_ = hwnd;
        dialog->netHop_.SetWindow(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
    }
    auto* dialog = reinterpret_cast<KQAVClientDlg*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (dialog == nullptr) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return dialog->Handle(message, wParam, lParam);
}

LRESULT KQAVClientDlg::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    Kite2DWindows& tree = env_.tree;
    switch (message) {
        case WM_CREATE:
            return OnCreate();
        case WM_CLOSE:
            DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            // The worker ends at once, even in a pause or a request's wait; only then are the
            // settings it may still change read.
            worker_.Stop();
            settings_.Save(env_.state, env_.root);
            env_.endProcess(0);
            return 0;
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                device_.System_Resize(LOWORD(lParam), HIWORD(lParam));
                DrawIntoWindow();
                tree.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_TIMER:
            if (wParam == kTickTimer) {
                OnTick();
            }
            return 0;
        case WM_GETMINMAXINFO:
            OnGetMinMaxInfo();
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        case WM_SETCURSOR:
            // A window that draws a pointer of its own (the whack-a-mole hammer) asks for none.
            SetCursor(tree.Delivery_SetCursor() == -1 ? nullptr : LoadCursorW(nullptr, IDC_ARROW));
            return 1;
        case WM_LBUTTONDOWN:
            tree.Delivery_LButtonDown(PointOf(lParam));
            return 0;
        case WM_LBUTTONUP:
            tree.Delivery_LButtonUp(PointOf(lParam));
            return 0;
        case WM_LBUTTONDBLCLK:
            tree.Delivery_LButtonDblClk(PointOf(lParam));
            return 0;
        case WM_RBUTTONDOWN:
            tree.Delivery_RButtonDown(PointOf(lParam));
            return 0;
        case WM_RBUTTONUP:
            tree.Delivery_RButtonUp(PointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            tree.Delivery_MouseMove(PointOf(lParam));
            return 0;
        case WM_MOUSELEAVE:
            tree.Delivery_MouseLeave();
            return 0;
        case WM_MOUSEWHEEL:
            tree.Delivery_MouseWheel(GET_WHEEL_DELTA_WPARAM(wParam), PointOf(lParam));
            return 1;
        case WM_KEYDOWN:
            OnKeyDown(static_cast<unsigned>(wParam));
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        case WM_KEYUP:
            OnKeyUp(static_cast<unsigned>(wParam));
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        case WM_CHAR:
        case WM_IME_CHAR:
            tree.Delivery_IMEChar(static_cast<wchar_t>(wParam));
            return 0;
        case WM_IME_STARTCOMPOSITION:
            tree.Delivery_IMEStartComPosition();
            return 0;
        case WM_NET_DISCONNECT:
        case WM_NET_MESSAGE:
            netHop_.Deliver(message, wParam, lParam);
            return 0;
        case WM_DOWNLOAD_DONE:
            OnDownloadDoneMessage(static_cast<int>(wParam), *reinterpret_cast<const DownloadResult*>(lParam));
            return 0;
        case kHideTipsMessage:
            if (env_.tipWindow != nullptr) {
                ShowWindow(env_.tipWindow, SW_HIDE);
            }
            return 0;
        case WM_COPYDATA:
            return hall_.OnCopyDataMsg(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

LRESULT KQAVClientDlg::OnCreate() {
    ClientState& state = env_.state;
    RootPanel& root = env_.root;
    device_.System_SetPresenter(
        [this](const unsigned char* pixels, int width, int height, int stride) { Present(pixels, width, height, stride); });
    if (!device_.System_Initialize(hwnd_)) {
        MessageBoxW(hwnd_, L"初始化DirectX失败,请更新显卡驱动至最新版本!", L"Error", MB_OK);
        env_.endProcess(0);
        return -1;
    }
    DrawIntoWindow();
    for (const wchar_t* pack : kResourcePacks) {
        LoadPack(device_, env_.programFolder + pack);
    }
    env_.tree.SetMasterHwnd(hwnd_);
    root.SetMessageDispatch(this);
    env_.tree.Create(nullptr, &device_);
    root.ClearRoomState();
    SetWindowTextW(hwnd_, state.caption.c_str());
    state.pkRunning = 0;
    if (state.developer) {
        if (AccountFitsPath(state.account)) {
            OpenLogFile((AnsiFromWide(env_.programFolder) + state.account + ".log").c_str());
        }
        WriteLogLine(L"----------------------------");
        WriteLogLine(L"-------");
        WriteLogLine(L"KQAVClient Start...");
        char mac[64] = {};
        WndNetClient::GetMacAddress(mac, sizeof mac);
        WriteLogLine(L"MAC:%S", mac);
        StartThreads();
    } else {
        hall_.Hall_InitInfoReq();
    }
    root.SetDeveloperMode(state.developer);
    // One platform timer at the shortest period drives all fifteen: each wake-up costs the
    // window thread a turn of its loop, so the periods share the paint tick's.
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < std::size(kTimerIds); ++i) {
        timerDue_[i] = now + std::chrono::milliseconds(kTimerIds[i]);
    }
    SetTimer(hwnd_, kTickTimer, 0, nullptr);
    return 0;
}

void KQAVClientDlg::StartThreads() {
    if (threadsStarted_) {
        return;
    }
    threadsStarted_ = true;
    const std::string config = AnsiFromWide(env_.programFolder) + "config.xml";
    session_.Links().LoadServers(config);  // before the worker sets the addresses from them
    // The jackpot thread takes its copy of the credentials before the worker owns the state.
    jackpot_.Start(config);
    worker_.Start();
}

void KQAVClientDlg::OnTick() {
    // Re-armed only after the work, so a slow paint delays the next tick instead of piling up.
    KillTimer(hwnd_, kTickTimer);
    env_.tree.Delivery_Paint();
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < std::size(kTimerIds); ++i) {
        if (now >= timerDue_[i]) {
            timerDue_[i] = now + std::chrono::milliseconds(kTimerIds[i]);
            env_.tree.Delivery_Timer(kTimerIds[i]);
        }
    }
    SetTimer(hwnd_, kTickTimer, 0, nullptr);
}

void KQAVClientDlg::OnKeyDown(unsigned key) {
    if (key == VK_CONTROL) {
        controlKey_ = 1;
    }
    if (controlKey_ && key == VK_F1) {
        net_.CloseSocket();
    }
    env_.tree.Delivery_KeyDown(key);
}

void KQAVClientDlg::OnKeyUp(unsigned key) {
    if (key == VK_CONTROL) {
        controlKey_ = 0;
    }
    env_.tree.Delivery_KeyUp(key);
}

void KQAVClientDlg::OnGetMinMaxInfo() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    if (env_.tipWindow != nullptr) {
        MoveWindow(env_.tipWindow, work.right - kTipWidth, work.bottom - kTipHeight, kTipWidth, kTipHeight, TRUE);
    }
}

void KQAVClientDlg::DrawIntoWindow() {
    // The device paints the window's own surface where their sizes agree, so that a video frame
    // reaches the display without one more copy of the window.
    cairo_surface_t* surface = platform::window::WindowSurface(hwnd_);
    if (surface != nullptr) {
        device_.System_DrawInto(surface);
        cairo_surface_destroy(surface);
    }
}

void KQAVClientDlg::Present(const unsigned char* pixels, int width, int height, int stride) {
    // The window keeps what it was given: only the repainted part is copied and shown (a video
    // frame's area, not the whole window 25 times a second), and copied as it is, the frame being opaque.
    const Kite2DRect changed = device_.System_GetPresentRect();
    const HDC dc = platform::window::GetDCInside(hwnd_, RECT{changed.left, changed.top, changed.right, changed.bottom});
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
    ReleaseDC(hwnd_, dc);
}

void KQAVClientDlg::CloseTips() {
    env_.state.wentLiveTips.Clear();
    // The worker runs this: it must not wait for the window thread, which may be joining it.
    PostMessageW(hwnd_, kHideTipsMessage, 0, 0);
}

void KQAVClientDlg::PostCommand(uint32_t code, const std::string& body) { queue_.PostCommand(code, body); }

void KQAVClientDlg::OnDownloadDone(int type, const DownloadResult& result) {
    SendMessageW(hwnd_, WM_DOWNLOAD_DONE, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(&result));
}

void KQAVClientDlg::OnDownloadDoneMessage(int type, const DownloadResult& result) {
    RootPanel& root = env_.root;
    const std::string key = AnsiFromWide(result.key);
    switch (type) {
        case kPictureAnchor:
            root.SetAnchorPicture(key, result.path);
            break;
        case kPictureProp:
            root.SetPropPicture(std::atoi(key.c_str()), result.path);
            break;
        case kPictureSelfAvatar:
            root.SetSelfAvatar(result.path);
            // The worker owns the nickname and the seats that show the file.
            queue_.PostUpdate([&root, path = result.path](ClientState& state) {
                state.selfAvatarFile = path;
                root.SetFlyScreenAvatar(state.nickname, path);
            });
            break;
        case kPictureGameCQ:
            root.SetGameCQAvatar(result.key, result.path);
            break;
        case kPicturePaySeat:
            root.SetPaySeatAvatar(std::atoi(key.c_str()), result.path);
            break;
        case kPictureFlyScreen:
            root.SetFlyScreenAvatar(result.key, result.path);
            break;
        case kPictureTaxiSeat: {
            int first = 0;
            int second = 0;
            std::string word;
            if (ScanTaxiKey(key, &first, &second, &word)) {
                root.SetTransportTaxiAvatar(first, second, WideFromAnsi(word), result.path);
            }
            break;
        }
        default:
            break;
    }
}

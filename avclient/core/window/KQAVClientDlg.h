#pragma once
// The room client's one top-level window. It owns the connections, the downloader, the worker
// and the 2D device, hands painting, timers and input to the 2D tree under its root panel, and is
// where the threads meet: the connection's receive thread and the download thread reach it with
// SendMessageW, the panels queue commands for the worker through it.

#include "core/worker/CommandDispatch.h"
#include "core/app/HallLink.h"
#include "core/net/JackpotLink.h"
#include "core/media/MediaBinding.h"
#include "core/worker/MessageDispatch.h"
#include "core/net/NetWindowHop.h"
#include "core/worker/NotificationDispatch.h"
#include "core/net/RoomNetHandlers.h"
#include "core/worker/RoomQueue.h"
#include "core/session/RoomSession.h"
#include "core/app/RoomWorker.h"
#include "common/UrlFileDownload.h"
#include "core/app/UserSettings.h"
#include "core/games/MiniGames.h"
#include "core/net/WndNetClient.h"

#include "kite2d/Kite2DDevice.h"

#include "platform/Win32Window.h"

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

struct ClientState;
class MediaLibrary;
class Kite2DWindows;
class RootPanel;

class KQAVClientDlg : public MessageDispatch, public DownloadSink {
public:
    // The fifteen timer periods delivered to the panels; each id is its period in milliseconds
    // (0: the system minimum, the paint tick).
    static constexpr unsigned kTimerIds[] = {0,   10,   20,   30,   50,   100,   200,  300,
                                             500, 1000, 2000, 3000, 5000, 10000, 20000};

    struct Environment {
        ClientState& state;
        Kite2DWindows& tree;  // the root of the 2D tree: deliveries go here
        RootPanel& root;      // the same root panel: its operations
        MediaLibrary& media;
        std::wstring programFolder;  // ends with a separator
        std::wstring programBaseName;
        HWND tipWindow = nullptr;  // or given later with SetTipWindow, before Create
        // Ends the process; the room window's end is the program's end.
        std::function<void(int)> endProcess;
    };

    // Starts opening the resource packs on a thread of their own: reading their directories
    // overlaps the making of the program's first window (the platform's slowest), and the
    // panels, made in Create, wait for them.
    explicit KQAVClientDlg(Environment environment);
    ~KQAVClientDlg() override;
    KQAVClientDlg(const KQAVClientDlg&) = delete;
    KQAVClientDlg& operator=(const KQAVClientDlg&) = delete;

    void SetTipWindow(HWND tip) { m_env.tipWindow = tip; }
    // Creates the window (running its set-up); null on failure.
    HWND Create(int x, int y, int width, int height);
    HWND Handle() const { return m_hwnd; }

    // Any thread: queue a panel command for the worker.
    void PostCommand(uint32_t code, const std::string& body) override;

    // The download thread: forwarded to the window's thread with SendMessageW.
    void OnDownloadDone(int type, const DownloadResult& result) override;

    RoomWorker& Worker() { return m_worker; }
    RoomQueue& Queue() { return m_queue; }
    WndNetClient& RoomConnection() { return m_net; }
    JackpotLink& Jackpot() { return m_jackpot; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnCreate();
    void OnTick();
    // A place of the window was marked for painting (posted by the device, from any thread).
    void OnInvalid();
    void Paint();
    // Sets the platform timer for the next period due (or the next paint the tick owes).
    void ArmTick();
    void TrackLeave();
    void OnKeyDown(unsigned key);
    void OnKeyUp(unsigned key);
    void OnDownloadDoneMessage(int type, const DownloadResult& result);
    void OnGetMinMaxInfo();
    void CentreOnWorkArea();
    void StartThreads();
    void AwaitPacks();
    void CloseTips();
    void DrawIntoWindow();
    void Present(const unsigned char* pixels, int width, int height, int stride);

    Environment m_env;
    HWND m_hwnd = nullptr;
    RoomQueue m_queue;
    JackpotLink m_jackpot;
    RoomNetHandlers m_handlers;
    NetWindowHop m_netHop{m_handlers};  // the room connection's reports, over to the window's thread
    WndNetClient m_net;
    UrlFileDownload m_downloader;
    MediaBinding m_media;
    RoomSession m_session;
    MiniGames m_games;
    HallLink m_hall;
    UserSettings m_settings;
    CommandDispatch m_commands;
    NotificationDispatch m_notifications;
    RoomWorker m_worker;
    Kite2DDevice m_device;
    // Opens the packs into m_device, which nothing else touches until it is joined.
    std::thread m_packLoader;
    // When each period is next delivered (by index in kTimerIds), on a grid of the shortest period
    // from m_tickOrigin, so that periods due near each other come in one wake-up.
    std::chrono::steady_clock::time_point m_timerDue[std::size(kTimerIds)];
    std::chrono::steady_clock::time_point m_tickOrigin;
    std::chrono::steady_clock::time_point m_lastPaint;
    std::chrono::steady_clock::time_point m_nextTick;  // when the platform timer is set to fire
    bool m_paintOwed = false;  // a paint asked for too soon after the last one waits for the tick
    int m_controlKey = 0;
    bool m_trackingLeave = false;  // a WM_MOUSELEAVE is asked for
    bool m_threadsStarted = false;
};

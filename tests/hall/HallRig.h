#pragma once
// Runs the hall's main window headless, on a UI thread of its own, against a scripted hall service
// (the frame peer), with a recording panel set, a stand-in room client window, a private runtime
// folder and the process's end injected. The test thread plays the user through the UI thread.

#include "HallApp.h"
#include "HallGlobalState.h"
#include "HallPanelSet.h"

#include "peer/FramePeer.h"

#include "TempFolder.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Hall service ids.
enum : uint32_t {
    kLoginReq = 0x00051001,
    kRoomInfoReq = 0x00051003,
    kPropBagReq = 0x0005100C,
    kFamilyReq = 0x0005100D,
    kPreviewReq = 0x0005100E,
    kRecommendReq = 0x0005100F,
    kCoinToBeanReq = 0x00051010,
    kBeanToCoinReq = 0x00051011,
    kVisitorReq = 0x00051014,
    kFieldNtf = 0x01051010,
    kBroadcastNtf = 0x01051012,
    kOfflineNtf = 0x01051013,
    kReplyOffset = 0x08000000,
};

// The real panels, with every call of the handlers noted.
class RecordingPanels : public HallPanelSet {
public:
    RecordingPanels() : HallPanelSet(g_hallState) {}
    void RefreshPersonInfo() override;
    void SetAvatarFile(const std::wstring& file) override;
    void SetAnchor(int index, const std::wstring& account, const std::wstring& nickname, int level) override;
    void SetAnchorPicture(int index, const std::wstring& file) override;
    void SetSpecialEntry(int index, const std::wstring& account, const std::wstring& nickname) override;
    void SetSpecialEntryPicture(int index, const std::wstring& file) override;
    void ShowNotice(const std::wstring& text) override;
    void SyncSystemSettings() override;

    std::vector<std::wstring> Calls();

private:
    void Note(const std::wstring& call);
    std::mutex m_lock;
    std::vector<std::wstring> m_calls;
};

// A top-level window captioned as the room client's, on a thread of its own: it sends requests to
// the hall from that thread (and waits in the send, as the room client does) and notes every
// record the hall sends it.
class StandInRoomClient {
public:
    struct Received {
        WPARAM kind;
        std::string record;
    };

    explicit StandInRoomClient(const std::wstring& caption);
    ~StandInRoomClient();

    // Sends WM_COPYDATA with the kind to the window titled "澜果游戏平台", from the client's thread.
    void Request(WPARAM kind, const std::string& record = {});
    std::vector<Received> Records();
    bool WaitRecords(size_t count);
    // Until the window got WM_CLOSE (it then goes); false after 15 s.
    bool WaitClosed();

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Run(std::wstring caption);

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    HWND m_hwnd = nullptr;
    bool m_closed = false;
    std::vector<Received> m_records;
};

class HallRig {
public:
    // The canned account of the scripted service.
    static constexpr char kCertificate[] = "CERT\0BIN";
    static constexpr size_t kCertificateSize = 8;

    HallRig();
    ~HallRig();

    kqpeer::FramePeer& Peer() { return m_peer; }
    RecordingPanels& Panels() { return m_panels; }
    const std::string& UserInfoPath() const { return m_userInfo; }
    // "hallconfig.xml", naming the scripted service until a test writes it again before Start().
    const std::string& ConfigPath() const { return m_config; }

    // Starts the UI thread, which runs main windows one after another as the hall does.
    void Start();
    // Runs `call` on the UI thread and waits for it (also while a modal dialog runs there).
    void OnUi(const std::function<void()>& call);
    // True once `done` (run on the UI thread) held, within `limit`.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15));

    // The login dialog of the current main window; null when none is up.
    HWND LoginWindow();
    // Types into the login dialog and clicks its login button.
    void TypeAndLogIn(const std::wstring& account, const std::wstring& password);
    void ClickGuest();
    // Logs in through the dialog and waits until the main window runs.
    void LogInCompletely(const std::wstring& account = L"alice", const std::wstring& password = L"alice123");
    HWND MainWindow();
    // The modal tip or quit dialog now up, or null.
    HWND PopUp();
    // The text of the tip box now up.
    std::wstring TipText();

    // The code the injected process end got, -1 while it was not called; runs that ended.
    int EndCode();
    int Runs();
    bool WaitEnded();

    // The hall's log so far.
    std::wstring Log();
    // Frames of an id the hall sent, in order.
    std::vector<kqpeer::Frame> Sent(uint32_t id);

private:
    void RunUi();

    TempFolder m_folder;
    kqpeer::FramePeer m_peer;
    RecordingPanels m_panels;
    HallNetClient m_net;
    std::string m_config;
    std::string m_userInfo;
    std::thread m_ui;
    DWORD m_uiThread = 0;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_endCode = -1;
    int m_runs = 0;
    bool m_uiReady = false;
};

// A "hallconfig.xml" naming the hall service on 127.0.0.1 at `port`, every web address on loopback.
std::string HallConfigXml(int port);

// Answers the whole login sequence (member and guest) and the room address, as ALICE and GUEST0001.
void ScriptHallService(kqpeer::FramePeer& peer);

// The text of a log file the hall wrote (UTF-16LE).
std::wstring ReadHallLog(const std::string& path);

// Bodies of the replies the scripted service gives.
std::string LoginAck(int result);
std::string ResultOnly(uint32_t replyId, int result);
std::string RoomInfoAck(int result, const std::string& address, int port);
std::string BroadcastBody(int seconds, const std::string& utf8);
std::string OfflineBody(int reason);
std::string ExchangeAck(bool coinsToBeans, int result, int64_t coins, int64_t beans);

#pragma once
// The hall's main window. At its set-up it reads the configuration files, connects to the hall
// service and runs the login dialog modally; it owns the queue through which the client's receive
// thread hands messages over, drains it on timer 0 into the protocol handlers, and owns the boss
// key, the window-message link with the room client and the three exits (orderly, lost connection,
// forced offline).

#include "HallConfigFiles.h"
#include "HallNetClient.h"
#include "HallPanelHost.h"
#include "HallPanels.h"
#include "skin/WindowIcons.h"

#include "skin/SkinButton.h"
#include "skin/SkinButtonSudoku.h"
#include "skin/SkinDialog.h"

#include "platform/Win32AtlWindow.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct HallGlobalState;
class UrlFileDownload;
class HallDownloadSink;
class KQLoginDlg;
class KQGameBoxDlg;

// The main window's private messages.
inline constexpr UINT WM_HALL_DOWNLOAD_DONE = 1326;
// A finished picture, as message 1326 carries it (lParam points at it during the send).
struct HallDownloadDone {
    int index;
    std::wstring file;
};

class KQHallMainDlg : public CDialogImpl<KQHallMainDlg>, public HallNetSink, public HallPanelHost {
public:
    enum { IDD = 9 };

    struct Environment {
        HallNetClient& net;
        HallPanels& panels;
        UrlFileDownload* downloader = nullptr;  // pictures for the panels; none in some tests
        HallDownloadSink* downloads = nullptr;  // sends the downloader's pictures to this window
        std::string configPath;                 // "hallconfig.xml"
        std::string userInfoPath;               // "userinfo.xml"
        // Ends the process at once (the lost-connection and forced-offline paths).
        std::function<void(int)> endProcess;
    };

    // Ids the drain accepts and ignores without a line.
    static constexpr int kIgnoredReplies[] = {0x08051004, 0x08051007, 0x08051008, 0x08051009, 0x0805100A, 0x0805100B};
    static constexpr UINT_PTR kDrainTimer = 0;
    static constexpr UINT_PTR kNoticeTimer = 985;
    static constexpr int kBossKeyId = 0x5151;

    KQHallMainDlg(HallGlobalState& state, Environment environment);
    ~KQHallMainDlg() override;

    // Status text and the flags the receive thread writes, always under the queue lock.
    struct SharedFlags {
        int connected;
        int connectionFailed;
        std::wstring status;
    };
    SharedFlags ReadShared();
    void SetStatus(const std::wstring& text);
    void SetConnectionFailed(int failed);

    // Operations the login dialog and the panels use.
    void ConnectHallServer();
    void DisconnectHallServer();
    void RegisterBossKeyWindow(HWND hwnd) override;
    void UnregisterBossKeyWindow(HWND hwnd) override;
    void SendNoticeToClient();
    static void OpenInBrowser(const std::wstring& address);
    void OpenPage(const std::wstring& address) override { OpenInBrowser(address); }
    int ShowTip(const std::wstring& text) override;

    // Requests (the protocol handlers' own side).
    void doHallEnterReq(const std::string& account, const std::string& digest);
    void doHallGetRoomInfoReq(const std::string& account, int type, int level) override;
    void doHallPropReq(int type) override;
    void doHallFamilyInfoReq();
    void DoHallSmallAnchorReq();
    void DoHallBigAnchorReq();
    void doCoin2BeanReq(int64_t amount) override;
    void doBean2CoinReq(int64_t amount) override;
    void DoHallVisitorReq();

    // The dialog keys of the modeless system settings, from the hall's message loop; true when
    // the message was handled there.
    bool PreTranslateMessage(MSG* message);

    KQLoginDlg* LoginDialog() const { return m_login.get(); }
    // The text of the last tip shown.
    const std::wstring& LastTip() const { return m_lastTip; }
    int LoginCompleted() const { return m_loginCompleted; }

    BEGIN_MSG_MAP(KQHallMainDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_HOTKEY, OnHotKey)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_COPYDATA, OnGameToHallMessage)
    MESSAGE_HANDLER(WM_HALL_DOWNLOAD_DONE, OnDownloadDone)
    END_MSG_MAP()

private:
    // A received frame, or the report that the connection ended: frame ids are the server's, any
    // value included, so the report travels apart from them.
    struct Queued {
        int id;
        std::string body;
        bool connectionLost;
    };
    using Handler = void (KQHallMainDlg::*)(const std::string& body);

    // HallNetSink, on the receive thread.
    void OnHallConnect() override;
    void OnHallDisconnect(int error) override;
    void OnHallReceive(int id, std::string& body) override;

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnHotKey(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGameToHallMessage(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDownloadDone(UINT, WPARAM, LPARAM, BOOL&);

    void BuildInterface();
    void Layout(int width);
    void Drain();
    void Dispatch(int id, const std::string& body);
    void OnVideoButton();
    void OnBtnKQWebBrowser();
    void OnServiceGrid();
    void ToggleSettingsMenu();
    void OpenGameBox();
    void OnLostConnection();
    int ShowTip(const std::wstring& text, bool aboveAll);
    void doHallForceOffLine(int reason);
    void EndAbruptly(int loggedInBefore);
    void SaveAccounts();
    HWND FindRoomClient() const;
    bool SendToRoomClient(uint32_t kind, const std::string& record);
    void SendVideoGameInfo();
    void OpenVideoGameExe();
    void OpenLordGame();

    // Protocol handlers (HallHandlers.cpp).
    void doHallEnterAck(const std::string& body);
    void doHallGetRoomInfoAck(const std::string& body);
    void doHallPropAck(const std::string& body);
    void doHallFamilyInfoAck(const std::string& body);
    void DoHallSmallAnchorAck(const std::string& body);
    void DoHallBigAnchorAck(const std::string& body);
    void doCoin2BeanAck(const std::string& body);
    void doBean2CoinAck(const std::string& body);
    void DoHallVisitorAck(const std::string& body);
    void doHallLordStateNtf(const std::string& body);
    void doHallBroadCastNtf(const std::string& body);
    void doHallForceOffLineNtf(const std::string& body);
    void doExchangeAck(const std::string& body, bool coinsToBeans);
    // Failures A (disconnect too), B and C of the replies.
    void FailLoginStep(bool disconnect, const wchar_t* operation, int line, const std::wstring& logText,
                       const std::wstring& status);

    static const std::pair<int, Handler> kHandlers[];

    HallGlobalState& m_state;
    Environment m_env;
    KQSkinDialog m_frame;
    WindowIcons m_icons;
    KQSkinButton m_settingsButton, m_videoButton, m_gameButton, m_marketButton;
    KQSkinButtonSudoku m_serviceGrid;
    HWND m_panels[static_cast<int>(HallPanel::Count)] = {};
    std::unique_ptr<KQLoginDlg> m_login;
    std::unique_ptr<KQGameBoxDlg> m_gameBox;  // the last box opened
    int m_setUpDone = 0;
    HallConfigRead m_configRead = HallConfigRead::Read;
    int m_gameRequest = 0;
    int m_hidden = 0;
    std::vector<HWND> m_bossHidden;  // the boss-key windows the last press hid, which the next shows
    int m_loginCompleted = 0;
    bool m_ended = false;   // the process end was asked for: no orderly exit after it
    bool m_ending = false;  // a lost connection or a forced log-off shows its tip before the end
    std::wstring m_lastTip;

    std::mutex m_queueLock;
    std::vector<Queued> m_incoming;
    std::deque<Queued> m_draining;  // UI thread only
};

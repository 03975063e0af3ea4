// The hall's protocol handlers as the drain runs them: each input is a run of frames, {id, body},
// handed to a logged-in main window through its client's receive callback and drained by its
// timer, with the real panels behind it, and of records that games send the main window. The
// input is read as:
//   repeated { 1 byte: below 0xF0 a frame's id (an index into the ids the drain knows, or past
//   them ids it ignores or does not know), from 0xF0 on a game's record of the kind the rest
//   picks; 2 bytes little-endian: the length; the body or the record's data }.
// The main window lives across inputs, as a hall lives across replies; the tips the handlers
// open are closed as soon as they are up, and a forced offline, which ends the hall's run, gets a
// new main window.
#include "HallApp.h"
#include "HallDialogs.h"
#include "HallGlobalState.h"
#include "HallPanelSet.h"
#include "KQLoginDlg.h"

#include "skin/SkinManager.h"

#include "common/LogWriter.h"

#include "platform/Win32Kernel.h"
#include "platform/Win32Window.h"
#include "platform/Win32WindowBackend.h"

#include <google/protobuf/stubs/logging.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace {

// The replies and notifications the drain dispatches, then ids it ignores or does not know.
constexpr uint32_t kIds[] = {0x08051001, 0x08051003, 0x0805100C, 0x0805100D, 0x0805100F,
                             0x0805100E, 0x08051010, 0x08051011, 0x08051014, 0x01051010,
                             0x01051012, 0x01051013, 0x08051004, 0x0805100B, 0x08059999};
// The kinds games send, and one no game sends.
constexpr WPARAM kGameKinds[] = {1, 2, 3, 257, 258, 259, 260, 261, 262, 263, 264, 999};
constexpr uint8_t kFirstGameRecord = 0xF0;
constexpr UINT kClosePopUps = WM_APP + 1;

std::string g_folder;

// Closes the pop-up a handler holds up: posted before each drain, it is handled by the pop-up's
// own modal loop once the pop-up is there, and posts itself again for the next one.
LRESULT CALLBACK CloserProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kClosePopUps) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (!g_hallState.bossKeyWindows.empty()) {
        PostMessageW(g_hallState.bossKeyWindows.back(), WM_CLOSE, 0, 0);
        PostMessageW(hwnd, kClosePopUps, 0, 0);
    }
    return 0;
}

class Hall {
public:
    Hall() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = CloserProcedure;
        windowClass.lpszClassName = L"HallFuzzCloser";
        RegisterClassW(&windowClass);
        m_closer = CreateWindowExW(0, L"HallFuzzCloser", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        RegisterHallDialogs();
    }

    // Feeds the frames and drains them as timer 0 does.
    void Run(const uint8_t* data, size_t size) {
        if (m_main == nullptr || m_ended) {
            Open();
        }
        PostMessageW(m_closer, kClosePopUps, 0, 0);
        while (size >= 3 && !m_ended) {
            const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
            std::string bytes(reinterpret_cast<const char*>(data) + 3, length);
            if (data[0] < kFirstGameRecord) {
                static_cast<HallNetSink&>(*m_main).OnHallReceive(static_cast<int>(kIds[data[0] % std::size(kIds)]),
                                                                 bytes);
            } else {
                SendGameRecord(kGameKinds[(data[0] - kFirstGameRecord) % std::size(kGameKinds)], bytes);
            }
            data += 3 + length;
            size -= 3 + length;
        }
        if (!m_ended) {
            SendMessageW(m_main->m_hWnd, WM_TIMER, KQHallMainDlg::kDrainTimer, 0);
        }
        Pump();
    }

private:
    // As a game's window sends it: the record is copied for the send only.
    void SendGameRecord(WPARAM kind, std::string record) {
        COPYDATASTRUCT copy{0, static_cast<DWORD>(record.size()), record.empty() ? nullptr : record.data()};
        SendMessageW(m_main->m_hWnd, WM_COPYDATA, kind, reinterpret_cast<LPARAM>(&copy));
    }

    // A main window whose login dialog is ended with a completed login at once.
    void Open() {
        Close();
        m_ended = false;
        g_hallState = HallGlobalState{};
        m_main = std::make_unique<KQHallMainDlg>(
            g_hallState, KQHallMainDlg::Environment{m_net, m_panels, nullptr, nullptr, g_folder + "hallconfig.xml",
                                                    g_folder + "userinfo.xml", [this](int) { m_ended = true; }});
        g_hallMainWindow = m_main.get();
        const DWORD ui = GetCurrentThreadId();
        std::thread loginEnder([ui] {
            bool ended = false;
            while (!ended) {
                platform::window::CallOnThread(ui, [&ended] {
                    KQLoginDlg* login = g_hallMainWindow->LoginDialog();
                    if (login != nullptr && login->IsWindow()) {
                        // No connection is made: its failure is the hall's own doing, not a loss.
                        g_hallMainWindow->DisconnectHallServer();
                        g_hallState.account = "FUZZ";
                        g_hallState.roomClientCaption = L"ViRlo_FUZZ";
                        login->EndDialog(1);
                        ended = true;
                    }
                });
            }
        });
        m_main->Create(nullptr);
        loginEnder.join();
        Pump();
    }

    void Close() {
        if (m_main != nullptr) {
            if (m_main->IsWindow()) {
                m_main->DestroyWindow();
            }
            Pump();
            m_main.reset();
            g_hallMainWindow = nullptr;
        }
    }

    // Handles what is posted, then takes out the quit message the main window's end posts.
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                DispatchMessageW(&message);
            }
        }
    }

    HWND m_closer = nullptr;
    HallNetClient m_net;
    HallPanelSet m_panels{g_hallState};
    std::unique_ptr<KQHallMainDlg> m_main;
    bool m_ended = false;
};

Hall* g_hall = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    char pattern[] = "/tmp/hall-handler-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    g_folder = std::string(made != nullptr ? made : "/tmp") + "/";
    // Windows of this process only: no room client of the machine is found or sent to.
    setenv("KQ_RUNTIME_DIR", g_folder.c_str(), 1);
    setenv("KQ_LOG_FOLDER", g_folder.c_str(), 1);
    OpenLogFile("hall.log");
    SkinManager::CreateInstance(nullptr);
    g_hall = new Hall();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_hall->Run(data, size);
    truncate((g_folder + "hall.log").c_str(), 0);  // the lines are written, not kept
    return 0;
}

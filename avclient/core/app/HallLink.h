#pragma once
// The room client's side of the link with the hall: both programs talk only by WM_COPYDATA, the
// kind in wParam. The room client asks for its start-up information and reports its coin
// balance; the hall sends the start-up block, system notices, show/hide and the end.

#include "core/net/HallReport.h"

#include "platform/Win32Window.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct ClientState;
class RoomTableView;

class HallLink : public HallReport {
public:
    // What a message of the hall makes the room window do.
    struct Actions {
        std::function<void()> startThreads;    // the start-up block is in: worker and jackpot
        std::function<void()> endClient;       // destroy the room window (which ends the program)
        std::function<void(bool)> showWindow;  // show or hide the room window
        // Once the threads run the worker owns the state: a later block reaches it through this.
        std::function<void(std::function<void(ClientState&)>)> updateState;
    };

    // `programFolder` ends with a separator; the per-account log is opened there.
    HallLink(ClientState& state, RoomTableView& panel, std::wstring programFolder, Actions actions);
    ~HallLink() override;

    // Asks the hall for the start-up information (kind 2, or 3 for a guest). The hall answers from
    // inside its handler, so the answer has been handled when this returns. 0 when the hall
    // window is missing.
    int Hall_InitInfoReq();

    // Hands the balance to the reporter thread, which sends kind 263 to the hall; the worker
    // never waits for the hall. Nothing is sent for a guest.
    int Hall_ChipsUpdate() override;

    int Hall_InitInfoAck(const void* record, size_t size);
    int Hall_GuestInitInfoAck(const void* record, size_t size);

    // The room window's WM_COPYDATA handler; always 0.
    LRESULT OnCopyDataMsg(WPARAM kind, const COPYDATASTRUCT* data);

private:
    HWND FindHall() const;
    void OpenAccountLog(const std::string& account);
    // Until the threads start, the window thread writes the state itself; after, the worker does.
    void Apply(const std::function<void(ClientState&)>& update);
    void ReportLoop();

    ClientState& m_state;
    RoomTableView& m_panel;
    std::wstring m_programFolder;
    Actions m_actions;
    bool m_started = false;

    // The reporter thread and the balance it is to send.
    std::thread m_reporter;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_pending = false;
    bool m_stopping = false;
    int64_t m_balance = 0;
};

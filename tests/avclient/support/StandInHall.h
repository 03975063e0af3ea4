#pragma once
// A stand-in for the hall program: a window of its own thread, titled as the room client's
// command line names it, that answers the start-up request with a start-up block sent to the
// room window and notes every record the room client sends it.

#include "common/HallRecords.h"

#include "platform/Win32Window.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandInHall {
public:
    struct Received {
        WPARAM kind;
        std::string record;
    };

    // `roomCaption` is the caption the hall gave the room window.
    StandInHall(std::wstring title, std::wstring roomCaption, HallStartupInfo member, GuestStartupInfo guest);
    ~StandInHall();

    const std::wstring& Title() const { return m_title; }
    std::vector<Received> Records();
    bool WaitRecords(size_t count);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Run();
    void OnCopyData(WPARAM kind, const COPYDATASTRUCT* data);

    std::wstring m_title;
    std::wstring m_roomCaption;
    HallStartupInfo m_member;
    GuestStartupInfo m_guest;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    HWND m_hwnd = nullptr;
    DWORD m_threadId = 0;
    std::vector<Received> m_records;
};

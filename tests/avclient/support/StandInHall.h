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

    const std::wstring& Title() const { return title_; }
    std::vector<Received> Records();
    bool WaitRecords(size_t count);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Run();
    void OnCopyData(WPARAM kind, const COPYDATASTRUCT* data);

    std::wstring title_;
    std::wstring roomCaption_;
    HallStartupInfo member_;
    GuestStartupInfo guest_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    HWND hwnd_ = nullptr;
    DWORD threadId_ = 0;
    std::vector<Received> records_;
};

#pragma once
// The link between processes of the same user: each process that has a top-level window listens
// on one Unix domain socket in the per-user runtime folder. Other processes find its windows by
// class and title there and send them WM_COPYDATA and WM_CLOSE, synchronously.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/Win32WindowTypes.h"

namespace platform::window {

class WindowLink {
public:
    static WindowLink& instance();

    // Starts listening (once); later calls do nothing.
    void start();
    void stop();

    HWND find(LPCWSTR className, LPCWSTR windowName);
    // 0 when the window or its process is gone, or the message cannot cross processes.
    LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL exists(HWND hwnd);

    // Largest WM_COPYDATA payload carried.
    static constexpr uint32_t kMaxCopyData = 8u << 20;

private:
    WindowLink() = default;
    void listen();
    void serve(int fd);

    std::mutex m_mutex;
    bool m_started = false;
    int m_listenFd = -1;
    int m_stopFd = -1;
    std::string m_path;
    std::thread m_listener;
    std::atomic<int> m_connections{0};
};

}  // namespace platform::window

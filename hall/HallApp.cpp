/*
 * Holds a loopback port as the single-instance mark, runs the main dialog's message loop and
 * forwards finished downloads to a window. RunHallDialog publishes the dialog in g_hallMainWindow
 * before creating its window and clears the pointer on both ways out, because the object lives on
 * its stack.
 */
#include "HallApp.h"

#include "HallDialogs.h"
#include "HallGlobalState.h"

#include "platform/Win32Socket.h"
#include "platform/Win32Window.h"

#include <cwchar>

int CheckSingleInstancePort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 0), &data);
    const SOCKET guard = platform::OpenSocket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (guard == INVALID_SOCKET) {
        return 1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(kHallGuardPort);
    if (bind(guard, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(guard, 1) != 0) {
        closesocket(guard);
        return 1;
    }
    return 0;  // kept open and listening until the process ends; nothing accepts on it
}

KQHallMainDlg* g_hallMainWindow = nullptr;

int RunHallDialog(HallGlobalState& state, const KQHallMainDlg::Environment& environment, int show) {
    RegisterHallDialogs();
    KQHallMainDlg main(state, environment);
    g_hallMainWindow = &main;
    const HWND hwnd = main.Create(nullptr);
    if (hwnd == nullptr || !IsWindow(hwnd)) {
        g_hallMainWindow = nullptr;
        state.Reset();
        return -1;
    }
    ShowWindow(hwnd, show);
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on an error, so either ends the loop; the quit
    // message's wParam becomes the result.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (main.PreTranslateMessage(&message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    state.Reset();
    if (IsWindow(hwnd)) {
        DestroyWindow(hwnd);
    }
    g_hallMainWindow = nullptr;
    return static_cast<int>(message.wParam);
}

void HallDownloadSink::OnDownloadDone(int type, const DownloadResult& result) {
    const HWND target = m_target;
    if (target == nullptr) {
        return;
    }
    // A local is enough because SendMessageW returns only once the window has handled the message;
    // the receiver must copy what it keeps. A key without a leading number becomes 0.
    HallDownloadDone done{static_cast<int>(std::wcstol(result.key.c_str(), nullptr, 10)), result.path};
    SendMessageW(target, WM_HALL_DOWNLOAD_DONE, static_cast<WPARAM>(type), reinterpret_cast<LPARAM>(&done));
}

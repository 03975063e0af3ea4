// The other process in the cross-process link tests.
//   serve <title>             a window with that title; WM_COPYDATA kind 2 answers the window named
//                             in the record from inside the handler, kind 9 ends the process there
//   probe-as <uid> <socket>   connects as another user; exits 0 when the peer hangs up on it
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Win32Window.h"

namespace {

// Plays the far side of a window link, in one of two roles that main picks from the command line.
// As a server it makes one popup window, reports on stdout that it is ready and pumps messages,
// with PeerProc answering what arrives. As a probe it changes user, connects to a socket and turns
// what happens there into an exit code.
constexpr WPARAM kAskForReply = 2;
constexpr WPARAM kReply = 0x8000002;
constexpr WPARAM kExitNow = 9;

LRESULT CALLBACK PeerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // _exit skips the exit handlers, so whatever they would clean up, such as a socket file,
        // stays behind.
        if (wParam == kExitNow) _exit(0);
        if (wParam != kAskForReply || !cds->lpData || cds->cbData == 0) return 0;
        std::string narrow(static_cast<const char*>(cds->lpData), cds->cbData);
        std::wstring caller(narrow.begin(), narrow.end());
        HWND back = FindWindowW(nullptr, caller.c_str());
        char text[] = "hello back";
        // sizeof counts the terminating zero, so 11 bytes travel.
        COPYDATASTRUCT reply{0, sizeof text, text};
        // The asker is still waiting in its own send while this one runs. Adding 1000 shows both
        // answers in one number: 55 from the asker's handler makes 1055.
        return 1000 + SendMessageW(back, WM_COPYDATA, kReply, reinterpret_cast<LPARAM>(&reply));
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

int Serve(const char* title) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PeerProc;
    wc.lpszClassName = L"LinkPeerClass";
    RegisterClassExW(&wc);
    std::string narrow(title);
    std::wstring wide(narrow.begin(), narrow.end());
    HWND hwnd =
        CreateWindowExW(0, L"LinkPeerClass", wide.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return 3;
    // Printed only once the window exists, and flushed because stdout to a pipe is buffered and
    // the loop below may run for long.
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
    return 0;
}

int ProbeAs(uid_t uid, const char* path) {
    // The group goes first: once the user is changed, the right to change the group is gone.
    if (setgid(uid) != 0 || setuid(uid) != 0) return 4;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 2;
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char byte;
    // 0 bytes means the peer closed the connection; data, an error or five seconds of silence give
    // 1.
    return recv(fd, &byte, 1, 0) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return Serve(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "probe-as") == 0)
        return ProbeAs(static_cast<uid_t>(std::atoi(argv[2])), argv[3]);
    return 64;
}

// Kardo.exe, the poker window: asks the exchange service for the game's login page, then shows it
// in the skinned browser window "澜果德州扑克" until the window is closed. The hall starts it with
// hex arguments: account, digest ("-": on standard input), nickname, "0", exchange address, port.
#include <unistd.h>

#include "KQWebUrl.h"
#include "StartArguments.h"
#include "WebWindowStart.h"

namespace {

const WebWindowLook kPokerLook{L"澜果德州扑克",
                               950,
                               740,
                               0x412603,
                               L"SysMenu\\texas.png",
                               L"SysMenu\\texas_close_btn.png",
                               L"SysMenu\\texas_close_btn_hover.png",
                               L"SysMenu\\texas_close_btn_active.png",
                               40,
                               0,
                               40,
                               40};

constexpr DWORD kPokerStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX;

}  // namespace

int main() {
    if (!TakeInstanceMutex()) return -1;
    OpenVoroziLog();
    PokerArguments arguments;
    if (!ReadPokerArguments(
            CommandLineTokens(), [] { return ReadDigestLine(STDIN_FILENO); }, &arguments)) {
        return -1;
    }
    // Lives to the end: a failed exchange leaves its connection open.
    KQWebUrl exchange({arguments.account, arguments.digest, arguments.nickname, arguments.address, arguments.port});
    WebPageRequest page{exchange.FetchLoginUrl(), false, {}};
    return RunWebWindow(kPokerLook, std::move(page), kPokerStyle, SW_SHOWNORMAL);
}

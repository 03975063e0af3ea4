// Kardo.exe, the poker window: asks the exchange service for the game's login page, then shows it
// in the skinned browser window "澜果德州扑克" until the window is closed. The hall starts it with
// hex arguments: account, digest ("-": on standard input), nickname, "0", exchange address, port.
#include <unistd.h>

#include "KQWebUrl.h"
#include "StartArguments.h"
#include "WebWindowLooks.h"
#include "WebWindowStart.h"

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

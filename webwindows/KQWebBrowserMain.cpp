// KQWebBrowser.exe, the market window: posts the account and the password digest to the market
// page and shows it in the skinned browser window "澜果交易市场" until the window is closed. The
// hall starts it with hex arguments: account, digest ("-": on standard input), page address.
#include <unistd.h>

#include "StartArguments.h"
#include "WebAddress.h"
#include "WebWindowStart.h"
#include "common/Utilities.h"

namespace {

const WebWindowLook kMarketLook{L"澜果交易市场",
                                500,
                                658,
                                0xD8D8E0,
                                L"SysMenu\\top_bg.png",
                                L"SysMenu\\close_0_1.png",
                                L"SysMenu\\close_0_2.png",
                                L"SysMenu\\close_0_3.png",
                                21,
                                1,
                                22,
                                20};

}  // namespace

int main() {
    if (!TakeInstanceMutex()) return -1;
    MarketArguments arguments;
    if (!ReadMarketArguments(
            CommandLineTokens(), [] { return ReadDigestLine(STDIN_FILENO); }, &arguments)) {
        return -1;
    }
    std::string account;
    std::string digest;
    WideToAnsi(arguments.account, &account);
    WideToAnsi(arguments.digest, &digest);
    WebPageRequest page{arguments.page, true, MarketFormBody(account, digest)};
    return RunWebWindow(kMarketLook, std::move(page), 0, SW_SHOWDEFAULT);
}

// KQWebBrowser.exe, the market window: posts the account and the password digest to the market
// page and shows it in the skinned browser window "澜果交易市场" until the window is closed. The
// hall starts it with hex arguments: account, digest ("-": on standard input), page address.
#include <unistd.h>

#include "StartArguments.h"
#include "WebAddress.h"
#include "WebWindowLooks.h"
#include "WebWindowStart.h"
#include "common/Utilities.h"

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

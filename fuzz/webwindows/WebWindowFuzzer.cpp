// What the web windows take from outside before any window: the command line (the hall's, or
// anyone's) through the argument checks and the hex decoder, and the exchange service's reply body.
// Input: the command line's UTF-8 text, a zero byte, then the reply body. Whatever comes out, no
// crash, every page address is empty or http(s), and no form value can add a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "HexArgument.h"
#include "KQWebUrl.h"
#include "StartArguments.h"
#include "WebAddress.h"
#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "platform/Win32Text.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Loadable(const std::wstring& address) { return address.empty() || IsWebAddress(address); }

void RequireSingleField(const std::string& value) {
    Require(UrlEncodeFormValue(value).find_first_of("&=") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool logOff = [] {
        OpenLogFile("/dev/null");
        return true;
    }();
    (void)logOff;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string line = input.substr(0, split);
    const std::string body = split == std::string::npos ? std::string() : input.substr(split + 1);

    std::vector<std::wstring> tokens;
    SplitCommandLineText(platform::ToWide(line).c_str(), &tokens);
    // A "-" digest reads the line itself as the digest's line.
    const DigestLineSource digestLine = [&line] { return line.substr(0, kMaxDigestLine); };

    PokerArguments poker;
    if (ReadPokerArguments(tokens, digestLine, &poker)) {
        KQWebUrl::PortFromText(poker.port);
        RequireSingleField(poker.account);
    }
    MarketArguments market;
    if (ReadMarketArguments(tokens, digestLine, &market)) {
        std::string account;
        WideToAnsi(market.account, &account);
        RequireSingleField(account);
        LoggedAddress(market.page);
    }
    std::string text = line;
    std::string out = "kept";
    const int decoded = HexDecodeArgument(text, out);
    Require(out.compare(0, 4, "kept") == 0 && (decoded == 1 || out.size() == 4));

    const std::wstring address = KQWebUrl::ReadLoginReply(body);
    Require(Loadable(address));
    Require(LoggedAddress(address).find_first_of(L"?#") == std::wstring::npos);
    return 0;
}

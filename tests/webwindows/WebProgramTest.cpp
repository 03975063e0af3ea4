// Kardo.exe and KQWebBrowser.exe as child processes without a display: the checks before any
// window, the single-instance mutex, and the digest on standard input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExchangeService.h"
#include "LogLines.h"
#include "WebWindowRig.h"

namespace {

using kqexchange::ExchangeService;
using kqexchange::LoginUrlScript;

const std::string kDigest = "0123456789ABCDEF0123456789ABCDEF";

// The six arguments of a poker start that gets through. The digest is left to the caller, as hex
// or as "-" for standard input; the port is written in decimal before it is hex-encoded.
std::vector<std::string> PokerArguments(uint16_t port, const std::string& digestArgument) {
    return {HexArgument("user_1"),       digestArgument,
            HexArgument("\xE5\xB0\x8F"), "0",
            HexArgument("127.0.0.1"),    HexArgument(std::to_string(port))};
}

TEST(WebPrograms, CommandLinesTheyRefuseEndAtOnceWithMinusOne) {
    const struct {
        const char* name;
        const char* program;
        // The second case lists six arguments, but the empty one is lost on the way to the
        // program, so it is refused like the first.
        std::vector<std::string> arguments;
    } cases[] = {
        {"poker, five arguments", "Kardo.exe", {"41", "42", "43", "0", "44"}},
        {"poker, an empty quoted argument shifts the rest", "Kardo.exe", {"41", "", "43", "0", "44", "45"}},
        {"market, four arguments", "KQWebBrowser.exe", {"41", "42", "43", "44"}},
        {"market, two arguments", "KQWebBrowser.exe", {"41", "42"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig for each case, so that the log and the file count below come from this run alone.
        WebWindowRig rig;
        const pid_t pid = rig.Run({c.program, c.arguments, std::nullopt, ""});
        EXPECT_EQ(rig.WaitExit(pid), -1);
        if (std::string(c.program) == "Kardo.exe") {
            // The poker program opens its log before it checks its arguments, so a refused start
            // still leaves the two separator lines.
            EXPECT_EQ(ReadLogTexts(rig.Bin() / "Vorozi.log"),
                      (std::vector<std::wstring>{L"---------------------------------", L"----"}));
        } else {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.Bin()), {}), 2)
                << "the market window writes no file";
        }
    }
}

// While one poker window waits for its reply, a second start under the same name ends with -1 and
// leaves the first one's log alone; a copy under another name starts beside it.
TEST(WebPrograms, OnePokerWindowPerProgramName) {
    ExchangeService exchange;
    LoginUrlScript withheld;
    // With the reply held back, the first window stays in its exchange and keeps the mutex while
    // the others start.
    withheld.mode = LoginUrlScript::Mode::Withhold;
    exchange.SetLoginUrl(withheld);
    WebWindowRig rig;
    const pid_t first = rig.Run({"Kardo.exe", PokerArguments(exchange.Port(), "-"), HexArgument(kDigest), ""});
    // Once the request has arrived, the first process is past the mutex and has logged its lines
    // up to the send. Starting the second one or reading the log earlier would be a race.
    const auto request = exchange.WaitLoginUrl();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->sequence, 0u);
    EXPECT_EQ(request->type, 1);
    EXPECT_EQ(request->username, "user_1");
    EXPECT_EQ(request->password, kDigest) << "the digest came on standard input";
    EXPECT_EQ(request->nickname, "\xE5\xB0\x8F");
    EXPECT_EQ(WebWindowRig::ListedCommandLine(first).find(kDigest), std::string::npos);
    // The hex form is looked for too, since it gives the digest away just as well.
    EXPECT_EQ(WebWindowRig::ListedCommandLine(first).find(HexArgument(kDigest)), std::string::npos);
    // Kept as raw bytes with the times in them, so even a log rewritten with the same texts would
    // show.
    const std::string log = ReadWholeFile(rig.Bin() / "Vorozi.log");

    const pid_t second = rig.Run({"Kardo.exe", PokerArguments(exchange.Port(), "-"), HexArgument(kDigest), ""});
    EXPECT_EQ(rig.WaitExit(second), -1);
    EXPECT_EQ(ReadWholeFile(rig.Bin() / "Vorozi.log"), log) << "the running window's log is left as it was";
    // No line about the send yet, because the reply is still outstanding.
    EXPECT_EQ(ReadLogTexts(rig.Bin() / "Vorozi.log"),
              (std::vector<std::wstring>{L"---------------------------------", L"----", L"连接服务器成功",
                                         L"SerializeToString suceess."}));
    EXPECT_EQ(log.find(kDigest), std::string::npos);

    rig.Run({"Kardo2.exe", PokerArguments(exchange.Port(), HexArgument(kDigest)), std::nullopt, ""});
    // The refused start sent nothing, so the copy's request is the second one at the service.
    const auto copy = exchange.WaitLoginUrl(2);
    ASSERT_TRUE(copy) << "a copy under another name passes the mutex";
    EXPECT_EQ(copy->password, kDigest);
    // A wait of zero gives no exit code while the process still runs.
    EXPECT_FALSE(rig.WaitExit(first, std::chrono::milliseconds(0))) << "the first one still waits";
}

}  // namespace

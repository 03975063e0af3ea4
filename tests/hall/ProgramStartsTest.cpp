// Hex arguments, the command lines of the programs the hall starts, and the start itself.
#include "HallGlobalState.h"
#include "ProgramStarts.h"

#include "TempFolder.h"
#include "WrittenFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace {

TEST(HexArgumentTest, BytesAsUpperCaseHexPairs) {
    EXPECT_EQ("6162", HexArgument("ab"));
    // The explicit length keeps the leading zero byte, which a plain C string would end at. 0xFF
    // must give two digits even where char is signed.
    EXPECT_EQ("00FF", HexArgument(std::string("\0\xFF", 2)));
    EXPECT_EQ("", HexArgument(""));
}

// The member that the command line tests start from. The certificate holds a zero byte, so a
// builder that treats it as a C string would lose its last byte.
HallGlobalState Member() {
    HallGlobalState state;
    state.account = "ALICE";
    state.passwordDigest = "0123456789ABCDEF0123456789ABCDEF";
    state.certificate = std::string("C\0T", 3);
    state.roomServerAddress = "127.0.0.1";
    state.roomServerPort = 20701;
    state.roomRequestType = 2;
    state.roomRequestLevel = 1;
    state.web[kTransactionUrl] = "http://m/";
    // Called after the account is set, since the caption is built from it: ALICE gives
    // ViRlo_ALICE.
    state.SetRoomClientCaption();
    return state;
}

TEST(CommandLineTest, RoomClientLinesForMemberAndGuestWithAndWithoutAnchor) {
    HallGlobalState state = Member();
    std::wstring line;
    ASSERT_TRUE(RoomClientCommandLine(state, &line));
    EXPECT_EQ(L"KQAVClient.exe 澜果游戏平台 ViRlo_ALICE 0", line);
    state.visitAnchor = L"ANCHOR1";
    ASSERT_TRUE(RoomClientCommandLine(state, &line));
    EXPECT_EQ(L"KQAVClient.exe 澜果游戏平台 ViRlo_ALICE 0 ANCHOR1", line);
    state.guest = 1;
    state.account = "GUEST0001";
    // Changing the account does not update the caption, so it is set again before the next line is
    // built.
    state.SetRoomClientCaption();
    ASSERT_TRUE(RoomClientCommandLine(state, &line));
    EXPECT_EQ(L"KQAVClient.exe 澜果游戏平台 ViRlo_GUEST0001 1 ANCHOR1", line);
    state.visitAnchor.clear();
    ASSERT_TRUE(RoomClientCommandLine(state, &line));
    EXPECT_EQ(L"KQAVClient.exe 澜果游戏平台 ViRlo_GUEST0001 1", line);
}

TEST(CommandLineTest, NamesThatWouldNotStayOneTokenAreRefused) {
    // The cases cover blanks, quotes, control characters, an empty account and an anchor of 240
    // characters.
    const struct {
        const char* account;
        std::wstring anchor;
    } cases[] = {
        {"GUEST 1", L""},   {"GUEST\"1", L""},   {"GUEST\t1", L""},
        {"GUEST\n", L""},   {"", L""},           {"ALICE", L"AN CHOR"},
        {"ALICE", L"A\"B"}, {"ALICE", L"A\x01"}, {"ALICE", std::wstring(240, L'a')},
    };
    for (const auto& c : cases) {
        HallGlobalState state = Member();
        state.account = c.account;
        state.SetRoomClientCaption();
        state.visitAnchor = c.anchor;
        // The marker text shows that a refused call leaves the caller's line untouched.
        std::wstring line = L"unchanged";
        EXPECT_FALSE(RoomClientCommandLine(state, &line)) << c.account;
        EXPECT_EQ(L"unchanged", line);
    }
}

TEST(CommandLineTest, FenmoGetsSevenHexArgumentsEachFollowedByABlank) {
    // Numbers are hexed as decimal text, not as binary: port 20701 becomes 3230373031, type 2
    // becomes 32 and level 1 becomes 31.
    EXPECT_EQ(
        "Fenmo.exe 414C494345 3031323334353637383941424344454630313233343536373839414243444546 430054 "
        "3132372E302E302E31 3230373031 32 31 ",
        FenmoCommandLine(Member()));
    HallGlobalState state = Member();
    // An empty certificate still leaves its following blank, so two blanks stand between the
    // digest and the address.
    state.certificate.clear();
    EXPECT_NE(std::string::npos,
              FenmoCommandLine(state).find(" 3031323334353637383941424344454630313233343536373839414243444546  3132"));
}

TEST(CommandLineTest, TheMarketWindowGetsItsDigestOnStandardInput) {
    // A "-" takes the digest's place among the arguments; the digest itself goes through standard
    // input, ended by a newline.
    EXPECT_EQ("KQWebBrowser.exe 414C494345 - 687474703A2F2F6D2F", MarketCommandLine(Member()));
    EXPECT_EQ("3031323334353637383941424344454630313233343536373839414243444546\n", DigestStandardInput(Member()));
}

// The stub is copied beside this test program as KQWebBrowser.exe, where the hall's starts look first.
TEST(StartProgramTest, TheChildLeadsItsOwnGroupInheritsNothingAndReadsItsStandardInput) {
    TempFolder folder;
    const std::string record = folder.Narrow() + "record.txt";
    // Set before the start, because the child takes its environment from this process and the stub
    // exits without a record path.
    setenv("KQ_STUB_RECORD", record.c_str(), 1);
    const std::string input = DigestStandardInput(Member());
    std::wstring line;
    for (const char c : MarketCommandLine(Member())) {
        line += static_cast<wchar_t>(c);
    }
    ASSERT_EQ(0u, StartProgram(line, &input));
    // The stub writes to a .part file and renames it, so the record never appears half written.
    const std::string written = kqtest::ReadWhenWritten(record);
    // The process id differs on each run, so the text is cut before it.
    const std::string text = written.substr(0, written.find("pid="));
    char cwd[4096] = {};
    ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
    // `input` already ends in a newline, so a blank line precedes "inherited=0". The stub reads to
    // end of file, so this also shows that the pipe's writing end was closed.
    EXPECT_EQ("arg=KQWebBrowser.exe\narg=414C494345\narg=-\narg=687474703A2F2F6D2F\ncwd=" + std::string(cwd) +
                  "\nownGroup=1\nstdin=" + input + "\ninherited=0\n",
              text);
    EXPECT_NE(0u, StartProgram(L"NoSuchProgram.exe a"));
}

}  // namespace

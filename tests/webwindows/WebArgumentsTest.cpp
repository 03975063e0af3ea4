// The web windows' start-up checks, headless: hex arguments, the digest on standard input, the
// mutex name and what is done with page addresses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "HexArgument.h"
#include "StartArguments.h"
#include "WebAddress.h"

namespace {

TEST(HexDecodeArgument, DecodesAsTheHallWritesAndRefusesAnythingElse) {
    const struct {
        const char* text;
        int result;
        // A std::string and not a plain literal, because the "00ff" case holds a zero byte that
        // would otherwise end the text.
        std::string appended;
    } cases[] = {
        {"4A4B", 1, "\x4A\x4B"},
        {"4a 4b", 1, "\x4A\x4B"},
        {"4 1", 1, "\x41"},  // a blank between the two digits of a byte
        {" 41 ", 1, "\x41"},
        {"414", 1, "\x41"},  // the odd last digit is dropped
        {"00ff", 1, std::string("\x00\xFF", 2)},
        {"41G", 0, ""},  // refused whole: nothing appended
        {"4-1", 0, ""},
        {"", 0, ""},
        {"   ", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The decoder changes its text, so each case hands it a copy.
        std::string text = c.text;
        // Starting with some text shows both that decoding appends and that a refusal such as
        // "41G" leaves the output untouched.
        std::string out = "kept";
        // An empty text is refused with 0, but blanks alone count as decoded and add nothing.
        EXPECT_EQ(HexDecodeArgument(text, out), c.result);
        EXPECT_EQ(out, "kept" + c.appended) << "appends to what the output held";
    }
    std::string upper = "4A4B";
    std::string out;
    HexDecodeArgument(upper, out);
    EXPECT_EQ(upper, "4a4b") << "the text is lower-cased in place";
}

// Only the part after the last separator counts, slash or backslash, and its case is kept. The
// same program in two folders therefore shares a name, while Kardo2.exe gets one of its own.
TEST(InstanceMutexName, IsTheOwnFileNameReversed) {
    EXPECT_EQ(InstanceMutexName(L"/opt/virlo/Bin/Kardo.exe"), L"exe.odraK");
    EXPECT_EQ(InstanceMutexName(L"C:\\Virlo\\Bin\\KQWebBrowser.exe"), L"exe.resworBbeWQK");
    EXPECT_EQ(InstanceMutexName(L"/opt/virlo/Bin/Kardo2.exe"), L"exe.2odraK");
    EXPECT_EQ(InstanceMutexName(L"Kardo.exe"), L"exe.odraK");
}

// The scheme may be in either case but needs both slashes, and a leading blank is not trimmed
// away. The logged form is cut at whichever of "?" and "#" comes first, so "p#frag?x" leaves "p".
TEST(WebAddress, OnlyHttpPagesLoadAndLoggedAddressesLoseQueryAndFragment) {
    const struct {
        const wchar_t* address;
        bool web;
        const wchar_t* logged;
    } cases[] = {
        {L"http://127.0.0.1:8080/login?token=secret#top", true, L"http://127.0.0.1:8080/login"},
        {L"HTTPS://game.example/p#frag?x", true, L"HTTPS://game.example/p"},
        {L"file:///etc/passwd", false, L"file:///etc/passwd"},
        {L"javascript:alert(1)", false, L"javascript:alert(1)"},
        {L"about:blank", false, L"about:blank"},
        {L"http:/one-slash", false, L"http:/one-slash"},
        {L" http://lead.blank/", false, L" http://lead.blank/"},
        {L"", false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address, c.address + wcslen(c.address)));
        EXPECT_EQ(IsWebAddress(c.address), c.web);
        EXPECT_EQ(LoggedAddress(c.address), c.logged);
    }
}

TEST(WebAddress, FormValuesAreEncodedSoTheyCannotAddFields) {
    const std::string digest = "0123456789ABCDEF0123456789ABCDEF";
    const std::string body = MarketFormBody("user_1", digest);
    EXPECT_EQ(body, "s1=user_1&s2=" + digest);
    // 3 for "s1=", 6 for the account, 4 for "&s2=" and 32 for the digest.
    EXPECT_EQ(body.size(), 45u);
    // Left as they are, the "&" and "=" in the account would start a second s2 field. A blank
    // becomes %20, not "+".
    EXPECT_EQ(MarketFormBody("a&s2=x", "d=1 %"), "s1=a%26s2%3Dx&s2=d%3D1%20%25");
    EXPECT_EQ(UrlEncodeFormValue("Ab9_-.~*+/"), "Ab9_-.%7E%2A%2B%2F");
    // Text outside ASCII is encoded byte by byte from its UTF-8 form.
    EXPECT_EQ(UrlEncodeFormValue("\xE4\xB8\xAD"), "%E4%B8%AD");
}

// Builds a command line as the readers take it, with the program's name as token 0.
std::vector<std::wstring> Tokens(std::initializer_list<const wchar_t*> list) {
    return std::vector<std::wstring>(list.begin(), list.end());
}

// Given as a function so that the reader decides whether to call it; a call without a "-" fails
// the test.
DigestLineSource NoStandardInput() {
    return [] {
        ADD_FAILURE() << "standard input read without a \"-\" argument";
        return std::string();
    };
}

// Tokens 1, 2, 3, 5 and 6 are account, digest, nickname, address and port. An empty one among them
// refuses the whole line, as does a missing one, but token 4 may be empty.
TEST(StartArguments, PokerWindowCountsAndDecodes) {
    PokerArguments a;
    EXPECT_FALSE(ReadPokerArguments(Tokens({L"Kardo.exe", L"41", L"42", L"43", L"0", L"44"}), NoStandardInput(), &a))
        << "five arguments";
    EXPECT_FALSE(
        ReadPokerArguments(Tokens({L"Kardo.exe", L"41", L"", L"43", L"0", L"44", L"45"}), NoStandardInput(), &a))
        << "an empty argument";
    EXPECT_TRUE(ReadPokerArguments(
        Tokens({L"Kardo.exe", L"41", L"42", L"43", L"", L"3132372E302E302E31", L"3230393031", L"extra"}),
        NoStandardInput(), &a))
        << "token 4 is not read, extra tokens are ignored";
    EXPECT_EQ(a.account, "A");
    EXPECT_EQ(a.digest, "B");
    EXPECT_EQ(a.nickname, "C");
    EXPECT_EQ(a.address, "127.0.0.1");
    EXPECT_EQ(a.port, "20901");
    EXPECT_TRUE(ReadPokerArguments(
        Tokens({L"Kardo.exe", L"4G", L"-", L"43", L"0", L"44", L"45"}), [] { return std::string("4142 4344"); }, &a));
    // The earlier read left "A" here, so this also shows that a failed decode clears the old
    // value.
    EXPECT_EQ(a.account, "") << "an argument that does not decode is empty, and the program goes on";
    EXPECT_EQ(a.digest, "ABCD") << "the digest line decodes as its argument would";
}

// Unlike the poker window, one argument too many is refused as well. The decoded bytes are taken
// as UTF-8, so E4B8AD becomes one wide character.
TEST(StartArguments, MarketWindowTakesExactlyThreeArguments) {
    MarketArguments a;
    EXPECT_FALSE(ReadMarketArguments(Tokens({L"KQWebBrowser.exe", L"41", L"42"}), NoStandardInput(), &a));
    EXPECT_FALSE(ReadMarketArguments(Tokens({L"KQWebBrowser.exe", L"41", L"42", L"43", L"44"}), NoStandardInput(), &a));
    EXPECT_FALSE(ReadMarketArguments(Tokens({L"KQWebBrowser.exe", L"41", L"", L"43"}), NoStandardInput(), &a));
    ASSERT_TRUE(ReadMarketArguments(
        Tokens({L"KQWebBrowser.exe", L"E4B8AD", L"-", L"687474703A2F2F78"}), [] { return std::string("3132"); }, &a));
    EXPECT_EQ(a.account, L"中");
    EXPECT_EQ(a.digest, L"12");
    EXPECT_EQ(a.page, L"http://x");
}

// A line ends at the newline, at the end of the input or at kMaxDigestLine characters, and a
// carriage return before the newline is dropped.
TEST(ReadDigestLine, TakesOneBoundedLineThenLetsThePipeGo) {
    const struct {
        std::string written;
        std::string line;
    } cases[] = {
        {"0123ABCD\nnext line\n", "0123ABCD"},
        {"0123ABCD\r\n", "0123ABCD"},
        {"no newline", "no newline"},
        {"", ""},
        {std::string(300, 'a') + "\n", std::string(kMaxDigestLine, 'a')},
    };
    for (const auto& c : cases) {
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        // At most 301 bytes are written, which a pipe holds without a reader, so writing first
        // cannot block.
        ASSERT_EQ(write(fds[1], c.written.data(), c.written.size()), static_cast<ssize_t>(c.written.size()));
        // Without this close the cases that have no newline would wait for more input forever.
        close(fds[1]);
        const int reader = fds[0];
        EXPECT_EQ(ReadDigestLine(reader), c.line);
        char rest = 0;
        // The first case wrote a second line as well, which a descriptor still on the pipe could
        // hand on.
        EXPECT_EQ(read(reader, &rest, 1), 0) << "the pipe's place is taken by /dev/null";
        close(reader);
    }
}

}  // namespace

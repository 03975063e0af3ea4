// The formatter follows the Windows printf rules, and each entry point its own short-buffer rule.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/Win32.h"

namespace {

struct Case {
    std::wstring expected;
    std::wstring actual;
};

TEST(Format, WideTextFollowsTheWindowsRules) {
    const int64_t big = -1234567890123LL;
    // Some results look odd but are the rule: `%.0d` of zero prints nothing, `%p` gives sixteen
    // digits without a prefix, a lone `%` at the end vanishes and an unknown conversion such as
    // `%y` is copied as it stands.
    const Case cases[] = {
        // %s wide, %S narrow (UTF-8), %hs/%ls/%ws explicit; %c wide, %C narrow.
        {L"宽|窄", FormatW(L"%s|%S", L"宽", "窄")},
        {L"n|w|w", FormatW(L"%hs|%ls|%ws", "n", L"w", L"w")},
        {L"中A", FormatW(L"%c%C", L'中', 'A')},
        {L"(null)|(null)", FormatW(L"%s|%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr))},
        // 64-bit conversions.
        {L"-1234567890123", FormatW(L"%I64d", big)},
        {L"0005|18446744073709551615", FormatW(L"%04I64d|%I64u", int64_t{5}, UINT64_MAX)},
        {L"-9223372036854775808|FFFFFFFFFF", FormatW(L"%lld|%I64X", LLONG_MIN, int64_t{0xFFFFFFFFFF})},
        // "l" is a Windows long: 32 bits.
        {L"-3|4000000000", FormatW(L"%ld|%lu", LONG{-3}, DWORD{4000000000u})},
        {L"4294967295|-1", FormatW(L"%u|%d", 4294967295u, -1)},
        // Widths, flags and precision.
        {L"   42|42   |-0042", FormatW(L"%5d|%-5d|%05d", 42, 42, -42)},
        {L"+5| 5|007|     007|", FormatW(L"%+d|% d|%.3d|%8.3d|%.0d", 5, 5, 7, 7, 0)},
        {L"ff|0XFF|010|00ABCDEF|0A", FormatW(L"%x|%#X|%#o|%08X|%02X", 255, 255, 8, 0xABCDEF, 10)},
        {L"2026/01/05 07:08:09:0042 0000BEEF ",
         FormatW(L"%04d/%02d/%02d %02d:%02d:%02d:%04u %08X ", 2026, 1, 5, 7, 8, 9, 42u, 0xBEEFu)},
        // '*' takes width and precision from the arguments; a negative width means left.
        {L"    42|1   |ab|   xy", FormatW(L"%*d|%*d|%.*s|%*.*S", 6, 42, -4, 1, 2, L"abcdef", 5, 2, "xyz")},
        {L"       abc|abc       |", FormatW(L"%10s|%-10S|", L"abc", "abc")},
        {L"0000000000001234", FormatW(L"%p", reinterpret_cast<void*>(0x1234))},
        {L"3.14|1.500000e+00|0.0001|  2.5", FormatW(L"%.2f|%e|%g|%5.1f", 3.14159, 1.5, 0.0001, 2.5)},
        {L"100%|", FormatW(L"100%%|%")},
        {L"[%y]", FormatW(L"[%y]")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, HugeFieldsAreCapped) {
    // Without the cap this would try to build a string of about two billion characters.
    EXPECT_EQ(FormatW(L"%*d", INT_MAX, 1).size(), 100000u);
    EXPECT_EQ(FormatW(L"%.*d", INT_MAX, 1).size(), 100000u);
    // This width does not even fit an int, so reading its digits must not overflow on the way to
    // the cap.
    EXPECT_EQ(FormatA("%99999999999d", 1).size(), 100000u);
}

TEST(Format, NarrowTextMirrorsTheRules) {
    // In the narrow functions `%s` and `%c` take narrow text and the capital forms wide, the
    // reverse of the wide functions.
    EXPECT_EQ(FormatA("%s|%S|%c|%C", "窄", L"宽", 'a', L'中'), "窄|宽|a|中");
    EXPECT_EQ(FormatA("%I64d|%.2s|%-3d|", int64_t{-7}, "abc", 1), "-7|ab|1  |");
    // A precision never splits a UTF-8 character.
    EXPECT_EQ(FormatA("%.4S", L"中文"), "中");
}

TEST(Format, CountedFormsTruncateAsWindows) {
    wchar_t buffer[8];
    // The filler shows which units a call wrote and whether it added a terminator.
    auto reset = [&] { std::fill(std::begin(buffer), std::end(buffer), L'#'); };

    reset();
    EXPECT_EQ(_snwprintf(buffer, 5, L"%s", L"abc"), 3);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    reset();
    EXPECT_EQ(_snwprintf(buffer, 3, L"abc"), 3);  // exactly full: no terminator
    EXPECT_EQ(std::wstring(buffer, 4), L"abc#");
    reset();
    // Two characters are stored without a terminator, and the result is -1 rather than the length
    // needed.
    EXPECT_EQ(_snwprintf(buffer, 2, L"abc"), -1);
    EXPECT_EQ(std::wstring(buffer, 3), L"ab#");
    // With no buffer and a count of zero the call only measures: `12345` needs five characters.
    EXPECT_EQ(_snwprintf(nullptr, 0, L"%d", 12345), 5);

    reset();
    // Four characters need five units with the terminator. The `_s` form then empties the buffer
    // instead of leaving part of the text.
    EXPECT_EQ(swprintf_s(buffer, 4, L"abcd"), -1);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(swprintf_s(buffer, 5, L"%s", L"abcd"), 4);
    EXPECT_EQ(std::wstring(buffer), L"abcd");
    // _TRUNCATE fills the buffer as far as it goes: four units keep three characters and the
    // terminator, and -1 reports the cut.
    EXPECT_EQ(_snwprintf_s(buffer, 4, _TRUNCATE, L"abcdef"), -1);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    // Here the count of 2 sets the limit, not the buffer, and the terminator comes on top of it.
    EXPECT_EQ(_snwprintf_s(buffer, 8, 2, L"abcdef"), -1);
    EXPECT_EQ(std::wstring(buffer), L"ab");
    EXPECT_EQ(_snwprintf_s(buffer, 8, _TRUNCATE, L"%d", 42), 2);

    char narrow[6];
    EXPECT_EQ(sprintf_s(narrow, sizeof narrow, "%s", "toolong"), -1);
    EXPECT_EQ(narrow[0], '\0');
    // Five digits and the terminator fill the six bytes exactly.
    EXPECT_EQ(_snprintf(narrow, sizeof narrow, "%I64d", int64_t{12345}), 5);
    EXPECT_STREQ(narrow, "12345");
    EXPECT_EQ(_snprintf_s(narrow, sizeof narrow, _TRUNCATE, "%s", "abcdefgh"), -1);
    EXPECT_STREQ(narrow, "abcde");
}

TEST(Format, WsprintfStopsAt1023Units) {
    std::wstring long_text(2000, L'x');
    // The buffer is larger than the 1024 units that may be written, so the limit has to come from
    // wsprintfW, which is told no size.
    std::vector<wchar_t> buffer(1100, L'#');
    EXPECT_EQ(wsprintfW(buffer.data(), L"%s", long_text.c_str()), 1023);
    EXPECT_EQ(buffer[1023], L'\0');
    EXPECT_EQ(wsprintfW(buffer.data(), L"%d-%s", 7, L"ok"), 4);
    EXPECT_EQ(std::wstring(buffer.data()), L"7-ok");
}

}  // namespace

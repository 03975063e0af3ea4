// Code-page conversions: the ANSI code page is UTF-8; the Windows size and error rules hold.
#include <gtest/gtest.h>

#include "platform/Win32.h"

namespace {

// Asks for the size with a null buffer, then converts into a string of that size. The length is
// passed explicitly, so no terminator is counted and the result holds only the text.
std::wstring ToWideVia(UINT codePage, const std::string& text) {
    int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

TEST(CodePages, AnsiAndUtf8AreBothUtf8) {
    // 14 bytes: two characters of three bytes, four of one byte and one of four. They become 7
    // wide characters, and the size asked for with -1 is 15.
    const std::string utf8 = "房间 ok \xF0\x9F\x98\x80";
    for (UINT codePage : {UINT{CP_ACP}, UINT{CP_UTF8}, UINT{CP_THREAD_ACP}}) {
        std::wstring wide = ToWideVia(codePage, utf8);
        // wchar_t holds a whole code point here, so the last character is one element and not a
        // surrogate pair; ToUtf16 below makes the pair.
        EXPECT_EQ(wide, std::wstring(L"房间 ok ") + static_cast<wchar_t>(0x1F600));
        int size = WideCharToMultiByte(codePage, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(size, static_cast<int>(utf8.size()) + 1) << "-1 counts the terminator";
        std::string back(static_cast<size_t>(size), '\0');
        EXPECT_EQ(WideCharToMultiByte(codePage, 0, wide.c_str(), -1, back.data(), size, nullptr, nullptr), size);
        // The terminator was converted as well and is part of the string's length, so it must be
        // in the expected value.
        EXPECT_EQ(back, utf8 + '\0');
    }
    EXPECT_EQ(platform::ToUtf16(std::wstring(1, static_cast<wchar_t>(0x1F600))), u"\U0001F600");
}

TEST(CodePages, InvalidInputIsReplacedOrRefused) {
    const std::string broken = "a\xC3(b\xE6\x88\xFF";
    // The lone C3 gives one replacement and the bracket after it survives. E6 88, a sequence cut
    // short, gives a single one for both bytes, and FF gives its own.
    EXPECT_EQ(ToWideVia(CP_UTF8, broken), L"a\xFFFD(b\xFFFD\xFFFD");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, broken.data(), -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));

    const wchar_t lone[] = {L'x', static_cast<wchar_t>(0xD800), 0};
    BOOL usedDefault = FALSE;
    char out[8] = {};
    // 4 bytes: one for x and three for U+FFFD, which stands in for the unpaired surrogate. The
    // flag is set even though no default character was passed.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, 2, out, sizeof out, nullptr, &usedDefault), 4);
    EXPECT_EQ(std::string(out, 4), "x\xEF\xBF\xBD");
    EXPECT_TRUE(usedDefault);
}

TEST(CodePages, SizeRulesAndBadArguments) {
    wchar_t small[2];
    // A buffer that is too small yields 0, not the number of characters that would have fitted.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(936, 0, "abc", 3, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // With an explicit length of 3 no terminator is counted; -1 would give 4.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, nullptr, 0), 3);
}

TEST(Strings, RuntimeHelpers) {
    EXPECT_EQ(_wcsicmp(L"Button\\Ä.PNG", L"button\\ä.png"), 0);
    // True only when case is folded: by raw value a (97) comes after B (66).
    EXPECT_LT(_wcsicmp(L"a", L"B"), 0);
    EXPECT_EQ(_stricmp("KQAVClient.EXE", "kqavclient.exe"), 0);
    EXPECT_EQ(_wtoi64(L"-9000000000"), -9000000000LL);
    wchar_t buffer[4];
    EXPECT_EQ(wcscpy_s(buffer, 4, L"abc"), 0);
    // Four characters and the terminator need five places. The copy is refused and the buffer left
    // as an empty string, whereas _TRUNCATE below keeps the three that fit.
    EXPECT_NE(wcscpy_s(buffer, 4, L"abcd"), 0);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(wcsncpy_s(buffer, 4, L"abcdef", _TRUNCATE), STRUNCATE);
    EXPECT_EQ(std::wstring(buffer), L"abc");
    char narrow[6] = "ab";
    // 2 + 3 characters and the terminator fill the 6 bytes exactly, so one more letter must fail.
    EXPECT_EQ(strcat_s(narrow, sizeof narrow, "cde"), 0);
    EXPECT_STREQ(narrow, "abcde");
    EXPECT_NE(strcat_s(narrow, sizeof narrow, "f"), 0);
    EXPECT_EQ(_countof(narrow), 6u);
}

}  // namespace

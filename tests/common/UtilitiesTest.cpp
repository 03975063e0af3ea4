/*
 * Checks the shared helpers for digests, text conversion, command lines, money text, paths, files
 * and folder walks, mostly through tables of input and expected output. The helpers that return a
 * status give 1 for success and 0 for failure, so the tests assert the status before they use an
 * output. The file and walk tests use fixtures that own a fresh temporary folder. The walk
 * callback has no pointer to its test, so it reaches the fixture's log through a global that is
 * set before each test and cleared after it.
 */
#include "common/Utilities.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(Md5Hex, DigestsInBothCases) {
    struct Case {
        std::string data;
        const char* hex;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("\0\xFF\x80", 3), "4fd64cb80c3f86e1e9d0f559af8b370f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        char lower[33];
        // 33 characters hold 32 digits and the terminator. The filler makes any digit left
        // unwritten show up as a mismatch.
        std::memset(lower, 'z', sizeof lower);
        // The length is passed explicitly because one case starts with a zero byte, where a string
        // length would come out as 0.
        ASSERT_EQ(Md5HexLower(c.data.data(), static_cast<int>(c.data.size()), lower), 1);
        EXPECT_STREQ(lower, c.hex);

        wchar_t upper[33];
        ASSERT_EQ(Md5HexUpper(c.data.data(), static_cast<int>(c.data.size()), upper), 1);
        std::wstring expected;
        for (const char* p = c.hex; *p != 0; ++p) {
            expected += static_cast<wchar_t>(std::toupper(*p));
        }
        EXPECT_EQ(std::wstring(upper), expected);
    }
}

TEST(Md5Hex, RejectsBadArguments) {
    char lower[33];
    wchar_t upper[33];
    EXPECT_EQ(Md5HexLower("abc", -1, lower), 0);
    EXPECT_EQ(Md5HexLower(nullptr, 3, lower), 0);
    EXPECT_EQ(Md5HexLower("abc", 3, nullptr), 0);
    EXPECT_EQ(Md5HexUpper("abc", 3, nullptr), 0);
    EXPECT_EQ(Md5HexUpper("abc", -5, upper), 0);
}

// The ANSI code page is UTF-8, so every pair of encodings converts the same bytes.
TEST(TextConvert, RoundTripsBetweenWideUtf8AndAnsi) {
    struct Case {
        std::wstring wide;
        std::string utf8;
    };
    // The last case carries an embedded zero, so both strings are built with an explicit length of
    // 3; the conversions must not stop at it.
    const Case cases[] = {
        {L"", ""},
        {L"abc", "abc"},
        {L"中文 1万", "\xE4\xB8\xAD\xE6\x96\x87 1\xE4\xB8\x87"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        // Every output starts non-empty, which proves that the conversions replace the old text
        // instead of appending to it.
        std::string narrow = "stale content";
        WideToUtf8(c.wide, &narrow);
        EXPECT_EQ(narrow, c.utf8);
        narrow = "stale content";
        WideToAnsi(c.wide, &narrow);
        EXPECT_EQ(narrow, c.utf8);

        std::wstring wide = L"stale content";
        Utf8ToWide(c.utf8, &wide);
        EXPECT_EQ(wide, c.wide);
        wide = L"stale content";
        AnsiToWide(c.utf8, &wide);
        EXPECT_EQ(wide, c.wide);

        narrow = "stale content";
        AnsiToUtf8(c.utf8, &narrow);
        EXPECT_EQ(narrow, c.utf8);
        narrow = "stale content";
        Utf8ToAnsi(c.utf8, &narrow);
        EXPECT_EQ(narrow, c.utf8);
    }
}

TEST(TextConvert, InvalidUtf8BecomesReplacementCharacters) {
    std::wstring wide;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // 'b' would become part of the escape.
    Utf8ToWide(std::string("a\xFF"
                           "b",
                           3),
               &wide);
    EXPECT_EQ(wide, L"a\uFFFDb");
}

TEST(SplitCommandLine, TokensFollowTheQuoteRules) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> tokens;
    };
    // Blanks and tabs separate tokens, and quotes keep blanks inside one. A quoted part that is
    // empty or only blanks gives no token, a closing quote ends its token even without a blank
    // after it, and an unclosed quote runs to the end of the line.
    const Case cases[] = {
        {L"KQAVClient.exe a \"b c\" \"\" d", {L"KQAVClient.exe", L"a", L"b c", L"d"}},
        {L"\"C:\\Program Files\\KQAVClient.exe\" \"hall title\" cap 1",
         {L"C:\\Program Files\\KQAVClient.exe", L"hall title", L"cap", L"1"}},
        {L"  prog\t\tx  ", {L"prog", L"x"}},
        {L"prog \"   \" y", {L"prog", L"y"}},
        {L"prog \"b\"c", {L"prog", L"b", L"c"}},
        {L"prog \"open to the end", {L"prog", L"open to the end"}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        // Tokens are appended, so an entry already in the vector must survive in front of them.
        std::vector<std::wstring> tokens{L"kept"};
        ASSERT_EQ(SplitCommandLineText(c.line, &tokens), 1);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        EXPECT_EQ(tokens, expected);
    }
    EXPECT_EQ(SplitCommandLineText(L"a", nullptr), 0);
    EXPECT_EQ(SplitCommandLine(nullptr), 0);
}

TEST(SplitCommandLine, OwnCommandLineStartsWithTheProgram) {
    std::vector<std::wstring> tokens;
    ASSERT_EQ(SplitCommandLine(&tokens), 1);
    ASSERT_FALSE(tokens.empty());
    // Ties the test to the name of its executable, which must contain this text.
    EXPECT_NE(tokens[0].find(L"common_util_test"), std::wstring::npos);
}

TEST(FormatMoney, UnitsOfWanAndYi) {
    struct Case {
        int64_t amount;
        const wchar_t* text;
    };
    // Digits are grouped in fours from the right: 123456 is 12 times 10000 plus 3456. Lower groups
    // are padded to four digits, as in 10001, and zero groups at the end are dropped, but a zero
    // group in the middle stays, as in 100000005. INT64_MIN has no positive counterpart in 64 bits
    // and is expected as plain digits.
    const Case cases[] = {
        {0, L"0"},
        {9999, L"9999"},
        {10000, L"1万"},
        {10001, L"1万0001"},
        {123456, L"12万3456"},
        {99999999, L"9999万9999"},
        {100000000, L"1亿"},
        {123450000, L"1亿2345万"},
        {100000005, L"1亿0万0005"},
        {123456789012LL, L"1234亿5678万9012"},
        {INT64_MAX, L"92233720368亿5477万5807"},
        {-5, L"-5"},
        {-123456, L"-12万3456"},
        {INT64_MIN, L"-9223372036854775808"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(std::wstring(FormatMoney(c.amount)), c.text);
    }
}

TEST(SplitModulePath, PartsOfAPath) {
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* fileName;
        const wchar_t* baseName;
        const wchar_t* extension;
    };
    // The folder keeps its trailing separator, of either kind. The extension is what follows the
    // last dot of the file name, without the dot; a dot in a folder name doesn't count.
    const Case cases[] = {
        {L"C:\\App\\Bin\\KQAVClient.exe", L"C:\\App\\Bin\\", L"KQAVClient.exe", L"KQAVClient", L"exe"},
        {L"/opt/virlo/Bin/KQAVClient.exe", L"/opt/virlo/Bin/", L"KQAVClient.exe", L"KQAVClient", L"exe"},
        {L"/a.dir/file", L"/a.dir/", L"file", L"file", L""},
        {L"archive.tar.gz", L"", L"archive.tar.gz", L"archive.tar", L"gz"},
        {L"/folder/", L"/folder/", L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        ModulePathParts parts;
        ASSERT_EQ(SplitModulePath(&parts, c.path), 1);
        EXPECT_STREQ(parts.folder, c.folder);
        EXPECT_STREQ(parts.fileName, c.fileName);
        EXPECT_STREQ(parts.baseName, c.baseName);
        EXPECT_STREQ(parts.extension, c.extension);
    }
}

TEST(SplitModulePath, OwnPathAndLimits) {
    ModulePathParts parts;
    // Without a path argument the running program's own path is split.
    ASSERT_EQ(SplitModulePath(&parts), 1);
    EXPECT_STREQ(parts.fileName, L"common_util_test");
    EXPECT_EQ(parts.folder[0], L'/');

    EXPECT_EQ(SplitModulePath(nullptr, L"/a/b"), 0);
    // 305 characters in all, more than the function accepts; it must fail rather than cut the
    // path.
    const std::wstring tooLong = L"/" + std::wstring(300, L'x') + L".exe";
    EXPECT_EQ(SplitModulePath(&parts, tooLong.c_str()), 0);
}

class FileBytesTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from `folder`, so it must stay declared after it: members are initialised in
    // declaration order.
    std::wstring file = folder.Wide() + L"data.bin";
};

TEST_F(FileBytesTest, WriteThenReadWithOffsets) {
    const std::string content = "0123456789";
    ASSERT_EQ(WriteFileBytes(file.c_str(), content.data(), static_cast<int>(content.size())), 1);
    EXPECT_EQ(FileExists(file.c_str()), 1);

    struct Case {
        int capacity;
        int offset;
        int result;
        std::string read;
    };
    const Case cases[] = {
        {100, 0, 1, "0123456789"}, {4, 0, 1, "0123"},
        {100, 7, 1, "789"},        {100, 10, 1, ""},  // offset at the end: nothing read, still success
        {100, 11, 0, ""},                             // beyond the end
        {100, -1, 0, ""},          {0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        char buffer[100] = {};
        // Goes in as the buffer's capacity and comes back as the number of bytes read: 100 at
        // offset 7 of the ten-byte file comes back as 3.
        int count = c.capacity;
        EXPECT_EQ(ReadFileBytes(file.c_str(), buffer, &count, c.offset), c.result);
        if (c.result == 1) {
            EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), c.read);
        }
    }
}

TEST_F(FileBytesTest, WriteTruncatesAnOlderFile) {
    // Without truncation the second write would leave "newg old content" in the file.
    ASSERT_EQ(WriteFileBytes(file.c_str(), "long old content", 16), 1);
    ASSERT_EQ(WriteFileBytes(file.c_str(), "new", 3), 1);
    char buffer[32];
    int count = sizeof buffer;
    ASSERT_EQ(ReadFileBytes(file.c_str(), buffer, &count, 0), 1);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), "new");
}

TEST_F(FileBytesTest, BadArgumentsFail) {
    char buffer[4];
    int count = 4;
    const std::wstring missing = folder.Wide() + L"missing.bin";
    const std::wstring inMissingFolder = folder.Wide() + L"no/such/file.bin";
    EXPECT_EQ(ReadFileBytes(nullptr, buffer, &count, 0), 0);
    EXPECT_EQ(ReadFileBytes(L"", buffer, &count, 0), 0);
    EXPECT_EQ(ReadFileBytes(missing.c_str(), buffer, &count, 0), 0);
    EXPECT_EQ(ReadFileBytes(missing.c_str(), nullptr, &count, 0), 0);
    EXPECT_EQ(ReadFileBytes(missing.c_str(), buffer, nullptr, 0), 0);
    EXPECT_EQ(WriteFileBytes(nullptr, "a", 1), 0);
    EXPECT_EQ(WriteFileBytes(L"", "a", 1), 0);
    EXPECT_EQ(WriteFileBytes(file.c_str(), nullptr, 1), 0);
    EXPECT_EQ(WriteFileBytes(file.c_str(), "a", 0), 0);
    // Missing parent folders are not created; the write fails.
    EXPECT_EQ(WriteFileBytes(inMissingFolder.c_str(), "a", 1), 0);
    EXPECT_EQ(FileExists(nullptr), 0);
    EXPECT_EQ(FileExists(L""), 0);
    EXPECT_EQ(FileExists(missing.c_str()), 0);
    EXPECT_EQ(FileExists(folder.Wide().c_str()), 0);  // a folder is not a file
}

// Records the callback's calls; stops the walk at the call numbered `stopAt` (from 1).
struct WalkLog {
    std::vector<std::wstring> calls;
    // Zero never stops the walk, because the count is at least 1 when it is compared.
    size_t stopAt = 0;
};
// Valid only between SetUp and TearDown; RecordVisit uses it without a null check.
WalkLog* g_walk = nullptr;

// Writes each call as "directory|name|user". A null name marks the call for the folder itself,
// which follows the calls for its contents.
int RecordVisit(const wchar_t* directory, const wchar_t* name, int user) {
    g_walk->calls.push_back(std::wstring(directory) + L"|" + (name != nullptr ? name : L"<self>") + L"|" +
                            std::to_wstring(user));
    return g_walk->calls.size() == g_walk->stopAt ? 0 : 1;
}

class WalkDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_walk = &log;
        std::filesystem::create_directories(folder.Path() / "sub");
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before a walk starts.
        std::ofstream(folder.Path() / "f1.txt") << "x";
        std::ofstream(folder.Path() / "sub" / "g1") << "y";
    }
    void TearDown() override { g_walk = nullptr; }

    TempFolder folder;
    WalkLog log;
};

TEST_F(WalkDirectoryTest, FilesThenSubFoldersThenTheFolderItself) {
    const std::wstring root = folder.Wide();
    ASSERT_EQ(WalkDirectory(root.c_str(), RecordVisit, 7), 1);
    // Each folder holds a single file, so the expected order doesn't depend on how the file system
    // lists entries.
    const std::vector<std::wstring> expected = {
        root + L"|f1.txt|7",
        root + L"sub/|g1|7",
        root + L"sub/|<self>|7",
        root + L"|<self>|7",
    };
    EXPECT_EQ(log.calls, expected);
}

TEST_F(WalkDirectoryTest, ACallbackResultOfZeroStopsTheWalk) {
    const std::wstring root = folder.Wide();
    // The second call is for g1 in sub; returning 0 there also suppresses both <self> calls.
    log.stopAt = 2;
    EXPECT_EQ(WalkDirectoryRecursive(root.c_str(), L"", RecordVisit, 0), 0);
    EXPECT_EQ(log.calls.size(), 2u);
    // RecordVisit compares the log's size with stopAt, so without clearing, the next call would be
    // number 3 and the walk would never stop.
    log.calls.clear();
    EXPECT_EQ(WalkDirectory(root.c_str(), RecordVisit, 0), 1);  // the walk's own result is not passed on
    EXPECT_EQ(log.calls.size(), 2u);
}

TEST_F(WalkDirectoryTest, MissingFolderAndNoCallback) {
    const std::wstring missing = folder.Wide() + L"missing/";
    EXPECT_EQ(WalkDirectoryRecursive(missing.c_str(), L"", RecordVisit, 0), 0);
    EXPECT_EQ(WalkDirectory(nullptr, RecordVisit, 0), 0);
    // A missing callback is no error: the walk succeeds and simply reports nothing.
    EXPECT_EQ(WalkDirectory(folder.Wide().c_str(), nullptr, 0), 1);
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(WalkDirectoryTest, ALinkBackUpDoesNotWalkForever) {
    // The link points back to the root, so following it without limit would recurse endlessly. The
    // test requires only that the walk ends and makes some calls, not how the link itself is
    // reported.
    std::filesystem::create_directory_symlink(folder.Path(), folder.Path() / "sub" / "loop");
    EXPECT_EQ(WalkDirectory(folder.Wide().c_str(), RecordVisit, 0), 1);
    EXPECT_FALSE(log.calls.empty());
}

}  // namespace

/*
 * Exercises the process-wide log writer on real files in a temporary folder. OpenLogFile chooses a
 * file and starts it afresh, and WriteLogLine and WriteLogLineTagged then add lines to whichever
 * file was chosen last. The tests read the file back as raw bytes, check the byte-order mark, cut
 * the rest into lines, and check and strip the time and thread prefix before comparing the text.
 * Because the chosen file is state of the whole process, tests open their own log first, and the
 * one about the untouched state runs in a child process.
 */
#include "common/LogWriter.h"

#include "TempFolder.h"
#include "platform/Win32.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// 10 for the date, 13 for the time, 8 for the thread id and 3 spaces. Every length and cut
// position below is counted in UTF-16 units with this prefix included.
constexpr size_t kPrefixUnits = 34;  // "yyyy/mm/dd hh:mm:ss:mmmm TTTTTTTT "

std::string ReadBytes(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-16LE units of the bytes (which must have an even count).
std::u16string Units(const std::string& bytes) {
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The low byte comes first: 2D 4E gives 0x2D | 0x4E << 8 = 0x4E2D. Without the casts to
        // unsigned char, a byte such as 0x87 could be sign-extended and spoil the upper half of
        // the unit.
        units +=
            static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return units;
}

// Brings wide literals into the form the log has on disk. A wchar_t is four bytes on Linux, so
// wide strings cannot be compared with the units directly.
std::u16string U16(const std::wstring& text) { return platform::ToUtf16(text); }

// The file after its byte-order mark, cut into lines without their "\r\n"; the last line must end
// with "\r\n" too.
std::vector<std::u16string> Lines(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
    // function that returns a value.
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    EXPECT_EQ(bytes.size() % 2, 0u);
    const std::u16string units = Units(bytes.substr(2));
    std::vector<std::u16string> lines;
    size_t start = 0;
    // Moves start past each line end. For "ab\r\ncd\r\n" it goes 0, 4, 8 and stops at the size,
    // which is what the check after the loop asks for; unfinished text at the end would leave it
    // short.
    for (size_t end; (end = units.find(u"\r\n", start)) != std::u16string::npos; start = end + 2) {
        lines.push_back(units.substr(start, end - start));
    }
    EXPECT_EQ(start, units.size()) << "text after the last line end";
    return lines;
}

// Puts one character in place of each unit, with '?' for those outside ASCII, so positions in the
// result match positions in the line.
std::string Ascii(const std::u16string& units) {
    std::string text;
    for (char16_t u : units) {
        text += u < 0x80 ? static_cast<char>(u) : '?';
    }
    return text;
}

// Checks the prefix and returns what follows it.
std::u16string AfterPrefix(const std::u16string& line) {
    static const std::regex prefix(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}:\d{4} [0-9A-F]{8} )");
    EXPECT_GE(line.size(), kPrefixUnits);
    EXPECT_TRUE(std::regex_match(Ascii(line.substr(0, kPrefixUnits)), prefix)) << Ascii(line);
    // The min keeps substr from throwing on a line shorter than the prefix; the size check above
    // has already reported such a line.
    return line.substr(std::min(line.size(), kPrefixUnits));
}

// Gives the id of the calling thread, so it matches a line only when asked on the thread that
// wrote that line. The format repeats the prefix's eight upper-case digits with leading zeros.
std::string ThreadIdText() {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(GetCurrentThreadId()));
    return text;
}

// folder is declared before log because members are initialised in that order and log is built
// from the folder's path.
class LogWriterTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path log = folder.Path() / "KQAVClient.log";
};

TEST_F(LogWriterTest, OpenWritesOnlyTheByteOrderMarkAndTruncates) {
    {
        // The inner scope closes the stream, so the old text is on disk before the log is opened
        // over it.
        std::ofstream old(log, std::ios::binary);
        old << "old content";
    }
    OpenLogFile(log.c_str());
    EXPECT_EQ(ReadBytes(log), std::string("\xFF\xFE", 2));
}

TEST_F(LogWriterTest, LineBytesAreExact) {
    OpenLogFile(log.c_str());
    // The format follows the Windows meanings: %s takes a wide string, %S a narrow one and %I64d a
    // 64-bit integer. The value 1 << 40 does not fit 32 bits, so a shortened argument would show.
    WriteLogLine(L"plain %s|%S|%d|%I64d|%04u", L"中文", "narrow", -42, static_cast<int64_t>(1) << 40, 7u);
    WriteLogLineTagged(L"KQAVClientDlg::Handsel_Login", 123, L"失败 Ret:%d", 5);

    const std::vector<std::u16string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(AfterPrefix(lines[0]), U16(L"plain 中文|narrow|-42|1099511627776|0007"));
    EXPECT_EQ(AfterPrefix(lines[1]), U16(L"KQAVClientDlg::Handsel_Login:123 失败 Ret:5"));
    // The thread id starts at unit 25, after the date, a space, the time and another space: 10 + 1
    // + 13 + 1.
    EXPECT_EQ(Ascii(lines[0].substr(25, 8)), ThreadIdText());

    // The units are little-endian on disk: "中" is U+4E2D.
    const std::string bytes = ReadBytes(log);
    // The second character is U+6587, so its bytes 87 65 follow 2D 4E with nothing between them.
    EXPECT_NE(bytes.find(std::string("\x2D\x4E\x87\x65", 4)), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
}

TEST_F(LogWriterTest, LongLinesAreCutAt1023UnitsBeforeTheLineEnd) {
    struct Case {
        const char* name;
        std::wstring text;
        std::u16string expectedTail;  // the last units kept
        size_t expectedUnits;
    };
    // 1023 - 34 leaves 989 units for the text.
    const size_t room = 1023 - kPrefixUnits;
    // A pair after 988 letters would need units 989 and 990 of the text, so it goes and the line
    // has 34 + 988 = 1022 units. After 987 letters it ends at 989 and stays. In the second case
    // the tail "aa" shows that the final b was cut.
    const Case cases[] = {
        {"fits exactly", std::wstring(room, L'a'), u"aa", 1023},
        {"one over", std::wstring(room, L'a') + L"b", u"aa", 1023},
        {"far over", std::wstring(5000, L'x'), u"xx", 1023},
        // A character outside the basic plane takes two units; it is dropped whole, never halved.
        {"pair across the cut", std::wstring(room - 1, L'a') + L"\U0001F600", u"aa", 1022},
        {"pair inside", std::wstring(room - 2, L'a') + L"\U0001F600", u"a\U0001F600", 1023},
    };
    OpenLogFile(log.c_str());
    for (const Case& c : cases) {
        WriteLogLine(L"%s", c.text.c_str());
    }
    const std::vector<std::u16string> lines = Lines(log);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(lines[i].size(), cases[i].expectedUnits);
        const std::u16string& tail = cases[i].expectedTail;
        EXPECT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail);
    }
}

TEST_F(LogWriterTest, LongTagIsCutToo) {
    OpenLogFile(log.c_str());
    // The name alone passes the limit, so the text after it is lost. The line end is still
    // written, as Lines would report its absence.
    const std::wstring function(3000, L'f');
    WriteLogLineTagged(function.c_str(), 9, L"text");
    const std::vector<std::u16string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 1023u);
}

TEST_F(LogWriterTest, AnUnopenableLogLosesLinesAndTheProgramGoesOn) {
    // The parent folder does not exist, so the file cannot be created; the last check here shows
    // that no folder was made for it either.
    const std::filesystem::path missing = folder.Path() / "no-such-folder" / "x.log";
    OpenLogFile(missing.c_str());
    WriteLogLine(L"lost %d", 1);
    WriteLogLineTagged(L"F", 1, L"lost too");
    EXPECT_FALSE(std::filesystem::exists(missing));

    OpenLogFile(log.c_str());
    WriteLogLine(L"kept");
    const std::vector<std::u16string> lines = Lines(log);
    // A single line shows that the two lost ones were not held back and written once a log could
    // be opened.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(AfterPrefix(lines[0]), u"kept");
}

TEST_F(LogWriterTest, LinesAppendToAFileThatWasRemoved) {
    OpenLogFile(log.c_str());
    std::filesystem::remove(log);
    WriteLogLine(L"again");
    // A file made by appending has no byte-order mark.
    const std::string bytes = ReadBytes(log);
    // The first unit is the 2 of the year, where a file started by OpenLogFile has FF FE.
    EXPECT_EQ(bytes.substr(0, 2), std::string("2\0", 2));
}

// Lines before any OpenLogFile go to "run.log" beside the program, and relative names are taken
// there too, whatever the current folder. The child process starts with the log state untouched.
TEST_F(LogWriterTest, RelativeNamesAreBesideTheProgramNeverInTheCurrentFolder) {
    // In this style googletest starts the program anew for the child instead of going on from a
    // plain fork, so no earlier test has chosen a log there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // The exit code tells which step failed: 2 is the change of folder, 1 the line before any
    // open, 3 the files opened by relative name. KQ_LOG_FOLDER is cleared first, since it moves
    // relative names to another folder. The marker carries the process id, so a run.log from an
    // earlier run cannot satisfy the search.
    EXPECT_EXIT(
        {
            unsetenv("KQ_LOG_FOLDER");
            if (chdir(folder.Path().c_str()) != 0) {
                std::_Exit(2);
            }
            const std::wstring marker = L"early " + std::to_wstring(getpid());
            WriteLogLine(L"%s", marker.c_str());
            const std::string early = ReadBytes(program / "run.log");
            const std::u16string units = Units(early.substr(early.size() % 2));
            if (units.find(U16(marker)) == std::u16string::npos || std::filesystem::exists("run.log")) {
                std::_Exit(1);
            }
            // The log folder of the tests, and the program's again.
            setenv("KQ_LOG_FOLDER", (folder.Path() / "logs").c_str(), 1);
            std::filesystem::create_directory(folder.Path() / "logs");
            OpenLogFile("KQAVClient.log");
            WriteLogLine(L"kept");
            unsetenv("KQ_LOG_FOLDER");
            OpenLogFile("relative-name-test.log");
            const bool beside = std::filesystem::exists(program / "relative-name-test.log");
            std::filesystem::remove(program / "relative-name-test.log");
            std::_Exit(beside && std::filesystem::exists(folder.Path() / "logs" / "KQAVClient.log") &&
                               !std::filesystem::exists("KQAVClient.log")
                           ? 0
                           : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A flood of lines cannot grow the file past its bound: the line that would pass it starts the
// file again, byte-order mark first, as opening does.
TEST_F(LogWriterTest, AFileAtItsBoundStartsAgain) {
    OpenLogFile(log.c_str());
    // 34 + 900 units stay under the 1023 limit, so no line is cut and each one takes (34 + 900 +
    // 2) * 2 = 1872 bytes.
    const std::wstring text(900, L'x');
    const size_t lineBytes = (kPrefixUnits + text.size() + 2) * 2;
    // The 2 bytes taken off are the byte-order mark. The division rounds down, so this many lines
    // fit and one more would pass the bound.
    const size_t fit = (kMaxLogFileBytes - 2) / lineBytes;
    for (size_t i = 0; i < fit; ++i) {
        WriteLogLine(L"%s", text.c_str());
    }
    EXPECT_EQ(std::filesystem::file_size(log), 2 + fit * lineBytes);
    WriteLogLine(L"%s", text.c_str());
    // The line that did not fit is kept: it becomes the first line of the new file.
    EXPECT_EQ(std::filesystem::file_size(log), 2 + lineBytes);
    WriteLogLine(L"after");
    const std::vector<std::u16string> lines = Lines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(AfterPrefix(lines[1]), u"after");
}

// Logs are the user's alone, including one found readable by others.
TEST_F(LogWriterTest, FilesAreReadableByTheUserAlone) {
    const auto mode = [](const std::filesystem::path& path) {
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    OpenLogFile(log.c_str());
    EXPECT_EQ(mode(log), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Opens the permissions wide while the log is in use, so the next line has to narrow them
    // again. The removal further down covers the remaining case, a file created by a write and not
    // by an open.
    std::filesystem::permissions(log, std::filesystem::perms::all);
    WriteLogLine(L"line");
    EXPECT_EQ(mode(log), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove(log);
    WriteLogLine(L"made by appending");
    EXPECT_EQ(mode(log), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Writers on several threads while the log is renamed again and again: every line lands whole in
// one of the files, in each thread's order, and each new file starts with its byte-order mark.
TEST_F(LogWriterTest, ConcurrentWritersNeverInterleaveAndRenameIsSerialised) {
    constexpr int kThreads = 6;
    constexpr int kLines = 300;
    constexpr int kRenames = 30;
    // Kept in the order in which the files are opened. The check at the end reads them in this
    // order and expects each thread's numbers to continue from one file to the next.
    std::vector<std::filesystem::path> files{log};
    for (int i = 1; i <= kRenames; ++i) {
        files.push_back(folder.Path() / ("account" + std::to_string(i) + ".log"));
    }
    OpenLogFile(log.c_str());

    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, &written] {
            // Letter and length differ by thread, from 40 a's to 140 f's, so a line with a piece
            // of another thread's text shows up in the length check.
            const std::wstring padding(40 + t * 20, static_cast<wchar_t>(L'a' + t));
            for (int i = 0; i < kLines; ++i) {
                WriteLogLine(L"T%d #%04d %s", t, i, padding.c_str());
                ++written;
            }
        });
    }
    // The renames are spread over the writing, so that they meet writers at work.
    std::thread renamer([&] {
        for (int i = 1; i <= kRenames; ++i) {
            // Rename i waits for i * 1800 / 31 lines: 58 for the first, 1741 for the thirtieth.
            // The writers reach 1800 whatever the renamer does, so the loop ends.
            while (written < i * kThreads * kLines / (kRenames + 1)) {
                std::this_thread::yield();
            }
            OpenLogFile(files[i].c_str());
        }
    });
    renamer.join();
    for (std::thread& writer : writers) {
        writer.join();
    }

    std::vector<int> next(kThreads, 0);
    size_t total = 0;
    static const std::regex text(R"(T(\d) #(\d{4}) ([a-z]+))");
    for (const std::filesystem::path& path : files) {
        SCOPED_TRACE(path.filename().string());
        for (const std::u16string& line : Lines(path)) {
            std::smatch match;
            const std::string body = Ascii(AfterPrefix(line));
            ASSERT_TRUE(std::regex_match(body, match, text)) << body;
            const int t = std::stoi(match[1]);
            // After a mismatch the count goes on from the number that was read, so one gap is
            // reported once and not for every later line.
            EXPECT_EQ(std::stoi(match[2]), next[t]) << "thread " << t;
            next[t] = std::stoi(match[2]) + 1;
            EXPECT_EQ(match[3].length(), static_cast<size_t>(40 + t * 20));
            ++total;
        }
    }
    // Lines missing at the end of a thread leave no gap in its numbers; only the total reveals
    // them.
    EXPECT_EQ(total, static_cast<size_t>(kThreads * kLines));
}

}  // namespace

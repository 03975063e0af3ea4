/*
 * Runs VLog against a temporary stream and compares what it writes with the expected lines: the
 * pieces before the message and their order, the levels let through, the colour codes, the cut of
 * a long message and the copy in a file. The fixture opens a new stream for each test and closes
 * it afterwards. Its output() reads the stream from the start every time, so a test can call it
 * again for a failure message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "TempFolder.h"
#include "VLog.h"

namespace {

// A VLog writing to a scratch file in place of standard output.
class LoggerTest : public testing::Test {
protected:
    void SetUp() override {
        m_console = std::tmpfile();
        ASSERT_NE(m_console, nullptr);
    }
    void TearDown() override { std::fclose(m_console); }

    std::string output() {
        // C streams need a flush or a positioning call between writing and reading. The seek at
        // the end puts the position back behind the text, so that the next line is added there and
        // overwrites nothing.
        std::fflush(m_console);
        std::rewind(m_console);
        std::string text;
        char buffer[8192];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, m_console)) > 0) text.append(buffer, got);
        std::fseek(m_console, 0, SEEK_END);
        return text;
    }

    FILE* m_console = nullptr;
};

// Checks the form of the time and not its value, which differs from run to run.
const char* kTime = R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\]\[0\])";

TEST_F(LoggerTest, LineHoldsTimeLevelFunctionAndMessage) {
    VLog log(m_console);
    log.trace("vvideoplayer", 12, "VVideoPlayer::service", nullptr, "can not open %s(%s)", "rtmp://x", "I/O");
    EXPECT_TRUE(std::regex_match(
        output(),
        std::regex(std::string(kTime) + R"(\[trace\]\[VVideoPlayer::service\]can not open rtmp://x\(I/O\)\r\n)")))
        << output();
}

TEST_F(LoggerTest, ThresholdDecidesWhichLevelsAreWritten) {
    struct Case {
        // The level methods share one signature, so a table of member pointers can run them all
        // through the same check.
        void (VLog::*write)(const char*, int, const char*, const char*, const char*, ...);
        const char* name;
        bool written;
    };
    const Case cases[] = {
        {&VLog::verbose, "verbose", false}, {&VLog::info, "info", false},  {&VLog::trace, "trace", true},
        {&VLog::warn, "warn", true},        {&VLog::error, "error", true},
    };
    for (const Case& c : cases) {
        VLog log(m_console);
        // The stream keeps the lines of earlier cases, so the text before the call is cut off to
        // leave what this call wrote.
        std::string before = output();
        (log.*c.write)("f", 1, "F", nullptr, "m");
        std::string line = output().substr(before.size());
        EXPECT_EQ(!line.empty(), c.written) << c.name;
        if (c.written) {
            EXPECT_NE(line.find(std::string("[") + c.name + "]"), std::string::npos) << line;
        }
    }
}

// The line number appears modulo 65536: 70000 - 65536 = 4464. The function name is switched off
// and leaves no empty brackets, and the tag stands last before the message.
TEST_F(LoggerTest, OptionalPiecesAppearInOrder) {
    VLog log(m_console);
    log.setShowFileName(true);
    log.setShowLineNumber(true);
    log.setShowFunctionName(false);
    log.warn("vcontrolthread", 70000, "VControlThread::run", "tag", "x");
    EXPECT_TRUE(std::regex_match(output(),
                                 std::regex(std::string(kTime) + R"(\[warn\]\[vcontrolthread\]\[4464\]\[tag\]x\r\n)")))
        << output();
}

// A trace line has the reset code in front and none behind. Warnings and errors begin with their
// colour, 33 and 31, and the reset follows the line end.
TEST_F(LoggerTest, ColourWrapsLinesByLevel) {
    VLog log(m_console);
    log.setColour(true);
    log.setThreshold(1);
    log.trace("f", 1, "F", nullptr, "t");
    log.warn("f", 1, "F", nullptr, "w");
    log.error("f", 1, "F", nullptr, "e");
    std::string text = output();
    EXPECT_TRUE(std::regex_match(text, std::regex("\x1b\\[0m" + std::string(kTime) + "\\[trace\\]\\[F\\]t\r\n" +
                                                  "\x1b\\[33m" + kTime + "\\[warn\\]\\[F\\]w\r\n\x1b\\[0m" +
                                                  "\x1b\\[31m" + kTime + "\\[error\\]\\[F\\]e\r\n\x1b\\[0m")))
        << text;
}

TEST_F(LoggerTest, LongMessageIsCutToTheLineBuffer) {
    VLog log(m_console);
    log.error("f", 1, "F", nullptr, "%s", std::string(10000, 'x').c_str());
    std::string text = output();
    // The 4095 bytes include the prefix and the line end, so it is the message that loses its tail
    // while \r\n stays.
    EXPECT_EQ(text.size(), 4095u);
    EXPECT_EQ(text.substr(text.size() - 3), "x\r\n");
}

TEST_F(LoggerTest, FileOutputWritesTheSameLines) {
    TempFolder dir;
    VLog log(m_console);
    log.setFileName((dir.Path() / "v.log").string().c_str());
    log.setFileOutput(true);
    log.trace("f", 1, "F", nullptr, "to both");
    // Read while the log is still alive, so the line must have reached the file without the log
    // being closed. Binary mode keeps \r\n as written for the comparison.
    std::ifstream file(dir.Path() / "v.log", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, output());
    EXPECT_NE(content.find("to both\r\n"), std::string::npos);
}

}  // namespace

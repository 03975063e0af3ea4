/*
 * Checks how a command line becomes a StartupCommand: each line is split into tokens as at program
 * start, then parsed, and the form, guest flag and anchor are compared with the table.
 */
#include "core/app/StartupCommand.h"

#include "common/Utilities.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const wchar_t* line;
    StartupCommand::Form form;
    int guest;
    const char* visitAnchor;
};

class StartupCommandLines : public testing::TestWithParam<Case> {};

TEST_P(StartupCommandLines, ReadsTheFormTheHallWrote) {
    const Case& c = GetParam();
    std::vector<std::wstring> tokens;
    ASSERT_EQ(1, SplitCommandLineText(c.line, &tokens));
    const StartupCommand command = ParseStartupCommand(tokens);
    EXPECT_EQ(c.form, command.form);
    EXPECT_EQ(c.guest, command.guest);
    EXPECT_EQ(c.visitAnchor, command.visitAnchor);
    // The titles are compared for the room form alone, and each such line in the table carries the
    // same two.
    if (c.form == StartupCommand::Form::Room) {
        EXPECT_EQ(L"大厅", command.hallTitle);
        EXPECT_EQ(L"房间", command.caption);
    }
}

using F = StartupCommand::Form;
// Four tokens, counting the program name, make a room line and three do not. A fifth names the
// anchor, but a sixth makes the anchor drop out while the form stays Room. Only the exact flag "1"
// means guest: "01" and "true" give 0.
INSTANTIATE_TEST_SUITE_P(Lines, StartupCommandLines,
                         testing::Values(Case{L"KQAVClient.exe 大厅 房间 0", F::Room, 0, ""},
                                         Case{L"KQAVClient.exe 大厅 房间 1 anchor001", F::Room, 1, "anchor001"},
                                         Case{L"KQAVClient.exe 大厅 房间 0 anchor001 extra", F::Room, 0, ""},
                                         Case{L"KQAVClient.exe 大厅 房间 01", F::Room, 0, ""},
                                         Case{L"KQAVClient.exe 大厅 房间 true", F::Room, 0, ""},
                                         // A quoted run of blanks is dropped and shifts the later tokens.
                                         Case{L"KQAVClient.exe 大厅 \"  \" 房间 1 x", F::Room, 1, "x"},
                                         Case{L"KQAVClient.exe pqlanteromx", F::Developer, 0, ""},
                                         Case{L"KQAVClient.exe other", F::None, 0, ""},
                                         Case{L"KQAVClient.exe 大厅 房间", F::None, 0, ""},
                                         Case{L"KQAVClient.exe", F::None, 0, ""}));

// Same five-token shape as the anchor001 line, so the 500-character length is what empties the
// anchor.
TEST(StartupCommandTest, AnAnchorTooLongForAnAccountIsNotVisited) {
    const std::vector<std::wstring> tokens{L"KQAVClient.exe", L"大厅", L"房间", L"0", std::wstring(500, L'a')};
    EXPECT_EQ("", ParseStartupCommand(tokens).visitAnchor);
}

}  // namespace

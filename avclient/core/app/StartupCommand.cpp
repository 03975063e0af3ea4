/*
 * Sorts the command line by token count: four or more tokens mean a start by the hall, exactly two
 * may be the developer switch, and the rest leaves the form at None.
 */
#include "core/app/StartupCommand.h"

#include "common/Utilities.h"

namespace {

// Account names are short; a longer token cannot name an anchor.
constexpr size_t kMaxAnchorChars = 127;

}  // namespace

StartupCommand ParseStartupCommand(const std::vector<std::wstring>& tokens) {
    StartupCommand command;
    if (tokens.size() >= 4) {
        command.form = StartupCommand::Form::Room;
        command.hallTitle = tokens[1];
        command.caption = tokens[2];
        command.guest = tokens[3] == L"1" ? 1 : 0;
        // A 128-character name or a sixth token leaves visitAnchor empty, but the form stays Room.
        if (tokens.size() == 5 && tokens[4].size() <= kMaxAnchorChars) {
            WideToAnsi(tokens[4], &command.visitAnchor);
        }
    } else if (tokens.size() == 2 && tokens[1] == kDeveloperSwitch) {
        command.form = StartupCommand::Form::Developer;
    }
    return command;
}

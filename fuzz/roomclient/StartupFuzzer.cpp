// The room client's command line as the hall or a person may write it: arbitrary text, split as
// the program splits its own line, then read for the room, guest and developer forms.
#include "core/app/StartupCommand.h"

#include "common/Utilities.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring line;
    Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size), &line);
    std::vector<std::wstring> tokens;
    SplitCommandLineText(line.c_str(), &tokens);
    StartupCommand command = ParseStartupCommand(tokens);
    // A named anchor is handed on as text: it must be a whole string of its own.
    volatile size_t keep = command.visitAnchor.size() + command.caption.size() + command.hallTitle.size();
    (void)keep;
    return 0;
}

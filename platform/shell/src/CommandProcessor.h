#pragma once
// "cmd.exe" as ShellExecute meets it. There is no command processor here, and none is started:
// the one command the programs give it, a program deleting its own file with
// `/c del /q "<path>"`, is recognised in exactly that form and done directly, so nothing in the
// path can ever run as a command. Every other use is refused.

#include <string>

#include "platform/Win32Types.h"

namespace platform::shell {

// The file names the command processor ("cmd.exe", any folder, any letter case).
bool IsCommandProcessor(const std::wstring& file);
// Deletes the one quoted file (relative to `folder` when not absolute): a value above 32 when it
// was deleted, SE_ERR_FNF when it could not be, SE_ERR_NOASSOC for any other command.
ULONG_PTR RunCommandProcessor(const std::wstring& parameters, const std::string& folder);

}  // namespace platform::shell

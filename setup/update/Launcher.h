#pragma once
// The updater program's entry: its own file name picks what it does (UpdaterRole.h).

#include <string>
#include <vector>

#include "platform/Win32Types.h"

// The update bases in the order tried: the two update servers' "/ddz/" and the product site's
// "/update/", or the test server's "/" alone.
std::vector<std::string> UpdateBases(bool qaTest);

// -1 when the update dialog cannot be created, else 0 (after its message loop, for the copy).
int LaunchByOwnName(const std::wstring& arguments, int show);

// Deletes the program's own file and ends the process with 0.
[[noreturn]] void DeleteSelfAndExit();

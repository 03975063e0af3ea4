/*
 * Hands a quoted delete command to a hidden command processor, without checking that it started.
 */
#include "shared/SelfDeletion.h"

#include "platform/Win32Shell.h"
#include "platform/Win32Window.h"

void DeleteOwnFile(const std::string& path) {
    const std::string parameters = "/c del /q \"" + path + "\"";
    ShellExecuteA(nullptr, "open", "cmd.exe", parameters.c_str(), nullptr, SW_HIDE);
}

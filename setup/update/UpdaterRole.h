#pragma once
// What the updater does is chosen by its own file name: the installed "KQUpdate.exe" never
// updates from its own file (it may be among the files to replace) but starts a copy that does.

#include <string>

enum class UpdaterRole {
    CopyAndStart,        // "KQUpdate.exe": start "_update.exe" with "start"
    CopyAndStartQaTest,  // "KQUpdateQATest.exe": start "_update.exe" with "qatest"
    Update,              // "_update.exe": the update dialog against the update servers
    UpdateQaTest,        // "_update.exe" whose command line is exactly "qatest": the test server
    Nothing,             // any other name
};

// `fileName` is compared exactly, letter case included; `arguments` is the command line after the
// program name (CommandLineArguments).
UpdaterRole RoleOfOwnName(const std::wstring& fileName, const std::wstring& arguments);

// The command line after the program name and the blanks that follow it, as a Windows program's
// entry point receives it.
std::wstring CommandLineArguments(const std::wstring& commandLine);

/*
 * Turns the program's own file name, and for the running copy its arguments, into a role, and cuts
 * those arguments from the raw command line.
 */
#include "update/UpdaterRole.h"

UpdaterRole RoleOfOwnName(const std::wstring& fileName, const std::wstring& arguments) {
    if (fileName == L"KQUpdate.exe") return UpdaterRole::CopyAndStart;
    if (fileName == L"KQUpdateQATest.exe") return UpdaterRole::CopyAndStartQaTest;
    if (fileName == L"_update.exe") return arguments == L"qatest" ? UpdaterRole::UpdateQaTest : UpdaterRole::Update;
    return UpdaterRole::Nothing;
}

std::wstring CommandLineArguments(const std::wstring& commandLine) {
    size_t at = 0;
    // A quoted program name may contain blanks, so the search for the first blank starts after the
    // closing quote.
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const size_t close = commandLine.find(L'"', 1);
        // An unclosed quote swallows the whole line, leaving no arguments.
        at = close == std::wstring::npos ? commandLine.size() : close + 1;
    }
    while (at < commandLine.size() && commandLine[at] != L' ' && commandLine[at] != L'\t') ++at;
    while (at < commandLine.size() && (commandLine[at] == L' ' || commandLine[at] == L'\t')) ++at;
    return commandLine.substr(at);
}

// The library's load: the plug-in's own log beside the program that loaded it. Only the shared
// library has this; the test library leaves the log to its program.

#include "common/LogWriter.h"

#include "platform/Win32.h"

#include <string>

namespace {

__attribute__((constructor)) void OpenPluginLog() {
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program);
    folder.erase(folder.find_last_of("\\/") + 1);
    OpenLogFile((folder + "GopherbashAPI.log").c_str());
    WriteLogLine(L"---------------------------------");
    WriteLogLine(L"----");
    WriteLogLine(L"CompileAt:%S", __DATE__ " " __TIME__);
    WriteLogLine(L"GopherbashAPI Starting...");
}

}  // namespace

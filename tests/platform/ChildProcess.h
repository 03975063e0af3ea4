#pragma once
// Runs PlatformChild.exe through CreateProcessW with its standard input and output on pipes.

#include <string>

#include "platform/Win32.h"

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // `commandLine` is passed as it stands; the program is the first token (found beside the test).
    bool Start(const std::wstring& commandLine);
    // One line of the child's output without its newline; empty at the end.
    std::string ReadLine();
    // Closing the child's standard input is how a test tells it to go on.
    void CloseInput();
    // Waits for the end and returns the exit code.
    DWORD Wait();
    HANDLE Process() const { return info_.hProcess; }

private:
    PROCESS_INFORMATION info_{};
    int input_ = -1;
    int output_ = -1;
};

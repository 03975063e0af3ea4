#pragma once
// Runs PlatformChild.exe through CreateProcessW with its standard input and output on pipes.

#include <optional>
#include <string>

#include "LineReader.h"
#include "platform/Win32.h"

class CreatedProcess {
public:
    CreatedProcess() = default;
    CreatedProcess(const CreatedProcess&) = delete;
    CreatedProcess& operator=(const CreatedProcess&) = delete;
    ~CreatedProcess();

    // `commandLine` is passed as it stands; the program is the first token (found beside the test).
    bool Start(const std::wstring& commandLine);
    // One line of the child's output without its newline; empty at the end or after 20 s of silence.
    std::string ReadLine() { return m_output ? m_output->Line() : std::string(); }
    // Closing the child's standard input is how a test tells it to go on.
    void CloseInput();
    // Waits for the end and returns the exit code.
    DWORD Wait();
    HANDLE Process() const { return m_info.hProcess; }

private:
    PROCESS_INFORMATION m_info{};
    int m_input = -1;
    std::optional<kqtest::LineReader> m_output;
};

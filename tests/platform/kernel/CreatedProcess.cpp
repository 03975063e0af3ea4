/*
 * Runs a child process with pipes as its standard input and output. Start swaps descriptors 0 and
 * 1 for the pipe ends, launches the child and puts the parent's own back. The other calls rely on
 * a successful Start, and Wait closes the input first, so a child reading until the end of input
 * can finish.
 */
#include "CreatedProcess.h"

#include <fcntl.h>
#include <unistd.h>

CreatedProcess::~CreatedProcess() {
    CloseInput();
    m_output.reset();
    if (m_info.hProcess != nullptr) {
        Wait();
        CloseHandle(m_info.hProcess);
        CloseHandle(m_info.hThread);
    }
}

bool CreatedProcess::Start(const std::wstring& commandLine) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return false;
    // The child inherits standard input and output, so they are the pipes while it starts.
    int savedInput = fcntl(0, F_DUPFD_CLOEXEC, 3);
    int savedOutput = fcntl(1, F_DUPFD_CLOEXEC, 3);
    dup2(toChild[0], 0);
    dup2(fromChild[1], 1);
    std::wstring line = commandLine;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    BOOL started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_info);
    dup2(savedInput, 0);
    dup2(savedOutput, 1);
    close(savedInput);
    close(savedOutput);
    // The parent must drop its copy of the write end in particular, or reading the output would
    // never reach its end.
    close(toChild[0]);
    close(fromChild[1]);
    m_input = toChild[1];
    m_output.emplace(fromChild[0]);
    return started != FALSE;
}

void CreatedProcess::CloseInput() {
    if (m_input >= 0) close(m_input);
    m_input = -1;
}

DWORD CreatedProcess::Wait() {
    CloseInput();
    DWORD code = 0;
    if (WaitForSingleObject(m_info.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(m_info.hProcess, &code))
        return 0xFFFFFFFF;
    return code;
}

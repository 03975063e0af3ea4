#pragma once
// A child process for the tests, its standard output read line by line; ended with SIGTERM when
// the object goes.

#include <sys/types.h>

#include <string>
#include <vector>

#include "LineReader.h"

namespace kqtest {

class ChildProcess {
public:
    // `args[0]` is looked up in PATH; `extraEnv` entries ("NAME=value") go before the inherited ones.
    explicit ChildProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {},
                          bool readOutput = true);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    std::string line() { return m_output.Line(); }
    bool await(const std::string& expected) { return m_output.Await(expected); }
    std::string awaitPart(const std::string& part) { return m_output.AwaitPart(part); }
    // The exit code, -1 when it did not exit normally.
    int wait();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    LineReader m_output;
};

}  // namespace kqtest

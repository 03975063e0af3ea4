#pragma once
// A child process for the tests, its standard output read line by line.

#include <sys/types.h>

#include <string>
#include <vector>

namespace testwin {

class ChildProcess {
public:
    // `args[0]` is looked up in PATH; `extraEnv` entries ("NAME=value") go before the inherited ones.
    explicit ChildProcess(std::vector<std::string> args, const std::vector<std::string>& extraEnv = {},
                          bool readOutput = true);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line, without its newline; empty at the end of the output or after 20 s of silence.
    std::string line();
    // Reads lines until `expected` comes; false when the output ends first.
    bool await(const std::string& expected);
    // The exit code, -1 when it did not exit normally.
    int wait();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

}  // namespace testwin

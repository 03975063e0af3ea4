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

    std::string line() { return output_.Line(); }
    bool await(const std::string& expected) { return output_.Await(expected); }
    std::string awaitPart(const std::string& part) { return output_.AwaitPart(part); }
    // The exit code, -1 when it did not exit normally.
    int wait();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    LineReader output_;
};

}  // namespace kqtest

#pragma once
// Reads another process's output line by line from a pipe it owns.

#include <string>

namespace kqtest {

class LineReader {
public:
    LineReader() = default;
    explicit LineReader(int fd) : m_fd(fd) {}
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, without its newline; empty at the end of the output or after 20 s of silence.
    std::string Line();
    // Reads lines until `expected` comes; false when the output ends first.
    bool Await(const std::string& expected);
    // Reads lines until one holds `part` and gives it back; empty when the output ends first.
    std::string AwaitPart(const std::string& part);

private:
    int m_fd = -1;
    std::string m_pending;
};

}  // namespace kqtest

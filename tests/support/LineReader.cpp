#include "LineReader.h"

#include <poll.h>
#include <unistd.h>

namespace kqtest {

LineReader::~LineReader()
{
    if (fd_ >= 0) close(fd_);
}

std::string LineReader::Line()
{
    // A child that stops talking must fail the test, not hang it: each line has a deadline.
    constexpr int kLineMs = 20000;
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string l = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return l;
        }
        if (fd_ < 0) return {};
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, kLineMs) <= 0) return {};
        char buffer[512];
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            std::string rest;
            rest.swap(pending_);
            close(fd_);
            fd_ = -1;
            return rest;
        }
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

bool LineReader::Await(const std::string& expected)
{
    for (std::string l = Line(); !l.empty(); l = Line()) {
        if (l == expected) return true;
    }
    return false;
}

std::string LineReader::AwaitPart(const std::string& part)
{
    for (std::string l = Line(); !l.empty(); l = Line()) {
        if (l.find(part) != std::string::npos) return l;
    }
    return {};
}

}  // namespace kqtest

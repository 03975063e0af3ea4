/*
 * Gathers what the pipe delivers in m_pending and hands it out one line at a time; Await and
 * AwaitPart consume lines through Line(), so those they pass over are gone.
 */
#include "LineReader.h"

#include <poll.h>
#include <unistd.h>

namespace kqtest {

LineReader::~LineReader() {
    if (m_fd >= 0) close(m_fd);
}

std::string LineReader::Line() {
    // A child that stops talking must fail the test, not hang it: each line has a deadline.
    constexpr int kLineMs = 20000;
    for (;;) {
        size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            std::string l = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return l;
        }
        if (m_fd < 0) return {};
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, kLineMs) <= 0) return {};
        char buffer[512];
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            // Text after the last newline still counts as a line. Emptying m_pending and setting
            // m_fd to -1 makes later calls return empty and keeps the destructor from closing
            // twice.
            std::string rest;
            rest.swap(m_pending);
            close(m_fd);
            m_fd = -1;
            return rest;
        }
        // A read may stop mid-line: "ab" then "c\nd" gives "abc" and keeps "d".
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

bool LineReader::Await(const std::string& expected) {
    for (std::string l = Line(); !l.empty(); l = Line()) {
        if (l == expected) return true;
    }
    return false;
}

std::string LineReader::AwaitPart(const std::string& part) {
    for (std::string l = Line(); !l.empty(); l = Line()) {
        if (l.find(part) != std::string::npos) return l;
    }
    return {};
}

}  // namespace kqtest

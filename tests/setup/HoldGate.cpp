/*
 * Makes a fifo and announces it with a hold point through the environment, so programs started
 * afterwards inherit both. Arrival shows as a reader opening the fifo.
 */
#include "HoldGate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <future>

HoldGate::HoldGate(const std::filesystem::path& fifo, const std::string& point) : m_fifo(fifo) {
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("KQ_SETUP_HOLD_AT", point.c_str(), 1);
    setenv("KQ_SETUP_HOLD_GATE", fifo.c_str(), 1);
}

HoldGate::~HoldGate() {
    Release();
    unsetenv("KQ_SETUP_HOLD_AT");
    unsetenv("KQ_SETUP_HOLD_GATE");
    unlink(m_fifo.c_str());
}

bool HoldGate::AwaitArrival(std::chrono::seconds limit) {
    // Opening for writing blocks until a reader exists, so it runs on its own thread to allow a
    // time limit.
    std::future<int> opened =
        std::async(std::launch::async, [this] { return open(m_fifo.c_str(), O_WRONLY | O_CLOEXEC); });
    if (opened.wait_for(limit) != std::future_status::ready) {
        // A reader of our own lets the blocked open return.
        close(open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        close(opened.get());
        return false;
    }
    m_fd = opened.get();
    return m_fd >= 0;
}

void HoldGate::Release() {
    // Closing the write end gives the reader end of file; resetting m_fd lets the destructor call
    // this again.
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
}

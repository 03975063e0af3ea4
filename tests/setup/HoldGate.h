#pragma once
// The test's side of a setup program's hold (KQ_SETUP_HOLD_AT, KQ_SETUP_HOLD_GATE): the pipe a
// held worker waits on. Opening it for writing returns once the worker has arrived, and closing it
// lets the worker go on.

#include <chrono>
#include <filesystem>
#include <string>

class HoldGate {
public:
    // Programs started from now on hold at `point`.
    HoldGate(const std::filesystem::path& fifo, const std::string& point);
    ~HoldGate();  // releases the worker; later programs hold nowhere
    HoldGate(const HoldGate&) = delete;
    HoldGate& operator=(const HoldGate&) = delete;

    // False when the worker does not arrive within the limit.
    bool AwaitArrival(std::chrono::seconds limit = std::chrono::seconds(60));
    void Release();

private:
    std::filesystem::path m_fifo;
    int m_fd = -1;
};

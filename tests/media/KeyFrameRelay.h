#pragma once
// A loopback relay between an RTMP reader and nginx-rtmp that notes when the stream's first video
// key frame has passed on to the reader: the moment the last byte of that message was written to
// the reader's socket, as near to its arrival there as a measurement outside the reader can get.
// Readers connect to url() in place of the server's address; several, one after another. The relay
// may hold every byte back a while each way, as a network between the reader and the server would.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

class KeyFrameRelay {
public:
    using Clock = std::chrono::steady_clock;

    explicit KeyFrameRelay(uint16_t serverPort, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    ~KeyFrameRelay();
    KeyFrameRelay(const KeyFrameRelay&) = delete;
    KeyFrameRelay& operator=(const KeyFrameRelay&) = delete;

    // The server's stream address with the relay's port in place of the server's.
    std::string url(const std::string& serverUrl) const;
    // When the first key frame (not its sequence header) had passed; empty until then.
    std::optional<Clock::time_point> firstKeyFrame() const;
    // The relay's thread, whose CPU is not the reader's.
    std::thread& thread() { return m_thread; }

private:
    void run();
    bool serve(int reader);

    uint16_t m_serverPort;
    Clock::duration m_delay;
    uint16_t m_port = 0;
    int m_listener = -1;
    int m_stop[2] = {-1, -1};
    std::atomic<int64_t> m_keyFrameAt{0};  // steady clock ticks; 0 while none has passed
    std::thread m_thread;
};

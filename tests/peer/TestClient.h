#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "peer/Frame.h"

// A plain blocking loopback client for checking the peers byte by byte. Every receive gives up
// after a generous time-out so a broken peer fails a test instead of hanging it.
class TestClient {
public:
    enum class End { Open, Fin, Reset, Error };
    struct Drained {
        std::string bytes;
        End end;
        int chunks;  // receive calls that returned data
    };

    explicit TestClient(uint16_t port);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool Connected() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    bool Send(std::string_view bytes);
    bool SendFrame(uint32_t id, std::string_view body, uint32_t seq = 0);
    std::optional<std::string> ReadExact(size_t size);
    std::optional<kqpeer::Frame> ReadFrame();
    // Reads until the peer ends the stream (or the time-out).
    Drained ReadToEnd();

private:
    int m_fd = -1;
};

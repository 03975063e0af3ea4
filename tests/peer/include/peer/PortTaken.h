#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kqpeer {

// A listener could not have the loopback port it was asked for.
class PortTaken : public std::runtime_error {
public:
    explicit PortTaken(uint16_t port)
        : std::runtime_error("127.0.0.1:" + std::to_string(port) + " cannot be listened on"), m_port(port) {}
    uint16_t Port() const { return m_port; }

private:
    uint16_t m_port;
};

}  // namespace kqpeer

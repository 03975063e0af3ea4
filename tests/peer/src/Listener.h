#pragma once

#include <cstdint>
#include <functional>
#include <thread>

#include "Signal.h"

namespace kqpeer {

// Listens on 127.0.0.1 at the given port (0: an ephemeral one) and hands each accepted socket to a callback on its
// own thread, until destroyed. Throws PortTaken when the port cannot be had.
class Listener {
public:
    using OnAccept = std::function<void(int fd)>;

    explicit Listener(OnAccept onAccept, uint16_t port = 0);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    uint16_t Port() const { return m_port; }

private:
    void Run();

    OnAccept m_onAccept;
    Signal m_stop;
    uint16_t m_port = 0;
    int m_fd;
    std::thread m_thread;
};

}  // namespace kqpeer

/*
 * Accepts clients on a thread of its own; the destructor ends and joins that thread before it
 * closes the socket.
 */
#include "Listener.h"

#include <unistd.h>

#include "Socket.h"
#include "peer/PortTaken.h"

namespace kqpeer {

Listener::Listener(OnAccept onAccept, uint16_t port)
    : m_onAccept(std::move(onAccept)), m_port(port), m_fd(ListenLoopback(&m_port)) {
    if (m_fd < 0) throw PortTaken(port);
    // Started last, so Run finds the members ready.
    m_thread = std::thread([this] { Run(); });
}

Listener::~Listener() {
    m_stop.Fire();
    m_thread.join();
    close(m_fd);
}

void Listener::Run() {
    for (;;) {
        int client = AcceptClient(m_fd, m_stop);
        if (client < 0) return;
        m_onAccept(client);
    }
}

}  // namespace kqpeer

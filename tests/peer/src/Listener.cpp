#include "Listener.h"

#include <unistd.h>

#include "Socket.h"
#include "peer/PortTaken.h"

namespace kqpeer {

Listener::Listener(OnAccept onAccept, uint16_t port)
    : onAccept_(std::move(onAccept)), port_(port), fd_(ListenLoopback(&port_)) {
  if (fd_ < 0) throw PortTaken(port);
  thread_ = std::thread([this] { Run(); });
}

Listener::~Listener() {
  stop_.Fire();
  thread_.join();
  close(fd_);
}

void Listener::Run() {
  for (;;) {
    int client = AcceptClient(fd_, stop_);
    if (client < 0) return;
    onAccept_(client);
  }
}

}  // namespace kqpeer

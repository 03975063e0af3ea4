#include "Listener.h"

#include <unistd.h>

#include <cstdlib>

#include "Socket.h"

namespace kqpeer {

Listener::Listener(OnAccept onAccept, uint16_t port)
    : onAccept_(std::move(onAccept)), port_(port), fd_(ListenLoopback(&port_)) {
  if (fd_ < 0) std::abort();  // no loopback port: nothing a test could do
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

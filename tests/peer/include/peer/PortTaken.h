#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kqpeer {

// A listener could not have the loopback port it was asked for.
class PortTaken : public std::runtime_error {
 public:
  explicit PortTaken(uint16_t port)
      : std::runtime_error("127.0.0.1:" + std::to_string(port) + " cannot be listened on"), port_(port) {}
  uint16_t Port() const { return port_; }

 private:
  uint16_t port_;
};

}  // namespace kqpeer

#include "peer/FramePeer.h"

#include "Listener.h"

namespace kqpeer {

FramePeer::FramePeer(uint16_t port)
    : listener_(std::make_unique<Listener>([this](int fd) { Accept(fd); }, port)) {
  port_ = listener_->Port();
}

FramePeer::~FramePeer() {
  listener_.reset();
  // Connection threads end before the script they call into; the list itself stays whole, so a
  // handler that is running may still look connections up. Nothing adds to it any more.
  for (auto& c : connections_) c->Stop();
}

uint16_t FramePeer::Port() const { return port_; }

void FramePeer::On(uint32_t id, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_[id] = std::move(handler);
}

void FramePeer::OnAny(Handler handler) {
  std::lock_guard lock(mutex_);
  fallback_ = std::move(handler);
}

void FramePeer::Answer(uint32_t id, std::vector<OutFrame> frames) {
  On(id, [frames = std::move(frames)](PeerConnection& c, const Frame&) {
    for (const OutFrame& f : frames) c.Send(f);
  });
}

void FramePeer::Observe(FrameObserver* observer) {
  std::lock_guard lock(mutex_);
  observer_ = observer;
}

void FramePeer::SetAcceptMode(AcceptMode mode) {
  {
    std::lock_guard lock(mutex_);
    mode_ = mode;
  }
  // Outside the lock: the listener's thread takes it to accept.
  if (mode == AcceptMode::Refuse) {
    listener_.reset();
  } else if (!listener_) {
    listener_ = std::make_unique<Listener>([this](int fd) { Accept(fd); }, port_);
  }
}

void FramePeer::SetAnswering(bool answering) {
  std::vector<std::pair<PeerConnection*, Frame>> held;
  {
    std::lock_guard lock(mutex_);
    answering_ = answering;
    if (answering) held.swap(held_);
  }
  for (auto& [connection, frame] : held) Handle(*connection, frame);
}

bool FramePeer::Push(OutFrame frame, size_t connection) {
  PeerConnection* c = nullptr;
  {
    std::lock_guard lock(mutex_);
    if (connection >= connections_.size()) return false;
    c = connections_[connection].get();
  }
  c->Send(std::move(frame));
  return true;
}

PeerConnection* FramePeer::WaitForConnection(size_t index, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return connections_.size() > index; })) return nullptr;
  return connections_[index].get();
}

std::optional<Frame> FramePeer::WaitFor(uint32_t id, size_t nth, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  std::optional<Frame> found;
  changed_.wait_for(lock, timeout, [&] {
    size_t seen = 0;
    for (const Received& r : received_) {
      if (r.frame.id == id && ++seen == nth) {
        found = r.frame;
        return true;
      }
    }
    return false;
  });
  return found;
}

bool FramePeer::WaitForCount(size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
}

std::vector<FramePeer::Received> FramePeer::Frames() const {
  std::lock_guard lock(mutex_);
  return received_;
}

size_t FramePeer::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

void FramePeer::Accept(int fd) {
  PeerConnection* c = nullptr;
  AcceptMode mode;
  {
    std::lock_guard lock(mutex_);
    mode = mode_;
    auto connMode = mode == AcceptMode::Silent ? PeerConnection::Mode::Silent : PeerConnection::Mode::Serve;
    // Told before the connection's threads start, so its first frame comes after.
    if (observer_ != nullptr) observer_->Opened(connections_.size());
    connections_.push_back(std::make_unique<PeerConnection>(
        fd, connections_.size(), connMode,
        [this](PeerConnection& conn, const Frame& frame) { Dispatch(conn, frame); }, observer_));
    c = connections_.back().get();
  }
  if (mode == AcceptMode::CloseAtOnce) c->Close();
  changed_.notify_all();
}

void FramePeer::Dispatch(PeerConnection& connection, const Frame& frame) {
  FrameObserver* observer = nullptr;
  bool answering = true;
  {
    std::lock_guard lock(mutex_);
    observer = observer_;
    received_.push_back({connection.Index(), frame});
    answering = answering_;
    if (!answering) held_.emplace_back(&connection, frame);
  }
  changed_.notify_all();
  if (observer != nullptr) observer->Received(connection.Index(), frame);
  if (answering) Handle(connection, frame);
}

void FramePeer::Handle(PeerConnection& connection, const Frame& frame) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find(frame.id);
    handler = it != handlers_.end() ? it->second : fallback_;
  }
  if (handler) handler(connection, frame);
}

}  // namespace kqpeer

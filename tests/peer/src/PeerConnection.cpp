#include "peer/PeerConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "Signal.h"
#include "peer/FrameAssembler.h"
#include "Socket.h"

namespace kqpeer {

PeerConnection::PeerConnection(int fd, size_t index, Mode mode, OnFrame onFrame, FrameObserver* observer)
    : fd_(fd),
      index_(index),
      onFrame_(std::move(onFrame)),
      observer_(observer),
      stop_(std::make_unique<Signal>()),
      readerWake_(std::make_unique<Signal>()) {
  if (mode == Mode::Silent) return;
  reader_ = std::thread([this] { ReadLoop(); });
  writer_ = std::thread([this] { WriteLoop(); });
}

PeerConnection::~PeerConnection() {
  Stop();
  if (fd_ >= 0) close(fd_);
}

void PeerConnection::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  stop_->Fire();
  readerWake_->Fire();
  if (writer_.joinable()) writer_.join();
  if (reader_.joinable()) reader_.join();
}

void PeerConnection::Send(OutFrame frame) {
  if (observer_ != nullptr && !frame.withhold) observer_->Sent(index_, frame);
  auto due = std::chrono::steady_clock::now() + frame.delay;
  Enqueue({std::move(frame), due, Queued::Action::Send});
}

void PeerConnection::Close() { Enqueue({{}, std::chrono::steady_clock::now(), Queued::Action::Close}); }

void PeerConnection::Reset() { Enqueue({{}, std::chrono::steady_clock::now(), Queued::Action::Reset}); }

void PeerConnection::Enqueue(Queued q) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(q));
  }
  changed_.notify_all();
}

bool PeerConnection::WaitClientGone(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [this] { return clientGone_; });
}

size_t PeerConnection::UnfinishedBytes() const {
  std::lock_guard lock(mutex_);
  return unfinished_;
}

bool PeerConnection::SawOversized() const {
  std::lock_guard lock(mutex_);
  return oversized_;
}

void PeerConnection::MarkClientGone(size_t unfinished, bool oversized) {
  {
    std::lock_guard lock(mutex_);
    clientGone_ = true;
    unfinished_ = unfinished;
    oversized_ = oversized;
  }
  changed_.notify_all();
  if (observer_ != nullptr) observer_->Gone(index_);
}

void PeerConnection::ReadLoop() {
  FrameAssembler assembler;
  std::vector<Frame> frames;
  char buffer[16384];
  for (;;) {
    long n = RecvSome(fd_, buffer, sizeof buffer, *readerWake_);
    if (stop_->Fired()) return;
    if (n > 0) {
      frames.clear();
      if (assembler.Feed({buffer, static_cast<size_t>(n)}, frames) == FrameAssembler::Result::Ok) {
        for (const Frame& f : frames) onFrame_(*this, f);
        continue;
      }
      shutdown(fd_, SHUT_RDWR);
      MarkClientGone(assembler.Pending(), true);
      return;
    }
    if (resetWanted_) {
      // Only this thread may close the socket: the writer no longer touches it.
      linger hard{1, 0};
      setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      close(fd_);
      fd_ = -1;
    }
    MarkClientGone(assembler.Pending(), false);
    return;
  }
}

void PeerConnection::WriteLoop() {
  for (;;) {
    Queued q;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      q = std::move(queue_.front());
      queue_.pop_front();
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(q.due - std::chrono::steady_clock::now());
    if (wait.count() > 0 && !stop_->SleepFor(wait)) return;
    bool open = true;
    switch (q.action) {
      case Queued::Action::Send: open = WriteFrame(q.frame); break;
      case Queued::Action::Close: CloseOutput(false); open = false; break;
      case Queued::Action::Reset: CloseOutput(true); open = false; break;
    }
    if (!open) return;
  }
}

bool PeerConnection::WriteFrame(const OutFrame& frame) {
  if (frame.withhold) return true;
  const std::string bytes = frame.Encode(nextSeq_++);
  const size_t end = std::min(bytes.size(), frame.closeAfter);
  size_t from = 0;
  for (size_t cut : frame.cuts) {
    cut = std::min(cut, end);
    if (cut <= from) continue;
    if (!SendAll(fd_, std::string_view(bytes).substr(from, cut - from), *stop_)) return false;
    from = cut;
    if (!stop_->SleepFor(frame.gap)) return false;
  }
  if (from < end && !SendAll(fd_, std::string_view(bytes).substr(from, end - from), *stop_)) return false;
  if (frame.closeAfter == kNoClose) return true;
  CloseOutput(frame.reset);
  return false;
}

void PeerConnection::CloseOutput(bool reset) {
  if (reset) {
    resetWanted_ = true;
    readerWake_->Fire();
  } else {
    // FIN only: the reader goes on draining, so unread client bytes cannot turn the close into RST.
    shutdown(fd_, SHUT_WR);
  }
}

}  // namespace kqpeer

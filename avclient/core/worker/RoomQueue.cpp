#include "core/worker/RoomQueue.h"

#include <algorithm>
#include <iterator>

void RoomQueue::PostCommand(uint32_t code, const std::string& body) {
    Append(QueuedMessage{1, 0, code, body, {}});
}

void RoomQueue::PostServerMessage(uint32_t id, std::string body) {
    Append(QueuedMessage{1, 1, id, std::move(body), {}});
}

void RoomQueue::PostUpdate(StateUpdate update) {
    Append(QueuedMessage{1, 0, 0, {}, std::move(update)});
}

void RoomQueue::Append(QueuedMessage item) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        shared_.push_back(std::move(item));
        wake = !queued_;  // while the last signal is not taken yet, the worker is not asleep
        queued_ = true;
    }
    if (wake) {
        signalled_.notify_one();
    }
}

void RoomQueue::SignalDisconnect() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        disconnected_ = true;
    }
    signalled_.notify_one();
}

void RoomQueue::ForgetDisconnect() {
    std::lock_guard<std::mutex> guard(lock_);
    disconnected_ = false;
}

void RoomQueue::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopped_ = true;
    }
    signalled_.notify_all();
}

bool RoomQueue::Stopped() const {
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_;
}

RoomQueue::Wake RoomQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock_);
    signalled_.wait_for(guard, timeout, [this] { return stopped_ || disconnected_ || queued_; });
    if (stopped_) {
        return Wake::Stop;
    }
    if (disconnected_) {
        disconnected_ = false;
        return Wake::Disconnect;
    }
    queued_ = false;
    return Wake::Queued;
}

void RoomQueue::TakeAll(std::vector<QueuedMessage>* batch) {
    std::lock_guard<std::mutex> guard(lock_);
    if (batch->empty()) {
        batch->swap(shared_);
        return;
    }
    std::move(shared_.begin(), shared_.end(), std::back_inserter(*batch));
    shared_.clear();
}

void RoomQueue::PurgeServerMessages() {
    std::lock_guard<std::mutex> guard(lock_);
    std::erase_if(shared_, [](const QueuedMessage& item) { return item.fromSocket != 0; });
}

bool RoomQueue::Pause(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> guard(lock_);
    return !signalled_.wait_for(guard, duration, [this] { return stopped_; });
}

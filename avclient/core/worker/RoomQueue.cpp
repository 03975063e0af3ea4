/*
 * Hands work from several threads to a consumer through one vector and three flags, all guarded by
 * m_lock. Posting appends an item and raises m_queued; the consumer calls Wait and, on
 * Wake::Queued, collects the items with TakeAll. The flags outlast the notification, so a signal
 * sent while nobody waits is still seen by the next Wait. m_stopped is never lowered again.
 */
#include "core/worker/RoomQueue.h"

#include <algorithm>
#include <iterator>

void RoomQueue::PostCommand(uint32_t code, const std::string& body) { Append(QueuedMessage{1, 0, code, body, {}}); }

void RoomQueue::PostServerMessage(uint32_t id, std::string body) {
    Append(QueuedMessage{1, 1, id, std::move(body), {}});
}

void RoomQueue::PostUpdate(StateUpdate update) { Append(QueuedMessage{1, 0, 0, {}, std::move(update)}); }

void RoomQueue::Append(QueuedMessage item) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shared.push_back(std::move(item));
        wake = !m_queued;  // while the last signal is not taken yet, the worker is not asleep
        m_queued = true;
    }
    if (wake) {
        m_signalled.notify_one();
    }
}

void RoomQueue::SignalDisconnect() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_disconnected = true;
    }
    m_signalled.notify_one();
}

void RoomQueue::ForgetDisconnect() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_disconnected = false;
}

void RoomQueue::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopped = true;
    }
    m_signalled.notify_all();
}

bool RoomQueue::Stopped() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stopped;
}

RoomQueue::Wake RoomQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(m_lock);
    m_signalled.wait_for(guard, timeout, [this] { return m_stopped || m_disconnected || m_queued; });
    if (m_stopped) {
        return Wake::Stop;
    }
    if (m_disconnected) {
        // m_queued stays up here, so items that arrived meanwhile make the next Wait return at
        // once.
        m_disconnected = false;
        return Wake::Disconnect;
    }
    // Reached on a time-out as well, so the caller may find nothing to take. An item posted
    // between this line and TakeAll raises the flag again, which costs a spare wake-up but loses
    // nothing.
    m_queued = false;
    return Wake::Queued;
}

RoomQueue::Wake RoomQueue::WaitForDisconnect() {
    std::unique_lock<std::mutex> guard(m_lock);
    m_signalled.wait(guard, [this] { return m_stopped || m_disconnected; });
    if (m_stopped) {
        return Wake::Stop;
    }
    m_disconnected = false;
    return Wake::Disconnect;
}

void RoomQueue::TakeAll(std::vector<QueuedMessage>* batch) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (batch->empty()) {
        batch->swap(m_shared);
        return;
    }
    std::move(m_shared.begin(), m_shared.end(), std::back_inserter(*batch));
    m_shared.clear();
}

void RoomQueue::PutBack(std::vector<QueuedMessage> items) {
    if (items.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_shared.insert(m_shared.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        // The Wait that led to these items has already lowered the flag; without raising it they
        // would lie here until the next post or time-out.
        m_queued = true;
    }
    m_signalled.notify_one();
}

std::vector<QueuedMessage> RoomQueue::TakeCommands(std::initializer_list<uint32_t> codes) {
    auto kept = [codes](const QueuedMessage& item) {
        return item.fromSocket != 0 || item.update || std::find(codes.begin(), codes.end(), item.id) == codes.end();
    };
    std::lock_guard<std::mutex> guard(m_lock);
    // Matches move to the tail, and both groups keep their order. With codes {5}, a queue of
    // command 5, server message 5 and command 3 keeps the last two and returns the first.
    const auto taken = std::stable_partition(m_shared.begin(), m_shared.end(), kept);
    std::vector<QueuedMessage> commands(std::make_move_iterator(taken), std::make_move_iterator(m_shared.end()));
    m_shared.erase(taken, m_shared.end());
    return commands;
}

void RoomQueue::PurgeServerMessages() {
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_shared, [](const QueuedMessage& item) { return item.fromSocket != 0; });
}

bool RoomQueue::Pause(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> guard(m_lock);
    // wait_for returns the value of m_stopped, hence the negation; posts and lost connections do
    // not shorten the pause, and their flags wait for the next Wait.
    return !m_signalled.wait_for(guard, duration, [this] { return m_stopped; });
}

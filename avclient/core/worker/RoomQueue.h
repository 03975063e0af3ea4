#pragma once
// Everything that reaches the worker thread goes through this queue: panel commands (from any
// thread), unsolicited server messages (from the window thread) and what other threads learn
// for the room's state, which the worker owns. It also carries the two wake-ups of the worker:
// something was queued, or the room connection was lost.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

struct ClientState;

// A change to the room's state that another thread learned (a download, a repeated start-up
// block); the worker applies it in its turn.
using StateUpdate = std::function<void(ClientState&)>;

struct QueuedMessage {
    int32_t valid = 1;       // 0: skip this server message (it came from a server left behind)
    int32_t fromSocket = 0;  // 1 server message, 0 panel command or state update
    uint32_t id = 0;         // message id or command code
    std::string body;
    StateUpdate update;  // set: a state update, not a command
};

class RoomQueue {
public:
    enum class Wake {
        Queued,      // something was queued, or the wait timed out
        Disconnect,  // the room connection was lost
        Stop,        // the worker is to end
    };

    void PostCommand(uint32_t code, const std::string& body);
    void PostServerMessage(uint32_t id, std::string body);
    void PostUpdate(StateUpdate update);
    void SignalDisconnect();
    // Drops a lost-connection wake-up that is still pending: the connection it came from is gone.
    void ForgetDisconnect();
    // Ends every wait from now on with Wake::Stop: the room window is closing.
    void Stop();
    bool Stopped() const;

    // Waits at most `timeout` for a wake-up; each signal wakes one wait (auto-reset). A lost
    // connection wins over queued items, so the reconnect is not held up by a busy queue.
    Wake Wait(std::chrono::milliseconds timeout);
    // Waits for a lost connection's wake-up whatever is queued meanwhile: Wake::Disconnect, or
    // Wake::Stop once the worker is to end.
    Wake WaitForDisconnect();

    // Moves every waiting item, oldest first, to the end of `batch`. An empty batch trades its
    // storage for the queue's, so a busy queue allocates nothing per item but the item's body.
    void TakeAll(std::vector<QueuedMessage>* batch);
    // Puts items taken earlier back in front of the waiting ones, in their order, and wakes the
    // next wait for them.
    void PutBack(std::vector<QueuedMessage> items);
    // Takes the waiting panel commands with one of these codes out of the queue, oldest first.
    std::vector<QueuedMessage> TakeCommands(std::initializer_list<uint32_t> codes);

    // Erases the waiting server messages; panel commands stay.
    void PurgeServerMessages();

    // An interruptible pause: true when it ran out, false when Stop() ended it.
    bool Pause(std::chrono::milliseconds duration);

private:
    void Append(QueuedMessage item);

    mutable std::mutex m_lock;
    std::condition_variable m_signalled;
    std::vector<QueuedMessage> m_shared;
    bool m_queued = false;
    bool m_disconnected = false;
    bool m_stopped = false;
};

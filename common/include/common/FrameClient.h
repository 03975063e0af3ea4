#pragma once
// The TCP client of the message frame under both connection classes: connects with a bounded
// wait, runs one receive thread per connection that blocks on its socket and an eventfd (so it
// costs nothing while idle and wakes at once on data, on a close and on a break), keeps the one
// reply slot of the send-and-wait, and closes each socket exactly once. The classes over it keep
// their own codes and decide what a failed send does to the connection.

#include "common/FrameAssembler.h"
#include "common/SocketIo.h"

#include "platform/Win32Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// What a FrameClient reports, on its receive thread.
class FrameClientSink {
public:
    // Every complete frame that is not the awaited reply. The client does not use `body` after
    // the call, so the sink may take its bytes.
    virtual void OnFrame(uint32_t id, std::string& body) = 0;
    // Once, when the connection ended on an error (never after Close).
    virtual void OnEnd(int error) = 0;
    // After the frames of one read from the socket: a sink that hands frames to another thread
    // can wake it once for all of them.
    virtual void OnBurstEnd() {}

protected:
    ~FrameClientSink() = default;
};

// The codes a class gives the failures of its connection.
struct FrameClientCodes {
    ConnectCodes connect;
    int select;          // the wait failed, or Break() ended the connection
    int closedInHeader;  // the peer closed between frames or inside a header
    int bodyTooLong;     // a header announced a body above the bound
    int closedInBody;    // the peer closed inside a body
};

class FrameClient {
public:
    static constexpr uint32_t kConnectTimeoutMs = 20000;
    static constexpr uint32_t kDefaultSendTimeoutMs = 20000;

    enum class Sent {
        Whole,
        NotConnected,
        Nothing,  // nothing went out: the stream is as it was
        Part,     // part of the frame went out: the stream is garbled from here on
    };
    enum class Waited {
        Replied,
        NotConnected,
        NotSent,   // as Sent::Nothing
        SentPart,  // as Sent::Part
        TimedOut,
        Lost,  // the connection ended during the wait; *error holds its code (0 after Close)
    };

    FrameClient(const FrameClientCodes& codes, FrameClientSink& sink, uint32_t maxBody = kMaxFrameBody);
    ~FrameClient();
    FrameClient(const FrameClient&) = delete;
    FrameClient& operator=(const FrameClient&) = delete;

    // Ends an earlier connection quietly, then connects; 0, or the failure's code.
    int Connect(const std::string& address, int port);

    // Stops the receive thread without a report and waits for it (not at all when called on the
    // receive thread itself); the thread closes its socket as it leaves. A report that waits on
    // another thread ends at once on ClosingEvent(); one whose callback hangs is waited for 10 s,
    // then logged and left to run.
    void Close();

    // A manual-reset event, signalled from the start of a Close until the next Connect. A sink
    // whose report waits on another thread gives up on it: that thread may be the one closing.
    HANDLE ClosingEvent() const { return m_closing; }
    // The same state as a flag, for a check on every report (no handle lookup, no lock).
    bool Closing() const { return m_closingNow.load(std::memory_order_acquire); }

    // Ends the connection as if it had failed: reported with the `select` code. Nothing more is
    // sent on it from the call on.
    void Break();

    // Ends a send-and-wait under way, and every later one, at once (as Waited::Lost with code 0):
    // the owner is going and waits for nothing more. Any thread.
    void Abandon();

    bool Connected() const { return m_socket >= 0; }
    // From Break() until the next Connect: the connection is over for this side, though its
    // thread may not have ended and reported it yet.
    bool Broken() const { return m_broken; }

    // Sends one frame numbered from `sequence` without waiting for an answer.
    Sent Send(uint32_t id, const std::string& body, std::atomic<uint32_t>& sequence);

    // Sends one frame numbered from `sequence` and waits at most `timeoutMs` for the frame whose
    // id is `awaitedId`; its body goes to *reply (when given). One call at a time.
    Waited SendAndWait(uint32_t id, const std::string& body, std::atomic<uint32_t>& sequence, uint32_t awaitedId,
                       uint32_t timeoutMs, std::string* reply, int* error);

    // The bound of a send: how long the socket may take to accept the whole frame.
    void SetSendTimeout(uint32_t milliseconds) { m_sendTimeoutMs = milliseconds; }
    // The bound of a connect: how long the peer may take to accept the connection.
    void SetConnectTimeout(uint32_t milliseconds) { m_connectTimeoutMs = milliseconds; }

private:
    Sent SendFrame(const std::string& frame);
    void ReceiveThread(int socket);
    int ReceiveLoop(int socket);
    void Deliver(uint32_t id, const unsigned char* bytes, size_t size);
    void End(int socket, int error);
    void Wake();

    const FrameClientCodes m_codes;
    FrameClientSink& m_sink;
    FrameAssembler m_frames;  // the receive thread's, between connect and end
    int m_wakeFd = -1;        // eventfd: ends the receive thread's wait at once
    HANDLE m_closing;
    std::atomic<bool> m_closingNow{false};  // set and cleared with m_closing
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_broken{false};
    std::atomic<int> m_socket{-1};
    std::atomic<uint32_t> m_sendTimeoutMs{kDefaultSendTimeoutMs};
    std::atomic<uint32_t> m_connectTimeoutMs{kConnectTimeoutMs};
    std::thread m_thread;
    std::atomic<std::thread::id> m_receiver{};  // the receive thread, which must not wait for itself

    std::mutex m_sendLock;  // one frame at a time, and no close while one goes out

    // The reply slot and the thread's state, written under m_lock. The awaited id is also read
    // without it, so that a frame nobody waits for passes without taking the lock.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::atomic<uint32_t> m_awaitedId{0};
    bool m_replied = false;
    bool m_abandoned = false;
    std::string m_reply;
    bool m_ended = true;     // the connection is over: a wait ends
    int m_endError = 0;      // and this is why (0 after Close)
    bool m_finished = true;  // the receive thread has made its last call
};

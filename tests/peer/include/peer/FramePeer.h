#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "peer/Frame.h"
#include "peer/FrameObserver.h"
#include "peer/OutFrame.h"
#include "peer/PeerConnection.h"
#include "peer/PeerWait.h"

namespace kqpeer {

class Listener;

// A scripted frame server on 127.0.0.1 at an ephemeral port (or a given one). It records every frame its clients
// send, answers each from a script keyed by message id, and sends frames and faults on cue.
// Handlers run on the connection's reader thread; they reply through the connection they get.
class FramePeer {
public:
    using Handler = std::function<void(PeerConnection&, const Frame& request)>;
    enum class AcceptMode {
        Serve,        // read, record, answer
        CloseAtOnce,  // FIN right after accepting
        Silent,       // accept, then never read nor write
        Refuse,       // stop listening: connects are refused until another mode opens the port again
    };
    struct Received {
        size_t connection;
        Frame frame;
    };

    // On `port` (0: an ephemeral one); throws PortTaken when it cannot be had.
    explicit FramePeer(uint16_t port = 0);
    ~FramePeer();
    FramePeer(const FramePeer&) = delete;
    FramePeer& operator=(const FramePeer&) = delete;

    uint16_t Port() const;

    // Script. A handler replaces any earlier script of its id; the default handler takes the ids
    // that have none (without one, such requests are recorded and not answered).
    void On(uint32_t id, Handler handler);
    void OnAny(Handler handler);
    // Every request of the id is answered with these frames, in order.
    void Answer(uint32_t id, std::vector<OutFrame> frames);
    void SetAcceptMode(AcceptMode mode);  // for connections accepted from now on; test thread only
    // While off, the peer is a stalled service: requests are recorded and held unanswered, and
    // every connection stays open. Turning it on answers what was held, in order, as a service that
    // recovers reads what waited for it. Test thread only.
    void SetAnswering(bool answering);
    // Before the first client connects; the observer outlives the peer's connections.
    void Observe(FrameObserver* observer);

    // On cue, to the connection with that index (accept order, from 0); false when there is none.
    bool Push(OutFrame frame, size_t connection = 0);

    // Waits until the connection with that index was accepted; nullptr on time-out.
    PeerConnection* WaitForConnection(size_t index = 0, std::chrono::milliseconds timeout = kPeerWait);
    // Waits for the nth (from 1) frame with that id from any connection.
    std::optional<Frame> WaitFor(uint32_t id, size_t nth = 1, std::chrono::milliseconds timeout = kPeerWait);
    // Waits until that many frames in all were received.
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout = kPeerWait);

    std::vector<Received> Frames() const;
    size_t ConnectionCount() const;

private:
    void Accept(int fd);
    void Dispatch(PeerConnection& connection, const Frame& frame);
    void Handle(PeerConnection& connection, const Frame& frame);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Received> m_received;
    std::vector<std::unique_ptr<PeerConnection>> m_connections;
    std::map<uint32_t, Handler> m_handlers;
    Handler m_fallback;
    FrameObserver* m_observer = nullptr;
    AcceptMode m_mode = AcceptMode::Serve;
    bool m_answering = true;
    std::vector<std::pair<PeerConnection*, Frame>> m_held;  // while not answering
    uint16_t m_port = 0;
    std::unique_ptr<Listener> m_listener;  // last: it calls Accept until destroyed
};

}  // namespace kqpeer

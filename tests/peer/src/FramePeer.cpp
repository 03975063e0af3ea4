/*
 * Serves a framed protocol to clients and keeps a log of what they sent. The listener's thread
 * wraps each socket in a PeerConnection, and the frames its reader thread takes in go to Dispatch,
 * which logs them and lets Handle pick the handler by id, or the fallback. m_mutex guards the
 * handlers, the log and the connection list, and waiters sleep on m_changed. A connection stays in
 * the list until the peer is destroyed, so its pointer stays good after the lock is released.
 */
#include "peer/FramePeer.h"

#include "Listener.h"

namespace kqpeer {

FramePeer::FramePeer(uint16_t port) : m_listener(std::make_unique<Listener>([this](int fd) { Accept(fd); }, port)) {
    // Kept apart from the listener, which Refuse destroys: if port 0 was asked for, a later
    // listener must come back on the port clients already know.
    m_port = m_listener->Port();
}

FramePeer::~FramePeer() {
    m_listener.reset();
    // Connection threads end before the script they call into; the list itself stays whole, so a
    // handler that is running may still look connections up. Nothing adds to it any more.
    for (auto& c : m_connections) c->Stop();
}

uint16_t FramePeer::Port() const { return m_port; }

void FramePeer::On(uint32_t id, Handler handler) {
    std::lock_guard lock(m_mutex);
    m_handlers[id] = std::move(handler);
}

void FramePeer::OnAny(Handler handler) {
    std::lock_guard lock(m_mutex);
    m_fallback = std::move(handler);
}

void FramePeer::Answer(uint32_t id, std::vector<OutFrame> frames) {
    On(id, [frames = std::move(frames)](PeerConnection& c, const Frame&) {
        for (const OutFrame& f : frames) c.Send(f);
    });
}

void FramePeer::Observe(FrameObserver* observer) {
    std::lock_guard lock(m_mutex);
    m_observer = observer;
}

void FramePeer::SetAcceptMode(AcceptMode mode) {
    {
        std::lock_guard lock(m_mutex);
        m_mode = mode;
    }
    // Outside the lock: the listener's thread takes it to accept.
    if (mode == AcceptMode::Refuse) {
        m_listener.reset();
    } else if (!m_listener) {
        m_listener = std::make_unique<Listener>([this](int fd) { Accept(fd); }, m_port);
    }
}

void FramePeer::SetAnswering(bool answering) {
    std::vector<std::pair<PeerConnection*, Frame>> held;
    {
        std::lock_guard lock(m_mutex);
        m_answering = answering;
        // Taken out under the lock but handled after it, in order of arrival, because Handle locks
        // m_mutex itself.
        if (answering) held.swap(m_held);
    }
    for (auto& [connection, frame] : held) Handle(*connection, frame);
}

bool FramePeer::Push(OutFrame frame, size_t connection) {
    PeerConnection* c = nullptr;
    {
        std::lock_guard lock(m_mutex);
        if (connection >= m_connections.size()) return false;
        c = m_connections[connection].get();
    }
    c->Send(std::move(frame));
    return true;
}

PeerConnection* FramePeer::WaitForConnection(size_t index, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [&] { return m_connections.size() > index; })) return nullptr;
    return m_connections[index].get();
}

std::optional<Frame> FramePeer::WaitFor(uint32_t id, size_t nth, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::optional<Frame> found;
    m_changed.wait_for(lock, timeout, [&] {
        size_t seen = 0;
        for (const Received& r : m_received) {
            // nth counts from 1, so 2 gives the second frame with this id and 0 matches none. The
            // scan starts at the beginning of the log, so frames that came before the call count
            // too.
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
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

std::vector<FramePeer::Received> FramePeer::Frames() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

size_t FramePeer::ConnectionCount() const {
    std::lock_guard lock(m_mutex);
    return m_connections.size();
}

void FramePeer::Accept(int fd) {
    PeerConnection* c = nullptr;
    AcceptMode mode;
    {
        std::lock_guard lock(m_mutex);
        mode = m_mode;
        auto connMode = mode == AcceptMode::Silent ? PeerConnection::Mode::Silent : PeerConnection::Mode::Serve;
        // Told before the connection's threads start, so its first frame comes after.
        if (m_observer != nullptr) m_observer->Opened(m_connections.size());
        // Built under the lock, so a first frame waits in Dispatch until the connection is in the
        // list. The index is the size before the insertion: 0 for the first.
        m_connections.push_back(std::make_unique<PeerConnection>(
            fd, m_connections.size(), connMode,
            [this](PeerConnection& conn, const Frame& frame) { Dispatch(conn, frame); }, m_observer));
        c = m_connections.back().get();
    }
    if (mode == AcceptMode::CloseAtOnce) c->Close();
    m_changed.notify_all();
}

void FramePeer::Dispatch(PeerConnection& connection, const Frame& frame) {
    FrameObserver* observer = nullptr;
    bool answering = true;
    {
        std::lock_guard lock(m_mutex);
        observer = m_observer;
        // Logged before the handler runs, so WaitFor can return while the answer is still to come.
        m_received.push_back({connection.Index(), frame});
        answering = m_answering;
        // Decided under the lock in which SetAnswering swaps the list, so a frame is either held
        // in time for that swap or handled directly.
        if (!answering) m_held.emplace_back(&connection, frame);
    }
    m_changed.notify_all();
    if (observer != nullptr) observer->Received(connection.Index(), frame);
    if (answering) Handle(connection, frame);
}

void FramePeer::Handle(PeerConnection& connection, const Frame& frame) {
    Handler handler;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_handlers.find(frame.id);
        // A copy, so the handler runs unlocked and may itself call On or Push.
        handler = it != m_handlers.end() ? it->second : m_fallback;
    }
    if (handler) handler(connection, frame);
}

}  // namespace kqpeer

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "peer/Frame.h"
#include "peer/FrameObserver.h"
#include "peer/OutFrame.h"

namespace kqpeer {

class Signal;

// One accepted client of the frame peer. A reader thread assembles the client's frames and hands
// each to the peer; a writer thread sends queued frames in order, with their faults. Everything
// queued runs in queue order, so a close queued after a push happens after that push is out.
class PeerConnection {
public:
    using OnFrame = std::function<void(PeerConnection&, const Frame&)>;
    enum class Mode { Serve, Silent };  // Silent: never reads, never writes

    PeerConnection(int fd, size_t index, Mode mode, OnFrame onFrame, FrameObserver* observer = nullptr);
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    size_t Index() const { return m_index; }

    void Send(OutFrame frame);
    void Close();  // FIN once everything queued is out
    void Reset();  // RST once everything queued is out
    // Ends both threads now, dropping what is queued; the object stays valid. For the owner, never
    // from a handler.
    void Stop();
    // Waits until the client ended its side (end of stream or error), or the peer reset the
    // connection. False on time-out.
    bool WaitClientGone(std::chrono::milliseconds timeout);
    // Bytes of an unfinished frame held when the client ended its side.
    size_t UnfinishedBytes() const;
    // True when the client announced a body above kMaxIncomingBody (the peer then closed).
    bool SawOversized() const;

private:
    struct Queued {
        OutFrame frame;
        std::chrono::steady_clock::time_point due;
        enum class Action { Send, Close, Reset } action;
    };

    void Enqueue(Queued q);
    void ReadLoop();
    void WriteLoop();
    bool WriteFrame(const OutFrame& frame);  // false once the connection is closed
    void CloseOutput(bool reset);
    void MarkClientGone(size_t unfinished, bool oversized);

    int m_fd;
    const size_t m_index;
    OnFrame m_onFrame;
    FrameObserver* m_observer;
    std::unique_ptr<Signal> m_stop;        // the owner ends the connection
    std::unique_ptr<Signal> m_readerWake;  // fired with m_stop, or by the writer for an abortive close
    std::atomic<bool> m_resetWanted{false};
    uint32_t m_nextSeq = 0;  // writer thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Queued> m_queue;
    bool m_stopping = false;
    bool m_clientGone = false;
    size_t m_unfinished = 0;
    bool m_oversized = false;

    std::thread m_reader;
    std::thread m_writer;
};

}  // namespace kqpeer

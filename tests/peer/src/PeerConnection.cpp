/*
 * Runs one client socket with two threads. The reader cuts incoming bytes into frames and calls
 * m_onFrame for each; the writer takes queued sends, closes and resets one at a time, so a close
 * takes effect after the frames queued before it. m_mutex guards the queue and the state that
 * waiters ask for, with m_changed to wake both. m_stop ends either thread for good, while
 * m_readerWake gets the reader out of its receive, for a stop or a reset.
 */
#include "peer/PeerConnection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "Signal.h"
#include "peer/FrameAssembler.h"
#include "Socket.h"

namespace kqpeer {

PeerConnection::PeerConnection(int fd, size_t index, Mode mode, OnFrame onFrame, FrameObserver* observer)
    : m_fd(fd),
      m_index(index),
      m_onFrame(std::move(onFrame)),
      m_observer(observer),
      m_stop(std::make_unique<Signal>()),
      m_readerWake(std::make_unique<Signal>()) {
    // No threads: nothing is read, and whatever is queued stays unsent.
    if (mode == Mode::Silent) return;
    m_reader = std::thread([this] { ReadLoop(); });
    m_writer = std::thread([this] { WriteLoop(); });
}

PeerConnection::~PeerConnection() {
    Stop();
    if (m_fd >= 0) close(m_fd);
}

void PeerConnection::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // m_stop goes first: a reader woken by the second signal must already see it fired, or it
    // would report the client as gone.
    m_stop->Fire();
    m_readerWake->Fire();
    if (m_writer.joinable()) m_writer.join();
    if (m_reader.joinable()) m_reader.join();
}

void PeerConnection::Send(OutFrame frame) {
    if (m_observer != nullptr && !frame.withhold) m_observer->Sent(m_index, frame);
    // The delay runs from here, but the queue keeps its order: a frame delayed by 500 ms also
    // holds back an undelayed one sent right after it.
    auto due = std::chrono::steady_clock::now() + frame.delay;
    Enqueue({std::move(frame), due, Queued::Action::Send});
}

void PeerConnection::Close() { Enqueue({{}, std::chrono::steady_clock::now(), Queued::Action::Close}); }

void PeerConnection::Reset() { Enqueue({{}, std::chrono::steady_clock::now(), Queued::Action::Reset}); }

void PeerConnection::Enqueue(Queued q) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(q));
    }
    m_changed.notify_all();
}

bool PeerConnection::WaitClientGone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_clientGone; });
}

size_t PeerConnection::UnfinishedBytes() const {
    std::lock_guard lock(m_mutex);
    return m_unfinished;
}

bool PeerConnection::SawOversized() const {
    std::lock_guard lock(m_mutex);
    return m_oversized;
}

void PeerConnection::MarkClientGone(size_t unfinished, bool oversized) {
    {
        std::lock_guard lock(m_mutex);
        m_clientGone = true;
        m_unfinished = unfinished;
        m_oversized = oversized;
    }
    m_changed.notify_all();
    if (m_observer != nullptr) m_observer->Gone(m_index);
}

void PeerConnection::ReadLoop() {
    FrameAssembler assembler;
    std::vector<Frame> frames;
    char buffer[16384];
    for (;;) {
        long n = RecvSome(m_fd, buffer, sizeof buffer, *m_readerWake);
        if (m_stop->Fired()) return;
        if (n > 0) {
            frames.clear();
            if (assembler.Feed({buffer, static_cast<size_t>(n)}, frames) == FrameAssembler::Result::Ok) {
                for (const Frame& f : frames) m_onFrame(*this, f);
                continue;
            }
            // With the length refused, the start of the next frame cannot be found, so both
            // directions end; whole frames ahead of the oversized one in this feed are not passed
            // on.
            shutdown(m_fd, SHUT_RDWR);
            MarkClientGone(assembler.Pending(), true);
            return;
        }
        if (m_resetWanted) {
            // Only this thread may close the socket: the writer no longer touches it.
            linger hard{1, 0};
            // Lingering switched on with a time of 0 makes close send RST instead of FIN.
            setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            close(m_fd);
            // Keeps the destructor from closing the number again, which may by then belong to
            // another socket.
            m_fd = -1;
        }
        MarkClientGone(assembler.Pending(), false);
        return;
    }
}

void PeerConnection::WriteLoop() {
    for (;;) {
        Queued q;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) return;
            q = std::move(m_queue.front());
            m_queue.pop_front();
        }
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(q.due - std::chrono::steady_clock::now());
        if (wait.count() > 0 && !m_stop->SleepFor(wait)) return;
        bool open = true;
        switch (q.action) {
        case Queued::Action::Send: open = WriteFrame(q.frame); break;
        case Queued::Action::Close:
            CloseOutput(false);
            open = false;
            break;
        case Queued::Action::Reset:
            CloseOutput(true);
            open = false;
            break;
        }
        if (!open) return;
    }
}

bool PeerConnection::WriteFrame(const OutFrame& frame) {
    // Returns before m_nextSeq is taken, so a withheld frame leaves no gap in the numbers.
    if (frame.withhold) return true;
    const std::string bytes = frame.Encode(m_nextSeq++);
    const size_t end = std::min(bytes.size(), frame.closeAfter);
    size_t from = 0;
    for (size_t cut : frame.cuts) {
        // Cuts past the end are pulled back to it, and repeated or backward ones are skipped. With
        // cuts 1, 5, 9, 12 and closeAfter 6, a 20-byte frame goes out as 1, 4 and 1 bytes.
        cut = std::min(cut, end);
        if (cut <= from) continue;
        if (!SendAll(m_fd, std::string_view(bytes).substr(from, cut - from), *m_stop)) return false;
        from = cut;
        if (!m_stop->SleepFor(frame.gap)) return false;
    }
    if (from < end && !SendAll(m_fd, std::string_view(bytes).substr(from, end - from), *m_stop)) return false;
    if (frame.closeAfter == kNoClose) return true;
    CloseOutput(frame.reset);
    return false;
}

void PeerConnection::CloseOutput(bool reset) {
    if (reset) {
        // Set before the wake, so the reader finds it when it looks.
        m_resetWanted = true;
        m_readerWake->Fire();
    } else {
        // FIN only: the reader goes on draining, so unread client bytes cannot turn the close into RST.
        shutdown(m_fd, SHUT_WR);
    }
}

}  // namespace kqpeer

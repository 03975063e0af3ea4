#pragma once
// Cuts a byte stream into frames. A receiver reads whatever the socket has into the free end of one
// buffer (room for the header and the largest body the bound allows) and commits the count; every
// frame that is complete is handed over in place, so a burst of small frames costs one receive.

#include "common/MessageFrame.h"

#include <cstring>
#include <memory>

class FrameAssembler {
public:
    // The body bound is the room connection's unless the receiver names its own.
    explicit FrameAssembler(uint32_t maxBody = kMaxFrameBody);

    uint32_t MaxBody() const { return m_maxBody; }

    // Where the next received bytes go, and how many fit (0 once the stream has failed).
    unsigned char* WritePointer() { return m_buffer.get() + m_end; }
    size_t WriteRoom() const { return m_failed ? 0 : m_capacity - m_end; }

    // Accounts for `count` bytes placed at WritePointer() (at most WriteRoom()) and calls
    // onFrame(header, body, size) for each frame they complete, oldest first; `body` is valid during
    // the call only. False when a header announced a body above the bound: the stream cannot go
    // on, and nothing more is taken until Reset.
    template <typename OnFrame>
    bool Commit(size_t count, OnFrame&& onFrame) {
        if (m_failed) {
            return false;
        }
        m_end += count < WriteRoom() ? count : WriteRoom();
        FrameHeader header;
        for (;;) {
            const Front front = Inspect(&header);
            if (front == Front::TooLong) {
                return false;
            }
            if (front == Front::Partial) {
                break;
            }
            onFrame(header, m_buffer.get() + m_begin + kFrameHeaderSize, static_cast<size_t>(header.length));
            m_begin += kFrameHeaderSize + header.length;
        }
        KeepPartialAtStart();
        return true;
    }

    // True while no frame is under way or its header is not complete yet.
    bool InHeader() const { return m_end - m_begin < kFrameHeaderSize; }

    // Starts over with an empty buffer (after a failure, or for a new connection).
    void Reset();

    // Feeds bytes that were received elsewhere; as Commit for each piece that fits.
    template <typename OnFrame>
    bool Append(const unsigned char* data, size_t size, OnFrame&& onFrame) {
        while (size > 0) {
            const size_t count = size < WriteRoom() ? size : WriteRoom();
            std::memcpy(WritePointer(), data, count);
            data += count;
            size -= count;
            if (!Commit(count, onFrame)) {
                return false;
            }
        }
        return true;
    }

private:
    enum class Front { Partial, Complete, TooLong };

    // What starts at m_begin: an incomplete frame, a complete one (its header in *header), or a
    // header that announces too long a body.
    Front Inspect(FrameHeader* header);
    // Moves the bytes of an incomplete frame to the start, so the rest of it always fits.
    void KeepPartialAtStart();

    uint32_t m_maxBody;
    size_t m_capacity;
    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_begin = 0;  // first byte of the frame under way
    size_t m_end = 0;    // one past the last byte received
    bool m_failed = false;
};

#pragma once
// Cuts a byte stream into frames. Bytes go straight into one fixed buffer of the header and at most
// the body bound's bytes (the room connection's kMaxFrameBody unless the receiver names its own): a
// receiver asks where the next bytes go and how many it may take (the rest of the header, then the
// rest of the body), receives into that place and commits the count.

#include "common/MessageFrame.h"

#include <cstring>
#include <memory>

class FrameAssembler {
public:
    enum class Status {
        NeedMore,    // the frame is not complete yet
        FrameReady,  // Header() and Body() hold a complete frame until the next Commit
        TooLong,     // the header announced a body above the bound; the stream cannot go on
    };

    explicit FrameAssembler(uint32_t maxBody = kMaxFrameBody);

    uint32_t MaxBody() const { return maxBody_; }

    unsigned char* WritePointer();
    size_t WriteRoom() const;
    // Accounts for `count` bytes placed at WritePointer() (at most WriteRoom()).
    Status Commit(size_t count);

    // True while the next bytes belong to a header (also between frames).
    bool InHeader() const { return held_ < kFrameHeaderSize; }
    const FrameHeader& Header() const { return header_; }
    const unsigned char* Body() const { return buffer_.get() + kFrameHeaderSize; }
    size_t BodySize() const { return header_.length; }

    // Starts over with an empty frame (after TooLong, or for a new connection).
    void Reset();

    // Feeds bytes that were received elsewhere; calls onFrame(header, body, size) for each complete
    // frame. Returns false when the stream announced a body that is too long.
    template <typename OnFrame>
    bool Append(const unsigned char* data, size_t size, OnFrame&& onFrame) {
        while (size > 0) {
            const size_t count = size < WriteRoom() ? size : WriteRoom();
            std::memcpy(WritePointer(), data, count);
            data += count;
            size -= count;
            const Status status = Commit(count);
            if (status == Status::TooLong) {
                return false;
            }
            if (status == Status::FrameReady) {
                onFrame(header_, Body(), BodySize());
            }
        }
        return true;
    }

private:
    Status CompleteHeader();

    uint32_t maxBody_;
    std::unique_ptr<unsigned char[]> buffer_;
    size_t held_ = 0;  // bytes of the current frame in the buffer
    bool failed_ = false;
    FrameHeader header_;
};

/*
 * Describes frames to send, along with ways to misbehave while sending them. The chained setters
 * just note delays, cuts, false lengths and early closes; Encode makes the bytes, and
 * PeerConnection's writer acts on the rest. Cut and close offsets count from the first byte of the
 * header.
 */
#include "peer/OutFrame.h"

#include <algorithm>

namespace kqpeer {

OutFrame OutFrame::Make(uint32_t id, std::string body) {
    OutFrame f;
    f.id = id;
    f.body = std::move(body);
    return f;
}

OutFrame OutFrame::ReplyTo(uint32_t requestId, std::string body) {
    return Make(requestId + kReplyOffset, std::move(body));
}

OutFrame OutFrame::Raw(std::string bytes) {
    OutFrame f;
    f.body = std::move(bytes);
    f.raw = true;
    return f;
}

OutFrame& OutFrame::Delay(std::chrono::milliseconds d) {
    delay = d;
    return *this;
}

OutFrame& OutFrame::Withhold() {
    withhold = true;
    return *this;
}

OutFrame& OutFrame::Announce(uint32_t announcedLength) {
    length = announcedLength;
    return *this;
}

OutFrame& OutFrame::Seq(uint32_t s) {
    seq = s;
    return *this;
}

OutFrame& OutFrame::CutAt(std::vector<size_t> offsets) {
    cuts = std::move(offsets);
    return *this;
}

// Splits inside each of the three 4-byte words and again where the body starts.
OutFrame& OutFrame::SplitHeader() { return CutAt({1, 5, 9, kHeaderSize}); }

OutFrame& OutFrame::SplitBody(size_t pieces) {
    std::vector<size_t> offsets{kHeaderSize};
    pieces = std::max<size_t>(pieces, 1);
    // A 10-byte body in 3 pieces is cut at 10 * 1 / 3 = 3 and 10 * 2 / 3 = 6, giving 3, 3 and 4
    // bytes; the header travels ahead of them.
    for (size_t i = 1; i < pieces; ++i) offsets.push_back(kHeaderSize + body.size() * i / pieces);
    return CutAt(std::move(offsets));
}

OutFrame& OutFrame::CloseAfter(size_t bytes) {
    closeAfter = bytes;
    return *this;
}

OutFrame& OutFrame::CloseMidHeader() { return CloseAfter(kHeaderSize / 2); }

OutFrame& OutFrame::CloseMidBody() { return CloseAfter(kHeaderSize + body.size() / 2); }

OutFrame& OutFrame::ResetAfter(size_t bytes) {
    reset = true;
    return CloseAfter(bytes);
}

std::string OutFrame::Encode(uint32_t connectionSeq) const {
    if (raw) return body;
    return EncodeHeader(id, length.value_or(static_cast<uint32_t>(body.size())), seq.value_or(connectionSeq))
        .append(body);
}

}  // namespace kqpeer

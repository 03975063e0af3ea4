#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "peer/Frame.h"

namespace kqpeer {

constexpr size_t kNoClose = static_cast<size_t>(-1);

// A frame the peer sends, with the faults to inject while sending it. Builders chain:
//   OutFrame::ReplyTo(req, body).SplitHeader().Delay(50ms)
struct OutFrame {
    uint32_t id = 0;
    std::string body;
    std::optional<uint32_t> length;      // announced length when it must differ from the body's
    std::optional<uint32_t> seq;         // else the connection's counter, from 0
    bool raw = false;                    // body is sent as is, without a header
    bool withhold = false;               // never sent
    std::chrono::milliseconds delay{0};  // counted from when the frame is queued
    std::vector<size_t> cuts;            // offsets into the encoded frame where one write ends
    std::chrono::milliseconds gap{2};    // pause between the writes of a split frame
    size_t closeAfter = kNoClose;        // close once this many bytes of the frame are out
    bool reset = false;                  // close abortively (RST) instead of with FIN

    static OutFrame Make(uint32_t id, std::string body);
    static OutFrame ReplyTo(uint32_t requestId, std::string body);
    static OutFrame Raw(std::string bytes);

    OutFrame& Delay(std::chrono::milliseconds d);
    OutFrame& Withhold();
    OutFrame& Announce(uint32_t announcedLength);
    OutFrame& Seq(uint32_t s);
    OutFrame& CutAt(std::vector<size_t> offsets);
    OutFrame& SplitHeader();                 // the header in four writes
    OutFrame& SplitBody(size_t pieces = 3);  // the header whole, then the body in pieces
    OutFrame& CloseAfter(size_t bytes);
    OutFrame& CloseMidHeader();  // 6 of the 12 header bytes, then FIN
    OutFrame& CloseMidBody();    // header and half the body, then FIN
    OutFrame& ResetAfter(size_t bytes);

    std::string Encode(uint32_t connectionSeq) const;
};

}  // namespace kqpeer

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kqpeer {

constexpr size_t kHeaderSize = 12;
constexpr uint32_t kReplyOffset = 0x08000000;  // a reply's id is its request's id plus this
// The largest body the peer accepts from a client; a longer one ends the connection.
constexpr uint32_t kMaxIncomingBody = 16u << 20;
constexpr size_t kNoClose = static_cast<size_t>(-1);

// One frame as received: header words and body bytes.
struct Frame {
  uint32_t id = 0;
  uint32_t length = 0;
  uint32_t seq = 0;
  std::string body;
};

// The 12-byte header: id, body length, sequence number, each little-endian.
std::string EncodeHeader(uint32_t id, uint32_t length, uint32_t seq);
std::string EncodeFrame(uint32_t id, std::string_view body, uint32_t seq);
// Bytes that no protobuf message parses from (an over-long varint tag).
std::string Garbage(size_t size);

// A frame the peer sends, with the faults to inject while sending it. Builders chain:
//   OutFrame::ReplyTo(req, body).SplitHeader().Delay(50ms)
struct OutFrame {
  uint32_t id = 0;
  std::string body;
  std::optional<uint32_t> length;  // announced length when it must differ from the body's
  std::optional<uint32_t> seq;     // else the connection's counter, from 0
  bool raw = false;                // body is sent as is, without a header
  bool withhold = false;           // never sent
  std::chrono::milliseconds delay{0};  // counted from when the frame is queued
  std::vector<size_t> cuts;        // offsets into the encoded frame where one write ends
  std::chrono::milliseconds gap{2};    // pause between the writes of a split frame
  size_t closeAfter = kNoClose;    // close once this many bytes of the frame are out
  bool reset = false;              // close abortively (RST) instead of with FIN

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

// Collects bytes of a stream into frames.
class FrameAssembler {
 public:
  enum class Result { Ok, Oversized };

  // Appends bytes; complete frames are moved into out. Oversized when a header announces more
  // than the limit (the stream cannot be followed after that).
  Result Feed(std::string_view bytes, std::vector<Frame>& out);
  // Bytes of an unfinished frame held.
  size_t Pending() const { return buffer_.size(); }

 private:
  std::string buffer_;
};

}  // namespace kqpeer

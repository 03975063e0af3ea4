#include "peer/Frame.h"

#include <algorithm>

namespace kqpeer {
namespace {

void PutWord(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetWord(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
  return v;
}

}  // namespace

std::string EncodeHeader(uint32_t id, uint32_t length, uint32_t seq) {
  std::string out;
  out.reserve(kHeaderSize);
  PutWord(out, id);
  PutWord(out, length);
  PutWord(out, seq);
  return out;
}

std::string EncodeFrame(uint32_t id, std::string_view body, uint32_t seq) {
  return EncodeHeader(id, static_cast<uint32_t>(body.size()), seq).append(body);
}

std::string Garbage(size_t size) { return std::string(size, '\xFF'); }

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

OutFrame& OutFrame::SplitHeader() { return CutAt({1, 5, 9, kHeaderSize}); }

OutFrame& OutFrame::SplitBody(size_t pieces) {
  std::vector<size_t> offsets{kHeaderSize};
  pieces = std::max<size_t>(pieces, 1);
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
  return EncodeHeader(id, length.value_or(static_cast<uint32_t>(body.size())),
                      seq.value_or(connectionSeq))
      .append(body);
}

FrameAssembler::Result FrameAssembler::Feed(std::string_view bytes, std::vector<Frame>& out) {
  buffer_.append(bytes);
  size_t used = 0;
  while (buffer_.size() - used >= kHeaderSize) {
    const char* h = buffer_.data() + used;
    Frame f{GetWord(h), GetWord(h + 4), GetWord(h + 8), {}};
    if (f.length > kMaxIncomingBody) return Result::Oversized;
    if (buffer_.size() - used - kHeaderSize < f.length) break;
    f.body.assign(h + kHeaderSize, f.length);
    used += kHeaderSize + f.length;
    out.push_back(std::move(f));
  }
  buffer_.erase(0, used);
  return Result::Ok;
}

}  // namespace kqpeer

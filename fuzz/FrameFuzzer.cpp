// Frame reassembly plus body parsing over arbitrary bytes. The first byte picks the size of the
// pieces the stream arrives in; every frame that comes out must be exactly the bytes that went in
// at its place, and its body is parsed as the message its id names.

#include "common/FrameAssembler.h"
#include "kqprotocol/Schemas.h"

#include "KQPAVRoom.pb.h"

#include <google/protobuf/stubs/logging.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void ParseBody(uint32_t id, const unsigned char* body, size_t size) {
    std::unique_ptr<google::protobuf::Message> message = kqprotocol::NewMessageForId(id);
    if (!message) {
        message = std::make_unique<KQAVRProtocol::KQAVRoomGetAnchorListAck>();
    }
    if (!message->ParseFromArray(body, static_cast<int>(size))) {
        return;
    }
    // What parsed must serialise and parse back to the same bytes.
    const std::string first = message->SerializeAsString();
    std::unique_ptr<google::protobuf::Message> again(message->New());
    if (!again->ParseFromString(first) || again->SerializeAsString() != first) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Bodies that miss required fields are the common case here, not news.
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = 1 + data[0] % 64;
    const unsigned char* stream = data + 1;
    const size_t length = size - 1;

    FrameAssembler frames;
    size_t checked = 0;  // stream bytes accounted for by delivered frames
    auto onFrame = [&](const FrameHeader& header, const unsigned char* body, size_t bodySize) {
        unsigned char encoded[kFrameHeaderSize];
        EncodeFrameHeader(header, encoded);
        if (bodySize != header.length || bodySize > kMaxFrameBody || checked + kFrameHeaderSize + bodySize > length ||
            std::memcmp(encoded, stream + checked, kFrameHeaderSize) != 0 ||
            std::memcmp(body, stream + checked + kFrameHeaderSize, bodySize) != 0) {
            std::abort();
        }
        checked += kFrameHeaderSize + bodySize;
        ParseBody(header.id, body, bodySize);
    };
    for (size_t at = 0; at < length; at += piece) {
        const size_t count = length - at < piece ? length - at : piece;
        if (!frames.Append(stream + at, count, onFrame)) {
            // Only a header announcing too long a body stops the stream, right where it starts.
            const FrameHeader header = DecodeFrameHeader(stream + checked);
            if (header.length <= kMaxFrameBody) {
                std::abort();
            }
            return 0;
        }
    }
    return 0;
}

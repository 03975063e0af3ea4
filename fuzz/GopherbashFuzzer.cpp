// The plug-in's receive path: arbitrary bytes through its frame reassembly at the plug-in's body
// bound, and every frame it delivers, whatever its id and body, through the worker's
// notification dispatch onto the board. The first input byte picks how the stream is cut.

#include "GopherbashAPI_Impl.h"

#include "common/FrameAssembler.h"
#include "common/LogWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The session without its threads: only the handlers run.
class Session : public gopherbash::GopherbashAPI_Impl {
public:
    Session() {
        MoveWindow(RECT{0, 40, 621, 738});
        SetNickName(L"me");
        SetPlayType(1);
    }
    // The worker's round, on this thread: posted clicks fail to send, with no connection.
    void Drain() { Process(); }
};

const bool g_quietLog = [] {
    OpenLogFile("/dev/null");
    return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)g_quietLog;
    if (size == 0) {
        return 0;
    }
    const size_t piece = 1 + data[0] % 64;
    const unsigned char* stream = data + 1;
    const size_t length = size - 1;

    static Session session;
    FrameAssembler frames(gopherbash::NuNetClient::kMaxBody);
    size_t checked = 0;  // stream bytes accounted for by delivered frames
    auto onFrame = [&](const FrameHeader& header, const unsigned char* body, size_t bodySize) {
        if (bodySize != header.length || bodySize > gopherbash::NuNetClient::kMaxBody ||
            checked + kFrameHeaderSize + bodySize > length ||
            std::memcmp(body, stream + checked + kFrameHeaderSize, bodySize) != 0) {
            std::abort();
        }
        checked += kFrameHeaderSize + bodySize;
        session.DispatchNtf(header.id, std::string(reinterpret_cast<const char*>(body), bodySize));
        // What the board does next with that state: a tick and a click over the holes.
        session.OnTimer();
        session.Click(POINT{static_cast<LONG>(header.sequence % 700), static_cast<LONG>(header.sequence / 700 % 740)});
    };
    for (size_t at = 0; at < length; at += piece) {
        const size_t count = length - at < piece ? length - at : piece;
        if (!frames.Append(stream + at, count, onFrame)) {
            // Only a header announcing too long a body stops the stream, right where it starts.
            if (DecodeFrameHeader(stream + checked).length <= gopherbash::NuNetClient::kMaxBody) {
                std::abort();
            }
            break;
        }
    }
    session.Drain();
    return 0;
}

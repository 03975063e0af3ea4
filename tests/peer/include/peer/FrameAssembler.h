#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "peer/Frame.h"

namespace kqpeer {

// Collects bytes of a stream into frames.
class FrameAssembler {
public:
    enum class Result { Ok, Oversized };

    // Appends bytes; complete frames are moved into out. Oversized when a header announces more
    // than the limit (the stream cannot be followed after that).
    Result Feed(std::string_view bytes, std::vector<Frame>& out);
    // Bytes of an unfinished frame held.
    size_t Pending() const { return m_buffer.size(); }

private:
    std::string m_buffer;
};

}  // namespace kqpeer

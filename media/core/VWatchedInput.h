#pragma once

#include <string>

#include "VFlvSizeWatch.h"

extern "C" {
#include <libavformat/avio.h>
}

// A played stream's connection as the demuxer reads it, its bytes looked at on the way
// (VFlvSizeWatch): a stream that declares pictures beyond the bound ends at that declaration,
// before the demuxer has read, let alone decoded, one of them. It outlives the demuxer that reads it.
class VWatchedInput {
public:
    VWatchedInput() = default;
    ~VWatchedInput();
    VWatchedInput(const VWatchedInput&) = delete;
    VWatchedInput& operator=(const VWatchedInput&) = delete;

    // Connects to the address with the protocol options (those it uses are taken out of them);
    // FFmpeg's error code on failure.
    int open(const std::string& url, const AVIOInterruptCB& interrupt, AVDictionary** options);
    // What the demuxer reads (custom input), or null before open.
    AVIOContext* io() const { return m_watched; }
    const VFlvSizeWatch& watch() const { return m_watch; }

private:
    static constexpr int kBufferBytes = 32 * 1024;
    static int read(void* input, uint8_t* buffer, int size);

    AVIOContext* m_connection = nullptr;
    AVIOContext* m_watched = nullptr;
    VFlvSizeWatch m_watch;
};

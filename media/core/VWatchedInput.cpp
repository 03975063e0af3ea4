#include "VWatchedInput.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

VWatchedInput::~VWatchedInput() {
    if (m_watched) av_freep(&m_watched->buffer);
    avio_context_free(&m_watched);
    avio_closep(&m_connection);
}

int VWatchedInput::open(const std::string& url, const AVIOInterruptCB& interrupt, AVDictionary** options) {
    int result = avio_open2(&m_connection, url.c_str(), AVIO_FLAG_READ, &interrupt, options);
    if (result < 0) return result;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer) m_watched = avio_alloc_context(buffer, kBufferBytes, 0, this, &VWatchedInput::read, nullptr, nullptr);
    if (!m_watched) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

// Whatever has arrived is handed on at once, as the connection itself would: a live stream's
// bytes are not held back to fill the buffer.
int VWatchedInput::read(void* opaque, uint8_t* buffer, int size) {
    auto* input = static_cast<VWatchedInput*>(opaque);
    if (input->m_watch.refused()) return AVERROR_INVALIDDATA;
    const int result = avio_read_partial(input->m_connection, buffer, size);
    if (result > 0 && !input->m_watch.feed(buffer, size_t(result))) return AVERROR_INVALIDDATA;
    return result == 0 ? AVERROR_EOF : result;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the FLV tags of a played stream as its bytes arrive, before the demuxer has them, for the
// picture size that an H.264 sequence header declares. A stream whose pictures would not fit
// VPictureBound is refused at its sequence header: the key frame behind it is neither read nor
// decoded. A sequence header that cannot be read is refused too, as the decoder could not start
// from it either; other video codecs pass unread.
class VFlvSizeWatch {
public:
    // A sequence header is a few hundred bytes; one beyond this is not read.
    static constexpr size_t kMaxSequenceHeader = 64 * 1024;

    // The stream's next bytes; false once a sequence header has been refused (and from then on).
    bool feed(const uint8_t* data, size_t size);
    bool refused() const { return m_refused; }
    // The size the refused header declared; 0 x 0 when it could not be read.
    int declaredWidth() const { return m_width; }
    int declaredHeight() const { return m_height; }

private:
    enum class Part { FileHeader, SkippedBytes, TagHeader, Body, Trailer };

    void keepVideoBytes(const uint8_t* data, size_t size);
    bool isSequenceHeader() const;
    void collect(const uint8_t*& data, size_t& size, size_t wanted);
    void partDone();
    void beginBody(size_t bodySize);
    void bodyDone();

    Part m_part = Part::FileHeader;
    std::vector<uint8_t> m_held;  // the part's bytes so far, where they are read
    size_t m_left = 0;            // bytes of a body or a skip still to pass
    bool m_videoTag = false;
    bool m_refused = false;
    int m_width = 0;
    int m_height = 0;
};

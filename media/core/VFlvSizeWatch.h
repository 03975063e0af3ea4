#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the FLV tags of a played stream as its bytes arrive, before the demuxer has them, for the
// picture sizes the video declares: every H.264 sequence parameter set, in the sequence header
// and in the frames themselves, and the picture headers of the older codecs (Sorenson H.263,
// screen video, VP6). A stream whose pictures
// would not fit VPictureBound is refused in the tag that declares them, before that tag reaches
// the demuxer: no decoder, the demuxer's look at the streams included, ever gets it. A parameter
// set that cannot be read is refused too, as the decoder could not be held to a size from it;
// video FFmpeg does not decode passes unread.
class VFlvSizeWatch {
public:
    // A parameter set is a few dozen bytes, a sequence header a few hundred; longer is not read.
    static constexpr size_t kMaxSequenceHeader = 64 * 1024;

    // The stream's next bytes; false once a picture size has been refused (and from then on).
    bool feed(const uint8_t* data, size_t size);
    bool refused() const { return m_refused; }
    // The size that was refused; 0 x 0 when it could not be read.
    int declaredWidth() const { return m_width; }
    int declaredHeight() const { return m_height; }

private:
    enum class Part { FileHeader, SkippedBytes, TagHeader, Body, Trailer };
    // Where a video tag's body is: its first bytes (frame type and codec, and for H.264 the packet
    // type and composition time), then what they lead to.
    enum class Video { Prefix, SequenceHeader, NalLength, NalHeader, ParameterSet, NalRest, PictureHeader, Passed };

    void videoBytes(const uint8_t* data, size_t size);
    void prefixDone();
    void nalLengthDone();
    void keep(const uint8_t*& data, size_t& size, size_t limit);
    void collect(const uint8_t*& data, size_t& size, size_t wanted);
    void partDone();
    void beginBody(size_t bodySize);
    void bodyDone();
    void parameterSetDone();
    void pictureHeaderDone();
    // Refuses the stream unless the size could be read and fits.
    void check(bool read, int width, int height);

    Part m_part = Part::FileHeader;
    std::vector<uint8_t> m_held;  // the part's bytes so far, where they are read
    size_t m_left = 0;            // bytes of a body or a skip still to pass
    bool m_videoTag = false;
    Video m_video = Video::Prefix;
    std::vector<uint8_t> m_unit;  // a video body's NAL unit length, parameter set or picture header
    size_t m_unitLeft = 0;        // bytes of the NAL unit still to come
    int m_nalLengthSize = 4;      // as the last sequence header gave it
    bool m_refused = false;
    int m_width = 0;
    int m_height = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VAvcFrameReader.h"
#include "VSizeRefusal.h"

// Reads the FLV tags of a played stream as its bytes arrive, before the demuxer has them, for the
// picture sizes the video declares: every H.264 sequence parameter set, in both lists of each
// sequence header and in the frames, and the picture headers of the older codecs (Sorenson H.263,
// screen video, VP6). It lets through only what it has read and held to VPictureBound: a stream
// whose pictures would not fit is refused in the tag that declares them, before that tag reaches
// the demuxer, so that no decoder, the demuxer's look at the streams included, ever gets it; and
// so is what it cannot read: a parameter set or header it cannot make out, video of another codec,
// H.264 packets of another type, frames before their sequence header, and tags whose sizes would
// have the demuxer find tags of its own where the watch found none.
class VFlvSizeWatch {
public:
    // A parameter set is a few dozen bytes, a sequence header a few hundred; longer is not read.
    static constexpr size_t kMaxSequenceHeader = 64 * 1024;

    // The stream's next bytes; false once the stream has been refused (and from then on).
    bool feed(const uint8_t* data, size_t size);
    bool refused() const { return bool(m_refusal); }
    const VSizeRefusal& refusal() const { return m_refusal; }
    // The size that was refused; 0 x 0 when the stream was refused for anything else.
    int declaredWidth() const { return m_refusal.width; }
    int declaredHeight() const { return m_refusal.height; }

private:
    enum class Part { FileHeader, SkippedBytes, TagHeader, Body, Trailer };
    // Where a video tag's body is: its first bytes (frame type and codec, and for H.264 the packet
    // type and composition time), then what they lead to.
    enum class Video { Prefix, SequenceHeader, Frame, PictureHeader, Passed };

    void videoBytes(const uint8_t* data, size_t size);
    void firstVideoByte();
    void prefixDone();
    void keep(const uint8_t*& data, size_t& size, size_t limit);
    void collect(const uint8_t*& data, size_t& size, size_t wanted);
    void partDone();
    void fileHeaderDone();
    void beginBody(size_t bodySize);
    void bodyDone();
    void sequenceHeaderDone();
    void pictureHeaderDone();
    void refuse(const VSizeRefusal& refusal);

    Part m_part = Part::FileHeader;
    std::vector<uint8_t> m_held;  // the part's bytes so far, where they are read
    size_t m_left = 0;            // bytes of a body or a skip still to pass
    size_t m_bodySize = 0;
    bool m_videoTag = false;
    Video m_video = Video::Prefix;
    std::vector<uint8_t> m_unit;  // a sequence header or picture header
    VAvcFrameReader m_frame;
    int m_nalLengthSize = 0;  // as the first sequence header gave it; 0 before one
    VSizeRefusal m_refusal;
};

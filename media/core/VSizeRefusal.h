#pragma once

#include <cstdint>
#include <string>

// Why the size watch refused a played stream (VFlvSizeWatch): a picture size beyond the bound, or
// something the watch could not hold to one, which it therefore does not let through.
struct VSizeRefusal {
    enum class Reason : uint8_t {
        None,
        PictureTooLarge,         // width and height say which
        SizeUnreadable,          // a sequence header, parameter set or picture header
        ShortFileHeader,         // a file header shorter than its nine bytes
        LongFileHeader,          // a file header longer than its nine bytes
        TagSizeMismatch,         // the size at a tag's end is not the one its header gave
        VideoCodec,              // detail: the codec id
        ShortAvcTag,             // an H.264 tag too short for its packet type and time
        AvcPacketType,           // detail: the packet type
        EndOfSequenceWithData,   // an end of sequence that carries a frame
        FrameBeforeHeader,       // frames before any sequence header
        LengthSizeChanged,       // a sequence header with other NAL unit lengths than the first
        RecordInFrame,           // a frame the decoder would read as a configuration record
        UnitLengthsBeyondFrame,  // a frame whose NAL unit lengths run past its end
    };

    Reason reason = Reason::None;
    int width = 0;  // the size declared, for PictureTooLarge
    int height = 0;
    int detail = 0;

    explicit operator bool() const { return reason != Reason::None; }
    // No refusal when the size was read and fits the picture bound; else the refusal for it.
    static VSizeRefusal forSize(bool read, int width, int height);
    static VSizeRefusal of(Reason reason, int detail = 0) { return {reason, 0, 0, detail}; }
    // What was refused, as the log says it after the stream's address.
    std::string text() const;
};

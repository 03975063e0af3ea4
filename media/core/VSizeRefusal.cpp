/*
 * Decides whether a picture size is refused and words each refusal for the log. The reason selects
 * the sentence in text(), and the size or detail stored with it fills in the numbers.
 */
#include "VSizeRefusal.h"

#include "VPictureBound.h"

VSizeRefusal VSizeRefusal::forSize(bool read, int width, int height) {
    // Checked first, so width and height are not looked at when the reading failed.
    if (!read) return of(Reason::SizeUnreadable);
    // The default value has reason None and so tests false.
    if (VPictureBound::fits(width, height)) return {};
    return {Reason::PictureTooLarge, width, height, 0};
}

std::string VSizeRefusal::text() const {
    switch (reason) {
    case Reason::None: return "";
    case Reason::PictureTooLarge:
        // The bound is spelled out in this text, not taken from VPictureBound, so a change there
        // has to be repeated here.
        return "pictures of " + std::to_string(width) + "x" + std::to_string(height) +
               " (more than 1920 x 1088 pixels)";
    case Reason::SizeUnreadable: return "a picture size that cannot be read";
    case Reason::ShortFileHeader: return "an FLV header shorter than nine bytes";
    case Reason::LongFileHeader: return "an FLV header longer than nine bytes";
    case Reason::TagSizeMismatch: return "a tag whose size at its end is not its own";
    case Reason::VideoCodec: return "video of codec " + std::to_string(detail) + ", whose size is not read";
    case Reason::ShortAvcTag: return "an H.264 tag too short for its packet type and time";
    case Reason::AvcPacketType:
        return "an H.264 packet of type " + std::to_string(detail) + " (only 0, 1 and 2 are read)";
    case Reason::EndOfSequenceWithData: return "an H.264 end of sequence that carries data";
    case Reason::FrameBeforeHeader: return "H.264 frames before their sequence header";
    case Reason::LengthSizeChanged: return "a sequence header that changes the NAL unit length size";
    case Reason::RecordInFrame: return "an H.264 frame that holds a decoder configuration record";
    case Reason::UnitLengthsBeyondFrame: return "an H.264 frame whose NAL unit lengths run past its end";
    }
    // Only a value outside the enumerators gets here, as each of them returns above.
    return "";
}

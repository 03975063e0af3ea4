#pragma once

#include <cstddef>
#include <cstdint>

// The H.264 decoder configuration record (the "avcC" an FLV sequence header carries).
namespace VAvcRecord {

// The picture size the record's sequence parameter sets declare, as shown (after cropping), read
// without decoding anything: of several, the one of most pixels. False when the record or one of
// them cannot be read.
bool pictureSize(const uint8_t* record, size_t size, int* width, int* height);
// The size of the length before each NAL unit of the stream's frames (1 to 4 bytes); 0 when
// the record cannot be read.
int nalLengthSize(const uint8_t* record, size_t size);
// The picture size one sequence parameter set declares (the NAL unit, its header byte first);
// false when it cannot be read.
bool parameterSetPictureSize(const uint8_t* unit, size_t size, int* width, int* height);

}  // namespace VAvcRecord

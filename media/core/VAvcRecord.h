#pragma once

#include <cstddef>
#include <cstdint>

// The H.264 decoder configuration record (the "avcC" an FLV sequence header carries), and the
// sequence parameter sets it and the frames carry.
namespace VAvcRecord {

// The picture size the record's sequence parameter sets declare, as coded: the decoder allocates
// that much for each picture, however little of it the cropping leaves to be shown. Read without
// decoding anything; of several, the one of most pixels. The decoder takes a parameter
// set from either of the record's lists, so both are read. False when the record or one of them
// cannot be read.
bool pictureSize(const uint8_t* record, size_t size, int* width, int* height);
// The size of the length before each NAL unit of the stream's frames (1 to 4 bytes); 0 when
// the record cannot be read.
int nalLengthSize(const uint8_t* record, size_t size);
// Whether a NAL unit with this header byte declares a picture size: a sequence parameter set, or
// a subset one, which begins the same way.
bool isSequenceParameterSet(uint8_t header);
// The coded picture size one sequence parameter set declares (the NAL unit, its header byte
// first). The decoder may read a set again with its emulation prevention bytes left in, or doubled,
// when its first reading fails on a check of its own: the largest size of every reading it may
// take counts.
// False when the unit is not a parameter set, or when one of those readings cannot be read.
bool parameterSetPictureSize(const uint8_t* unit, size_t size, int* width, int* height);

}  // namespace VAvcRecord

#pragma once

#include <cstddef>
#include <cstdint>

// The H.264 decoder configuration record (the "avcC" an FLV sequence header carries).
namespace VAvcRecord {

// The picture size the record's first sequence parameter set declares, as shown (after its
// cropping), read without decoding anything. False when the record or that parameter set cannot
// be read.
bool pictureSize(const uint8_t* record, size_t size, int* width, int* height);

}  // namespace VAvcRecord

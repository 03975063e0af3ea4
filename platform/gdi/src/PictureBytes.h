#pragma once
// The bytes of a picture source, read whole before decoding and bounded in size.

#include <vector>

#include "platform/Win32Com.h"

namespace platform::gdi {

// False when the source cannot be read, is empty or is larger than any picture we take.
bool ReadPictureFile(LPCWSTR path, std::vector<unsigned char>* bytes);
// From the stream's current position to its end.
bool ReadPictureStream(IStream* stream, std::vector<unsigned char>* bytes);

}  // namespace platform::gdi

#pragma once
// The frame delays of a GIF as written in its graphic control extensions. gdk-pixbuf decodes the
// frames but raises short delays to its own minimum, so the written values are read here.

#include <vector>

#include "platform/Win32Types.h"

namespace platform::gdi {

// One delay per image of the file, in hundredths of a second (0 for an image without a control
// extension). False for anything that is not a whole, well-formed GIF block sequence.
bool GifFrameDelays(const unsigned char* bytes, size_t size, std::vector<UINT>* delays);

}  // namespace platform::gdi

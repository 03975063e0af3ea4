#pragma once
// Walks the blocks of a GIF, every step checked against the end of the bytes: the logical screen,
// then each image with its descriptor and the delay of the control extension before it.

#include <cstddef>
#include <functional>

namespace platform {

struct GifImage {
    unsigned delay = 0;  // hundredths of a second; 0 without a control extension
    int left = 0, top = 0, width = 0, height = 0;
};

enum class GifEnd {
    Trailer,  // the trailer block closed the file
    Cut,      // the bytes ended right after a whole block
    Damaged,  // not a GIF, or a block that runs past the end
    Stray,    // a byte that starts no block; a decoder may skip it and read the blocks after it
    Stopped,  // the visitor asked to stop
};

// The screen size is set once the header is read. `image` is called for each image descriptor,
// before its data is checked (a decoder may show a cut image); it returns false to stop the walk.
GifEnd WalkGif(const unsigned char* bytes, size_t size, int* screenWidth, int* screenHeight,
               const std::function<bool(const GifImage&)>& image);

}  // namespace platform

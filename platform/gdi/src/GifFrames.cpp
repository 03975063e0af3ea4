#include "GifFrames.h"

#include "platform/GifWalk.h"

namespace platform::gdi {

bool GifFrameDelays(const unsigned char* bytes, size_t size, std::vector<UINT>* delays) {
    delays->clear();
    int width = 0, height = 0;
    GifEnd end = WalkGif(bytes, size, &width, &height, [delays](const GifImage& image) {
        delays->push_back(image.delay);
        return true;
    });
    // A file cut after its last whole image still shows every image.
    return (end == GifEnd::Trailer || end == GifEnd::Cut) && !delays->empty();
}

}  // namespace platform::gdi

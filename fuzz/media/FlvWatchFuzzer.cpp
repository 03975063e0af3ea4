// A played stream's bytes through the watch for the picture sizes its video declares (sequence
// headers, parameter sets in frames, Sorenson picture headers), and the decoder configuration
// record reader beneath it. The first byte picks the pieces the stream
// arrives in: the watch must come to the same answer whatever the pieces, and refuse a stream only
// for a size beyond the bound or one it could not read. The same bytes, read as a record, must
// give a size the watch agrees with when a sequence header carries them.
#include "VAvcRecord.h"
#include "VFlvSizeWatch.h"
#include "VPictureBound.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// Feeds the stream in pieces of 0 to 63 bytes, each size following from the one before.
void feedInPieces(VFlvSizeWatch& watch, const uint8_t* stream, size_t length, size_t piece) {
    for (size_t at = 0; at < length;) {
        const size_t count = length - at < piece ? length - at : piece;
        const bool passed = watch.feed(stream + at, count);
        // Once refused, a stream stays refused.
        check(passed == !watch.refused());
        at += count;
        piece = (piece * 5 + 3) % 64;
    }
}

void checkRefusal(const VFlvSizeWatch& watch) {
    if (!watch.refused()) return;
    const int width = watch.declaredWidth(), height = watch.declaredHeight();
    check((width == 0 && height == 0) || (width > 0 && height > 0 && !VPictureBound::fits(width, height)));
}

// An FLV stream of one AVC sequence header whose record is `record`.
std::vector<uint8_t> sequenceHeaderStream(const uint8_t* record, size_t size) {
    const size_t body = 5 + size;
    std::vector<uint8_t> stream = {'F', 'L', 'V', 1, 1, 0, 0, 0, 9, 0, 0, 0, 0};  // header, empty trailer
    stream.insert(stream.end(), {9, uint8_t(body >> 16), uint8_t(body >> 8), uint8_t(body), 0, 0, 0, 0, 0, 0, 0});
    stream.insert(stream.end(), {0x17, 0, 0, 0, 0});  // key frame, AVC, sequence header
    stream.insert(stream.end(), record, record + size);
    const size_t tag = 11 + body;
    stream.insert(stream.end(), {uint8_t(tag >> 24), uint8_t(tag >> 16), uint8_t(tag >> 8), uint8_t(tag)});
    return stream;
}

void checkRecord(const uint8_t* record, size_t size) {
    int width = 0, height = 0;
    const bool read = VAvcRecord::pictureSize(record, size, &width, &height);
    check(!read || (width > 0 && height > 0));
    const std::vector<uint8_t> stream = sequenceHeaderStream(record, size);
    VFlvSizeWatch watch;
    watch.feed(stream.data(), stream.size());
    const bool refused = size >= VFlvSizeWatch::kMaxSequenceHeader || !read || !VPictureBound::fits(width, height);
    check(watch.refused() == refused);
    if (refused && read && size < VFlvSizeWatch::kMaxSequenceHeader) {
        check(watch.declaredWidth() == width && watch.declaredHeight() == height);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* stream = data + 1;
    const size_t length = size - 1;

    VFlvSizeWatch whole;
    check(whole.feed(stream, length) == !whole.refused());
    checkRefusal(whole);

    VFlvSizeWatch pieces;
    feedInPieces(pieces, stream, length, data[0] % 64);
    check(pieces.refused() == whole.refused() && pieces.declaredWidth() == whole.declaredWidth() &&
          pieces.declaredHeight() == whole.declaredHeight());

    checkRecord(stream, length);
    return 0;
}

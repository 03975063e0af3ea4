// Arbitrary bodies for every notification id the room core's dispatcher knows: nothing may crash
// or index out of range, whatever the body holds.
#include "RoomInputHarness.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RoomInputHarness harness;
    if (size < 1) {
        return 0;
    }
    harness.Feed(data[0], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    // What one input recorded is not needed by the next: long runs keep the record small.
    harness.panel.Clear();
    return 0;
}

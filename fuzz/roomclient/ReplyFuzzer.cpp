// Arbitrary replies to every request the room core and its mini-games make: the first byte picks
// the request, then come the panel's command body and one reply per exchange, each a length-free
// string of the data provider (a backslash and any other byte end one). When the data runs out, the
// remaining exchanges are lost. Nothing may crash or index out of range, whatever the server says.
#include "RoomInputHarness.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RoomInputHarness harness;
    if (size < 1) {
        return 0;
    }
    FuzzedDataProvider provider(data + 1, size - 1);
    const std::string body = provider.ConsumeRandomLengthString(512);
    harness.Request(data[0], body, [&provider](uint32_t, const std::string&, std::string* reply) {
        if (provider.remaining_bytes() == 0) {
            return false;
        }
        *reply = provider.ConsumeRandomLengthString(4096);
        return true;
    });
    harness.panel.Clear();
    return 0;
}

// Arbitrary bodies for the jackpot service's three notifications: the first byte picks the
// notification (or an id the link does not know), the rest is the body.
#include "core/net/JackpotLink.h"
#include "core/state/ClientState.h"

#include "RecordingPanel.h"

#include "kqprotocol/MessageIds.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ClientState state;
    static RecordingPanel panel;
    static JackpotLink link(state, panel);
    if (size < 1) {
        return 0;
    }
    static const uint32_t ids[] = {kqid::KQPTopThreeWinnerNtf, kqid::KQPReturnsPrizeStatNtf,
                                   kqid::KQPUserReturnsPrizeNtf, 0x08000000};
    link.OnRecv(ids[data[0] % 4], std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    panel.Clear();
    return 0;
}

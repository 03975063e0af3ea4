/*
 * Holds the process-wide client state and a locked list in which Touch keeps one counter per
 * account; each method locks for itself, so an Empty result may be stale once the caller acts on
 * it.
 */
#include "core/session/ClientState.h"

#include <algorithm>

ClientState g_clientState;

void WentLiveTipList::Touch(const std::string& account, int32_t counter) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto tip = std::find_if(tips_.begin(), tips_.end(),
                                  [&](const WentLiveTip& entry) { return entry.account == account; });
    if (tip != tips_.end()) {
        tip->counter = counter;
    } else {
        tips_.push_back(WentLiveTip{account, counter});
    }
}

void WentLiveTipList::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    tips_.clear();
}

bool WentLiveTipList::Empty() const {
    std::lock_guard<std::mutex> guard(lock_);
    return tips_.empty();
}

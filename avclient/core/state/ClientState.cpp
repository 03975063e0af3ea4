/*
 * Defines the process-wide session record and the went-live tip list, whose operations each hold
 * the list's lock from start to end.
 */
#include "core/state/ClientState.h"

#include <algorithm>

ClientState g_clientState;

void WentLiveTipList::Touch(const std::string& account, int32_t counter) {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto tip =
        std::find_if(m_tips.begin(), m_tips.end(), [&](const WentLiveTip& entry) { return entry.account == account; });
    // A known account only gets its counter reset and keeps its place, so Touch never adds a
    // second tip for it.
    if (tip != m_tips.end()) {
        tip->counter = counter;
    } else {
        m_tips.push_back(WentLiveTip{account, counter});
    }
}

void WentLiveTipList::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_tips.clear();
}

bool WentLiveTipList::Empty() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tips.empty();
}

/*
 * Maps each live connection to its visitor under one mutex. A connection enters through Opened
 * with an empty visitor, gets its account through Identify and leaves through Gone, which hands
 * the visitor back. The queries return copies, so callers use the results without holding the
 * lock.
 */
#include "Connections.h"

void Connections::Opened(size_t connection) {
    std::lock_guard lock(m_mutex);
    m_live[connection] = Visitor{};
}

Visitor Connections::Gone(size_t connection) {
    std::lock_guard lock(m_mutex);
    const auto found = m_live.find(connection);
    if (found == m_live.end()) {
        return Visitor{};
    }
    Visitor visitor = found->second;
    m_live.erase(found);
    return visitor;
}

void Connections::Identify(size_t connection, Visitor visitor) {
    std::lock_guard lock(m_mutex);
    const auto found = m_live.find(connection);
    // A connection already gone is not added again, so a late Identify leaves no stale entry
    // behind.
    if (found != m_live.end()) {
        found->second = std::move(visitor);
    }
}

std::vector<size_t> Connections::Live() const {
    std::lock_guard lock(m_mutex);
    std::vector<size_t> connections;
    for (const auto& [connection, visitor] : m_live) {
        connections.push_back(connection);
    }
    return connections;
}

std::vector<size_t> Connections::Known() const {
    std::lock_guard lock(m_mutex);
    std::vector<size_t> connections;
    for (const auto& [connection, visitor] : m_live) {
        if (!visitor.account.empty()) {
            connections.push_back(connection);
        }
    }
    return connections;
}

Visitor Connections::Of(size_t connection) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_live.find(connection);
    return found != m_live.end() ? found->second : Visitor{};
}

#include "Connections.h"

void Connections::Opened(size_t connection) {
    std::lock_guard lock(mutex_);
    live_[connection] = Visitor{};
}

Visitor Connections::Gone(size_t connection) {
    std::lock_guard lock(mutex_);
    const auto found = live_.find(connection);
    if (found == live_.end()) {
        return Visitor{};
    }
    Visitor visitor = found->second;
    live_.erase(found);
    return visitor;
}

void Connections::Identify(size_t connection, Visitor visitor) {
    std::lock_guard lock(mutex_);
    const auto found = live_.find(connection);
    if (found != live_.end()) {
        found->second = std::move(visitor);
    }
}

std::vector<size_t> Connections::Live() const {
    std::lock_guard lock(mutex_);
    std::vector<size_t> connections;
    for (const auto& [connection, visitor] : live_) {
        connections.push_back(connection);
    }
    return connections;
}

std::vector<size_t> Connections::Known() const {
    std::lock_guard lock(mutex_);
    std::vector<size_t> connections;
    for (const auto& [connection, visitor] : live_) {
        if (!visitor.account.empty()) {
            connections.push_back(connection);
        }
    }
    return connections;
}

Visitor Connections::Of(size_t connection) const {
    std::lock_guard lock(mutex_);
    const auto found = live_.find(connection);
    return found != live_.end() ? found->second : Visitor{};
}

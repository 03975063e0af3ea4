#pragma once
// The live connections of one service and who each one is, kept from the connections' threads.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Visitor {
    std::string account;  // empty until the client logged in or entered
    bool guest = false;
};

class Connections {
public:
    void Opened(size_t connection);
    // The visitor the connection was; empty when it was none.
    Visitor Gone(size_t connection);
    void Identify(size_t connection, Visitor visitor);
    std::vector<size_t> Live() const;
    // Live connections whose client logged in or entered.
    std::vector<size_t> Known() const;
    Visitor Of(size_t connection) const;

private:
    mutable std::mutex m_mutex;
    std::map<size_t, Visitor> m_live;
};

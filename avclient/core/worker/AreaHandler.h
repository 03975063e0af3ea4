#pragma once
// The dispatch tables' handler for one operation of a room area: the body goes to an operation
// that takes one and is dropped for one that takes none; what the operation returns is not wanted.

#include <functional>
#include <string>

using AreaHandler = std::function<void(const std::string& body)>;

template <typename Area, typename Result>
AreaHandler Calls(Area* area, Result (Area::*operation)(const std::string&)) {
    return [area, operation](const std::string& body) { (area->*operation)(body); };
}

template <typename Area, typename Result>
AreaHandler Calls(Area* area, Result (Area::*operation)()) {
    return [area, operation](const std::string&) { (area->*operation)(); };
}

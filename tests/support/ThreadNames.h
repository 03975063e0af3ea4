#pragma once
// The threads of this process by the names they gave themselves.

#include <string>

namespace kqtest {

// The id of a thread of this process named `name`, or 0 when there is none.
long FindThread(const std::string& name);

}  // namespace kqtest

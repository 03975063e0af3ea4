#pragma once
// The threads of this process by the names they gave themselves.

#include <string>

namespace kqtest {

// The id of a thread of this process named `name`, or 0 when there is none.
long FindThread(const std::string& name);

// Whether no thread named `name` is left within `timeout`. A joined thread can stay listed in
// /proc for a moment after the join returns (the kernel wakes the joiner before it unlists the
// thread), and nothing signals its leaving, so this looks again every millisecond.
bool ThreadGone(const std::string& name, int timeoutMs = 2000);

}  // namespace kqtest

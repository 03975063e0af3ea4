#pragma once
// The pause before the next try after `failures` failed tries in a row (from 1): `first`, half as
// long again for each further failure, held at `longest`. Shared by every retry loop that waits
// for a peer or a device to come back.

#include <algorithm>
#include <chrono>
#include <cstdint>

inline std::chrono::milliseconds GrowingPause(int failures, std::chrono::milliseconds first,
                                              std::chrono::milliseconds longest) {
    double pause = static_cast<double>(first.count());
    for (int i = 1; i < failures && pause < static_cast<double>(longest.count()); ++i) {
        pause *= 1.5;
    }
    return std::min(std::chrono::milliseconds(static_cast<int64_t>(pause)), longest);
}

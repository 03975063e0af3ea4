#pragma once
// A stream over a copy of some bytes, in a movable global block that the stream frees when it is
// released; null when the block cannot be had, locked or wrapped.

#include <cstddef>

#include "platform/Win32Com.h"

namespace skin {
IStream* StreamOverCopy(const void* bytes, size_t length);
}

#pragma once
// The reference count of our COM objects: starts at 1 for the creator; the last Release deletes.

#include <atomic>

#include "platform/Win32Types.h"

namespace platform::com {

template <typename Object>
class ReferenceCount {
public:
    ULONG add() { return ++m_count; }
    ULONG release(Object* object) {
        ULONG left = --m_count;
        if (left == 0) delete object;
        return left;
    }

private:
    std::atomic<ULONG> m_count{1};
};

}  // namespace platform::com

#pragma once
// The reference count of our COM objects: starts at 1 for the creator; the last Release deletes.

#include <atomic>

#include "platform/Win32Types.h"

namespace platform::com {

template <typename Object>
class ReferenceCount {
public:
    ULONG add() { return ++count_; }
    ULONG release(Object* object)
    {
        ULONG left = --count_;
        if (left == 0) delete object;
        return left;
    }

private:
    std::atomic<ULONG> count_{1};
};

}  // namespace platform::com

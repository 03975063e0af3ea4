#pragma once
// Calls into the display back end, made on the back end's thread. Without a back end nothing runs.

#include "WindowTree.h"
#include "platform/Win32WindowBackend.h"

namespace platform::window {

template <typename F>
void WithBackend(F&& f) {
    WindowBackend* backend = WindowTree::instance().backend();
    if (!backend) return;
    CallOnThread(backend->threadId(), [&] { f(*backend); });
}

}  // namespace platform::window

#pragma once
// The X11 CLIPBOARD selection as plain text, on the GTK thread: what one program copies, another
// pastes.

#include <string>

namespace platform::window {

class DesktopClipboard {
public:
    bool set(const std::wstring& text);
    // The clipboard's text, empty when it holds none or its owner does not answer in time. Messages
    // sent to this thread are handled meanwhile, so a caller waiting on us never blocks the owner.
    std::wstring get();
};

}  // namespace platform::window

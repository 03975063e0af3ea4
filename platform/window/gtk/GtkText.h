#pragma once
// Wide text to and from GTK's UTF-8.

#include <string>

namespace platform::window {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const char* text);

}  // namespace platform::window

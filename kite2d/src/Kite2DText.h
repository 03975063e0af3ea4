// Text helpers of the library: wide <-> UTF-8 and the name key used for picture look-ups.
#pragma once

#include <string>

namespace kite2d {

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);
// Picture names are compared ignoring case and with either slash: "GAMECQ/x.PNG" == "GameCQ\x.png".
std::string NameKey(const std::wstring& name);
std::string NameKey(const std::string& utf8Name);

}  // namespace kite2d

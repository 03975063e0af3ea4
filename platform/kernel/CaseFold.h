#pragma once
// Case-insensitive comparison as Windows does it for file names and _wcsicmp: by Unicode lower case.

#include <string_view>

namespace platform {

wchar_t LowerCase(wchar_t c);
bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace platform

#pragma once
// UTF-8 <-> code points, as the code-page functions and the formatter share them.

#include <string>
#include <string_view>

namespace platform {

// Decodes UTF-8; each invalid sequence (maximal subpart) becomes U+FFFD. *invalid is set when
// one was met.
std::wstring DecodeUtf8(std::string_view text, bool* invalid);
// Encodes code points; a UTF-16 surrogate pair is joined, a lone surrogate or a value beyond
// U+10FFFF becomes U+FFFD. *invalid is set when one was met.
std::string EncodeUtf8(std::wstring_view text, bool* invalid);

}  // namespace platform

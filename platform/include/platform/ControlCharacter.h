#pragma once
// Characters that stand for keys rather than text.

namespace platform {

// A C0 or C1 control character or DEL: what a key means (Backspace, Escape, Ctrl+Z, Delete), never
// text to insert or show.
constexpr bool IsControlCharacter(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace platform

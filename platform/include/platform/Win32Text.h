#pragma once
// Code-page conversions. The "ANSI code page" is UTF-8, the system's narrow encoding, so CP_ACP,
// CP_OEMCP, CP_THREAD_ACP and CP_UTF8 all convert UTF-8. Wide text is UTF-32 (32-bit wchar_t);
// invalid input becomes U+FFFD unless the *_ERR_INVALID_CHARS flag asks for failure.

#include <string>
#include <string_view>

#include "platform/Win32Types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_ERR_INVALID_CHARS 0x00000080u

// A source length of -1 includes the terminator in the count. A destination size of 0 asks for the
// size needed. 0 on failure (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER,
// ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceLength, LPWSTR dest, int destSize);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, LPSTR dest, int destSize,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace platform {
std::wstring ToWide(std::string_view utf8);
std::string ToUtf8(std::wstring_view wide);
// UTF-16 code units (surrogate pairs above U+FFFF), for the places where bytes are fixed.
std::u16string ToUtf16(std::wstring_view wide);
}  // namespace platform

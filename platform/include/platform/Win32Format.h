#pragma once
// One formatter with the Windows printf rules, so the product's format texts are used as they
// stand. In wide formats "%s"/"%c" take wide text and "%S"/"%C" narrow text; in narrow formats the
// other way round; "%hs"/"%ls"/"%ws" choose explicitly. Integers: "%d %i %u %x %X %o", length "h hh
// l ll I64 I32 I z j t" ("%I64d" takes a 64-bit value); floating "%f %F %e %E %g %G %a %A"; "%p"
// prints 16 upper-case hex digits; flags "- + 0 space #", width and precision including "*".
// Narrow text is UTF-8 (the ANSI code page); a null string prints "(null)". "%n" prints nothing.
// Never use glibc's swprintf for the product's texts: there "%s" means narrow.

#include <cstdarg>
#include <string>

#include "platform/Win32Types.h"

#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif

// At most `count` units; a terminator only when the text is shorter than `count`. Returns the
// length, or -1 when the text did not fit (then `count` units were written).
int _vsnwprintf(wchar_t* buffer, size_t count, const wchar_t* format, va_list args);
int _snwprintf(wchar_t* buffer, size_t count, const wchar_t* format, ...);
int _vsnprintf(char* buffer, size_t count, const char* format, va_list args);
int _snprintf(char* buffer, size_t count, const char* format, ...);
// The length the text would have, without terminator.
int _vscwprintf(const wchar_t* format, va_list args);
int _vscprintf(const char* format, va_list args);

// Secure forms: the whole text and its terminator must fit `size` units; otherwise the buffer is
// emptied and -1 returned. The _s forms with a count accept _TRUNCATE: cut, terminate, return -1.
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list args);
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...);
int _vsnwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, va_list args);
int _snwprintf_s(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...);
int vsprintf_s(char* buffer, size_t size, const char* format, va_list args);
int sprintf_s(char* buffer, size_t size, const char* format, ...);
int _snprintf_s(char* buffer, size_t size, size_t count, const char* format, ...);

// wsprintf: output cut at 1,023 units plus terminator; returns the units written.
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfA(LPSTR buffer, LPCSTR format, va_list args);
int wsprintfA(LPSTR buffer, LPCSTR format, ...);

// C++ conveniences over the same rules.
std::wstring VFormatW(const wchar_t* format, va_list args);
std::wstring FormatW(const wchar_t* format, ...);
std::string VFormatA(const char* format, va_list args);
std::string FormatA(const char* format, ...);

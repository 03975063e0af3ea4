#pragma once
// The C runtime's string helpers that Windows has and glibc lacks. Case is compared by Unicode
// lower case for wide text and by ASCII for narrow text.

#include <cstddef>
#include <cstdint>

#ifndef _TRUNCATE
#define _TRUNCATE ((size_t)-1)
#endif
#define STRUNCATE 80

template <typename T, size_t N>
constexpr size_t _countof(T (&)[N]) {
    return N;
}

int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
int _wcsicmp(const wchar_t* a, const wchar_t* b);
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count);
int _wtoi(const wchar_t* text);
long _wtol(const wchar_t* text);
int64_t _wtoi64(const wchar_t* text);
int64_t _atoi64(const char* text);

// Secure copies: 0 on success; on overflow the destination is emptied and ERANGE returned, or,
// with count _TRUNCATE, cut and terminated with STRUNCATE returned. EINVAL for null arguments.
int wcscpy_s(wchar_t* dest, size_t size, const wchar_t* source);
int wcsncpy_s(wchar_t* dest, size_t size, const wchar_t* source, size_t count);
int wcscat_s(wchar_t* dest, size_t size, const wchar_t* source);
int strcpy_s(char* dest, size_t size, const char* source);
int strncpy_s(char* dest, size_t size, const char* source, size_t count);
int strcat_s(char* dest, size_t size, const char* source);

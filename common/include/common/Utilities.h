#pragma once
// Free helpers shared by every program: MD5 hex text, text conversions (the ANSI code page is
// UTF-8), command-line splitting, money text, own-path splitting, whole-file I/O, directory walk.
// None of them logs; each reports failure by its result.

#include <cstdint>
#include <string>
#include <vector>

// 32 lower-case hex digits and a terminator into `out` (33 bytes). 1, or 0 when hashing fails.
int Md5HexLower(const void* data, int length, char* out);
// 32 upper-case hex digits and a terminator into `out` (33 wide characters). 1 or 0.
int Md5HexUpper(const char* data, int length, wchar_t* out);
// The same as narrow text into the emptied `out`. 1, or 0 with `out` empty.
int Md5HexUpperNarrow(const std::string& input, std::string* out);

// Each replaces the content of `out` with the converted text.
void WideToAnsi(const std::wstring& in, std::string* out);
void WideToUtf8(const std::wstring& in, std::string* out);
void Utf8ToWide(const std::string& in, std::wstring* out);
void AnsiToWide(const std::string& in, std::wstring* out);
void AnsiToUtf8(const std::string& in, std::string* out);
void Utf8ToAnsi(const std::string& in, std::string* out);

// Appends the tokens of the process's command line, the program's own name first. 0 for null.
int SplitCommandLine(std::vector<std::wstring>* tokens);
// The same rules over a given line: blanks separate tokens, a double quote opens a token that runs
// to the next quote (or the end), an empty or all-blank quoted token is dropped.
int SplitCommandLineText(const wchar_t* line, std::vector<std::wstring>* tokens);

// Money text with the units 万 and 亿 ("12万3456", "1亿2345万"). The text lives in a buffer of the
// calling thread and stays valid until that thread's next call.
const wchar_t* FormatMoney(int64_t amount);

struct ModulePathParts {
    wchar_t folder[260];     // up to and including the last path separator
    wchar_t fileName[260];   // after the last separator
    wchar_t baseName[260];   // file name without extension
    wchar_t extension[260];  // after the last dot of the file name, without the dot
};

// Splits `path` (or, when null, the program's own path) at the last '\' or '/'. 0 for a null
// record, an own path longer than MAX_PATH - 1, or a part that does not fit its field.
int SplitModulePath(ModulePathParts* out, const wchar_t* path = nullptr);

// 1 when the path names something that exists and is not a directory.
int FileExists(const wchar_t* path);
// Reads at most *count bytes from `offset` into `buffer`; *count becomes the number read.
int ReadFileBytes(const wchar_t* path, void* buffer, int* count, int offset);
// Creates or truncates the file and writes `length` bytes.
int WriteFileBytes(const wchar_t* path, const void* data, int length);
// The same for a file readable by the user alone: created 0600, an existing one corrected to it.
int WritePrivateFileBytes(const wchar_t* path, const void* data, int length);

// Called for each file (name set) and, after its files and sub-folders, for each folder itself
// (name null). Returns non-zero to go on, 0 to stop the walk.
using WalkCallback = int (*)(const wchar_t* directory, const wchar_t* name, int user);

// Walks `folder`: its files, then its sub-folders in depth, then the folder itself. 0 for null.
int WalkDirectory(const wchar_t* folder, WalkCallback callback, int user);
// 1 when the walk went through, 0 when it could not open a folder or the callback stopped it.
int WalkDirectoryRecursive(const wchar_t* folder, const wchar_t* relative, WalkCallback callback, int user);

#pragma once
// Path helpers on wide text carried by the uninstaller's program file. A separator is '\' or '/'.

#include <string>

#include "platform/Win32Types.h"

std::wstring GetModuleFolder();   // own program path up to its last separator
std::wstring GetCurrentFolder();  // with a trailing separator; "" when empty
std::wstring GetTempFolder();     // the same for the temporary folder
bool FolderExists(const std::wstring& path);
// Creates the folder named before every "/" but a leading one; 0 for an empty path.
int CreateParentFolders(const std::wstring& path, LPSECURITY_ATTRIBUTES attributes);
std::wstring GetPathRoot(const std::wstring& path);  // "C:\a\b" gives "C:/"
std::wstring GetFolderPart(const std::wstring& path);
std::wstring GetFileNamePart(const std::wstring& path);
std::wstring GetNameWithoutExtension(const std::wstring& path);
std::wstring GetExtension(const std::wstring& path);
std::wstring MakeAbsolutePath(const std::wstring& path);
// The first of base + name + n (+ "." + extension) for n from 2 to 9999 that does not exist; the
// base is the folder when it exists, else the module folder, used as it stands. "" after 9999.
std::wstring GetFreeFileName(const std::wstring& folder, const std::wstring& fileName);
std::wstring GetFreeTempFileName(const std::wstring& fileName);

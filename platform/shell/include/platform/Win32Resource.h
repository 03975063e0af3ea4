#pragma once
// Resources of a module. A program's resources (the pictures of the setup tools, type "PNG") are
// built into the module itself, as on Windows: the build embeds the files with
//   kq_embed_resources(<target> <TYPE> <id or name> <file> [...])
// (platform/shell/CMakeLists.txt), which compiles them into a table that registers itself for
// that module when the module loads. FindResourceW looks there: types and string names compare
// ignoring case, as resource names do on Windows; a null module is the executable.

#include <cstddef>

#include "platform/Win32Memory.h"
#include "platform/Win32Types.h"

struct HRSRC__;
typedef HRSRC__* HRSRC;
// Spelled exactly as the window layer spells it, so that both headers can be included.
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814

// Null with ERROR_RESOURCE_NAME_NOT_FOUND when the module has no such resource.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
// The resource's bytes stay for the life of the module: LockResource gives them, FreeResource
// has nothing to free. The bytes are read-only.
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);

namespace platform {

// One embedded resource: `name` null means the integer name `id`.
struct ResourceEntry {
    const wchar_t* type;
    const wchar_t* name;
    unsigned id;
    const unsigned char* bytes;
    size_t size;
};

// Adds a module's table (kept by reference; it must live as long as the module).
void RegisterResources(HMODULE module, const ResourceEntry* entries, size_t count);

}  // namespace platform

// The resource tables of the loaded modules.

#include <wctype.h>

#include <mutex>
#include <vector>

#include "platform/Win32Kernel.h"
#include "platform/Win32Resource.h"

namespace {

// One registration. The entries are not copied, so the array must outlive all use of the resource
// handles, which point into it.
struct Table {
    HMODULE module;
    const platform::ResourceEntry* entries;
    size_t count;
};

struct Tables {
    std::mutex lock;
    std::vector<Table> all;
};

Tables& tables() {
    static Tables t;
    return t;
}

bool sameText(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b) {
        if (towupper(*a) != towupper(*b)) return false;
    }
    // True only when both texts ended together, so "icon" does not match "icons".
    return *a == *b;
}

bool sameName(const platform::ResourceEntry& e, LPCWSTR name) {
    // A name below 65536 is an id in pointer form and must not be dereferenced; it matches only
    // entries without a name.
    if (IS_INTRESOURCE(name)) return !e.name && e.id == static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name));
    return e.name && sameText(e.name, name);
}

const platform::ResourceEntry* entryOf(HRSRC resource) {
    return reinterpret_cast<const platform::ResourceEntry*>(resource);
}

}  // namespace

namespace platform {

void RegisterResources(HMODULE module, const ResourceEntry* entries, size_t count) {
    Tables& t = tables();
    std::lock_guard<std::mutex> guard(t.lock);
    t.all.push_back({module, entries, count});
}

}  // namespace platform

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    // Types are compared as text, so a numeric type is turned away before sameText would read it
    // as a pointer.
    if (!name || !type || IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    if (!module) module = GetModuleHandleW(nullptr);
    Tables& t = tables();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const Table& table : t.all) {
        if (table.module != module) continue;
        for (size_t i = 0; i < table.count; ++i) {
            const platform::ResourceEntry& e = table.entries[i];
            if (sameText(e.type, type) && sameName(e, name)) {
                // Points into the registered array, not into t.all, so later registrations do not
                // move it.
                return reinterpret_cast<HRSRC>(const_cast<platform::ResourceEntry*>(&e));
            }
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // The handle is the address of the bytes themselves, not a GlobalAlloc block; LockResource
    // passes it on and FreeResource has nothing to free.
    return resource ? const_cast<unsigned char*>(entryOf(resource)->bytes) : nullptr;
}

DWORD SizeofResource(HMODULE, HRSRC resource) { return resource ? static_cast<DWORD>(entryOf(resource)->size) : 0; }

LPVOID LockResource(HGLOBAL loaded) { return loaded; }

BOOL FreeResource(HGLOBAL) { return FALSE; }

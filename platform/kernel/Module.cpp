// The own program's and libraries' paths, and process exit.
#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Win32Kernel.h"
#include "platform/Win32Strings.h"
#include "platform/Win32Text.h"

namespace {

// Reads the link once and keeps the result for the life of the process. readlink adds no
// terminator, so the string is built from the returned length. A failure gives an empty string,
// which CopyOut reports as ERROR_INVALID_HANDLE.
std::string ExecutablePath() {
    static const std::string path = [] {
        char buffer[PATH_MAX];
        ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return std::string(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    }();
    return path;
}

HMODULE MainModule() {
    // AT_PHDR is the address of the main program's own headers, so the lookup gives the program's
    // base even when this code sits in a shared library.
    static const HMODULE module = platform::ModuleOfAddress(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
    return module;
}

std::string ModulePath(HMODULE module) {
    // The main program goes through /proc/self/exe because dladdr may give only the name it was
    // started with.
    if (module == nullptr || module == MainModule()) return ExecutablePath();
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(module), &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == 0)
        return {};
    char resolved[PATH_MAX];
    return realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string(info.dli_fname);
}

// Copies with GetModuleFileName's truncation rule: cut to size - 1, terminated, returns size.
template <typename Char>
DWORD CopyOut(const std::basic_string<Char>& text, Char* buffer, DWORD size) {
    if (text.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The terminator needs a place too. Ten characters with size 10 are cut to nine and return 10;
    // with size 11 they fit and also return 10. Only the last error tells the two apart, so
    // success sets it as well.
    if (text.size() >= size) {
        std::memcpy(buffer, text.data(), (size - 1) * sizeof(Char));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(Char));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(text.size());
}

std::mutex& HookLock() {
    // Never freed, so hooks can still be added while static objects are being destroyed.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::vector<void (*)()>& Hooks() {
    static auto* hooks = new std::vector<void (*)()>;
    return *hooks;
}

}  // namespace

namespace platform {

HMODULE ModuleOfAddress(const void* address) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
    return reinterpret_cast<HMODULE>(info.dli_fbase);
}

void AddExitHook(void (*hook)()) {
    std::lock_guard<std::mutex> guard(HookLock());
    Hooks().push_back(hook);
}

}  // namespace platform

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
    return CopyOut(platform::ToWide(ModulePath(module)), fileName, size);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    return CopyOut(ModulePath(module), fileName, size);
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName == nullptr) return MainModule();
    // A Windows library name "Name.dll" is the shared library "libName.so" here.
    std::string name = platform::ToUtf8(moduleName);
    size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // "C:\app\Name.dll" has become "Name.dll" by now and turns into "libName.so". Other names are
    // looked up as they stand.
    if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".dll") == 0)
        name = "lib" + name.substr(0, name.size() - 4) + ".so";
    // RTLD_NOLOAD finds a library only if it is already loaded, but still adds a reference, which
    // the dlclose below gives back.
    void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // The handle is the library's base address, as ModuleOfAddress gives it.
    link_map* map = nullptr;
    HMODULE module = nullptr;
    // l_ld points to the library's dynamic section, an address inside its mapping, from which the
    // base can be found.
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr) module = platform::ModuleOfAddress(map->l_ld);
    dlclose(library);
    return module;
}

void ExitProcess(UINT exitCode) {
    std::vector<void (*)()> hooks;
    {
        std::lock_guard<std::mutex> guard(HookLock());
        // The hooks run from a copy, outside the lock, so a hook may call AddExitHook without
        // deadlock. A hook added that late is not run.
        hooks = Hooks();
    }
    for (auto hook : hooks) hook();
    // _exit runs no atexit handlers or static destructors and flushes no streams, so buffered
    // output must be written here.
    fflush(nullptr);
    _exit(static_cast<int>(exitCode));
}

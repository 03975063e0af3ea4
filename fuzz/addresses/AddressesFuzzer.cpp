// Picture and page addresses that come from the server: the picture cache's file name made from an
// address, and a page address handed to the shell. The cache name must stay one plain file name
// whatever the address holds; the shell must open nothing but a well-formed web address (PATH is
// emptied here, so even a web address starts no browser).
#include "common/UrlFileDownload.h"
#include "common/Utilities.h"

#include "platform/Win32Shell.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("PATH", "/nonexistent", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring address;
    Utf8ToWide(std::string(reinterpret_cast<const char*>(data), size), &address);
    std::wstring name = UrlFileDownload::CacheFileName(address);
    if (name.size() < 32 || name.find_first_of(L"/\\") != std::wstring::npos ||
        name.find(L"..") != std::wstring::npos) {
        std::abort();
    }
    // The page links of the room and the hall reach the shell only as web addresses.
    if (address.rfind(L"http://", 0) == 0 || address.rfind(L"https://", 0) == 0) {
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, 1);
    }
    return 0;
}

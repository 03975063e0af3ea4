/*
 * Builds the product's folders under the user's application-data and internet-cache folders; the
 * shell lookup creates nothing on disk.
 */
#include "common/WebStorage.h"

#include "platform/Win32Shell.h"

namespace {

constexpr const char* kProductName = "Virlo_Entertainment";

std::string ProductFolderIn(int csidl) {
    char folder[MAX_PATH] = {};
    // A failed lookup gives an empty string, which both callers test for.
    return SHGetSpecialFolderPathA(nullptr, folder, csidl, FALSE) ? std::string(folder) + "/" + kProductName : "";
}

}  // namespace

WebStorageFolders ProductWebStorage(const std::string& program) {
    const std::string data = ProductFolderIn(CSIDL_APPDATA);
    const std::string cache = ProductFolderIn(CSIDL_INTERNET_CACHE);
    // Both or neither: without this check a failed lookup would leave "/" + program, a path at the
    // filesystem root.
    if (data.empty() || cache.empty()) return {};
    return {data + "/" + program, cache + "/" + program};
}

std::vector<std::string> ProductWebStorageRoots() {
    std::vector<std::string> roots;
    for (const int csidl : {CSIDL_APPDATA, CSIDL_INTERNET_CACHE}) {
        const std::string root = ProductFolderIn(csidl);
        if (!root.empty()) roots.push_back(root);
    }
    return roots;
}

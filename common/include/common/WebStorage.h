#pragma once
// Where the product's programs keep what their web pages leave between runs (local storage,
// cookies, the disk cache), under the product's own name: "Virlo_Entertainment/<program>" in the
// user's configuration folder and in the user's cache folder.

#include <string>
#include <vector>

struct WebStorageFolders {
    std::string data;
    std::string cache;
};

WebStorageFolders ProductWebStorage(const std::string& program);

// The folders that hold every program's, which the uninstaller removes.
std::vector<std::string> ProductWebStorageRoots();

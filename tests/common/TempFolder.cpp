/*
 * Makes a unique folder with mkdtemp and deletes its tree on destruction.
 */
#include "TempFolder.h"

#include <stdlib.h>

#include <stdexcept>

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kqcommon-XXXXXX").string();
    // mkdtemp overwrites the X's inside pattern's own buffer.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

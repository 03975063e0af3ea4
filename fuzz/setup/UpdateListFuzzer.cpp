// The update list as a server could send it: whatever the reader accepts stays inside the product
// folder, and the accepted list reads back the same after writing.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "update/UpdateList.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

// Whether path and name, joined, stay below the folder they are put after. The name may hold no
// separator, and the whole may not begin with a separator or a drive such as "C:". An empty
// component, as in "a//b", passes, since it does not lead upwards.
bool Inside(const ListedFile& file) {
    const std::string whole = file.path + file.name;
    if (file.name.empty() || file.name.find_first_of("/\\") != std::string::npos) return false;
    // The name was found non-empty above, so whole[0] exists even when the path is empty.
    if (whole[0] == '/' || whole[0] == '\\' ||
        (whole.size() > 1 && std::isalpha(static_cast<unsigned char>(whole[0])) && whole[1] == ':'))
        return false;
    size_t start = 0;
    // The end is capped at the size, so the last component is tested too, and start then passes
    // the size and ends the loop. "a/../b" gives "a", then "..", which refuses it.
    for (size_t end; start <= whole.size(); start = end + 1) {
        end = std::min(whole.find_first_of("/\\", start), whole.size());
        const std::string component = whole.substr(start, end - start);
        if (component == "." || component == "..") return false;
    }
    for (const unsigned char c : whole) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UpdateList list;
    if (!ReadUpdateList(std::string(reinterpret_cast<const char*>(data), size), &list)) return 0;
    UpdateList again;
    Require(ReadUpdateList(WriteUpdateList(list), &again));
    Require(again.version == list.version && again.hasTimestamp == list.hasTimestamp &&
            again.files.size() == list.files.size());
    // The counts were found equal above, so the same index is valid in both lists.
    for (size_t i = 0; i < list.files.size(); ++i) {
        const ListedFile& file = list.files[i];
        Require(Inside(file) && file.length >= 0);
        Require(again.files[i].path == file.path && again.files[i].name == file.name &&
                again.files[i].crc32 == file.crc32 && again.files[i].length == file.length);
        Require(ListedFileUrl("https://h/", list, file).size() >= file.name.size());
    }
    return 0;
}

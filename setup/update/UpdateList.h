#pragma once
// "update.xml": the list of the product's files on an update server. Only the position of an
// element counts, never its name: the root, its first child element (the list, with "version" and
// an optional "timestamp"), and that element's child elements, one per file, with "path", "name",
// "length" and "crc32". A file's URL is base + version + path + name [+ "?" + timestamp], its
// local file path + name below the product folder.

#include <cstdint>
#include <string>
#include <vector>

struct ListedFile {
    std::string path;  // folder below the product folder as it goes into URLs: "Bin/" or ""
    std::string name;
    int64_t length = 0;  // bytes, the most a download may bring; a missing or negative length counts as 0
    std::string crc32;   // "%08X" of the file
};

struct UpdateList {
    std::string version;
    bool hasTimestamp = false;
    std::string timestamp;
    std::vector<ListedFile> files;
};

// False when the text is not XML, or when the list is refused as a whole: no list element, a
// missing "version", "path", "name" or "crc32", or a file path that could leave the product
// folder (absolute, a drive letter, a "." or ".." component, a control character, a name that is
// empty or holds a separator).
bool ReadUpdateList(const std::string& text, UpdateList* list);

// The document ReadUpdateList reads back as `list`.
std::string WriteUpdateList(const UpdateList& list);

std::string ListedFileUrl(const std::string& base, const UpdateList& list, const ListedFile& file);

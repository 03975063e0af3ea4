/*
 * Converts the update list between XML text and UpdateList, and builds the URL of a listed file.
 * Reading fills a local list and hands it over only after each entry has passed, so one bad entry
 * refuses the whole and leaves the caller's list untouched. KQUpdateDlg later joins path and name
 * into the file it writes, so the path rules have to be enforced here.
 */
#include "update/UpdateList.h"

#include <tinyxml2.h>

#include "shared/ProductPath.h"

namespace {

constexpr const char* kVersion = "version";
constexpr const char* kTimestamp = "timestamp";
constexpr const char* kPath = "path";
constexpr const char* kName = "name";
constexpr const char* kLength = "length";
constexpr const char* kCrc32 = "crc32";

// The server decides which files change, never where they go: nothing may leave the product folder.
bool StaysInside(const ListedFile& file) {
    // Checked as joined, since that is the string a download opens: path "C" and name ":a.exe"
    // form a drive letter only together.
    const std::string whole = file.path + file.name;
    if (file.name.empty() || setup::IsAbsolutePath(whole) || setup::HasControlCharacter(whole) ||
        setup::HasDotComponent(whole)) {
        return false;
    }
    for (const char c : file.name) {
        // Folders belong in the path: the download creates parent folders from the path alone.
        if (setup::IsSeparator(c)) return false;
    }
    return true;
}

bool ReadFile(const tinyxml2::XMLElement& element, ListedFile* file) {
    const char* path = element.Attribute(kPath);
    const char* name = element.Attribute(kName);
    const char* crc32 = element.Attribute(kCrc32);
    // A missing attribute is null and must not reach std::string. An empty path is allowed and
    // means the product folder itself.
    if (!path || !name || !crc32) return false;
    file->path = path;
    file->name = name;
    file->crc32 = crc32;
    int64_t length = 0;
    // A missing, unreadable or negative length becomes 0 instead of refusing the entry. The
    // download takes it as its cap, so the first body byte of such a file is already too many.
    file->length = element.QueryInt64Attribute(kLength, &length) == tinyxml2::XML_SUCCESS && length > 0 ? length : 0;
    return StaysInside(*file);
}

}  // namespace

bool ReadUpdateList(const std::string& text, UpdateList* list) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) return false;
    const tinyxml2::XMLElement* listElement = document.RootElement()->FirstChildElement();
    if (!listElement || !listElement->Attribute(kVersion)) return false;
    UpdateList read;
    read.version = listElement->Attribute(kVersion);
    const char* timestamp = listElement->Attribute(kTimestamp);
    // Kept apart from the text, because an empty timestamp still adds "?" to the URLs while an
    // absent one adds nothing.
    read.hasTimestamp = timestamp != nullptr;
    read.timestamp = timestamp ? timestamp : "";
    // No element name is asked for, so any child lacking the file attributes refuses the list. A
    // list without children is accepted as empty.
    for (const tinyxml2::XMLElement* element = listElement->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        ListedFile file;
        if (!ReadFile(*element, &file)) return false;
        read.files.push_back(std::move(file));
    }
    *list = std::move(read);
    return true;
}

std::string WriteUpdateList(const UpdateList& list) {
    tinyxml2::XMLDocument document;
    // The document owns the nodes it makes, so none is freed here.
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement("update");
    document.InsertEndChild(root);
    tinyxml2::XMLElement* files = document.NewElement("files");
    root->InsertEndChild(files);
    files->SetAttribute(kVersion, list.version.c_str());
    if (list.hasTimestamp) files->SetAttribute(kTimestamp, list.timestamp.c_str());
    for (const ListedFile& file : list.files) {
        tinyxml2::XMLElement* element = document.NewElement("file");
        element->SetAttribute(kPath, file.path.c_str());
        element->SetAttribute(kName, file.name.c_str());
        element->SetAttribute(kLength, file.length);
        element->SetAttribute(kCrc32, file.crc32.c_str());
        files->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating null, which the string must not include.
    return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

std::string ListedFileUrl(const std::string& base, const UpdateList& list, const ListedFile& file) {
    // Nothing is put between the parts, so they must bring their own slashes: version "5/", path
    // "Bin/", name "a.dll" and timestamp "7" add "5/Bin/a.dll?7" to the base.
    std::string url = base + list.version + file.path + file.name;
    if (list.hasTimestamp) url += "?" + list.timestamp;
    return url;
}

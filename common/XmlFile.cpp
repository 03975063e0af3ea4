/*
 * Loads an XML file into a tinyxml2 document, telling an absent file from one that is there but
 * refused. Both loaders start with CheckSize and return its result unless it is Loaded. One then
 * leaves the reading to tinyxml2; the other reads the bytes itself and converts them to UTF-8
 * before parsing.
 */
#include "common/XmlFile.h"

#include "XmlEncoding.h"

#include "common/LogWriter.h"

#include <tinyxml2.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace {

// Missing when nothing is there, Refused (logged) when the file is over the bound, else Loaded.
XmlFileResult CheckSize(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return XmlFileResult::Missing;
    }
    // A file of exactly the bound still passes.
    if (status.st_size > kMaxXmlFileBytes) {
        WriteLogLine(L"文件未读取:%S 大小%lld字节,超过上限%lld字节", path.c_str(),
                     static_cast<long long>(status.st_size), kMaxXmlFileBytes);
        return XmlFileResult::Refused;
    }
    return XmlFileResult::Loaded;
}

XmlFileResult Refuse(const std::string& path, const char* why) {
    WriteLogLine(L"文件未读取:%S %S", path.c_str(), why);
    return XmlFileResult::Refused;
}

}  // namespace

XmlFileResult LoadXmlFile(const std::string& path, tinyxml2::XMLDocument* document) {
    const XmlFileResult size = CheckSize(path);
    if (size != XmlFileResult::Loaded) {
        return size;
    }
    const tinyxml2::XMLError loaded = document->LoadFile(path.c_str());
    // The file can vanish after CheckSize has seen it; that still counts as Missing and is not
    // logged.
    if (loaded == tinyxml2::XML_ERROR_FILE_NOT_FOUND) {
        return XmlFileResult::Missing;
    }
    if (loaded != tinyxml2::XML_SUCCESS) {
        return Refuse(path, document->ErrorStr());
    }
    return XmlFileResult::Loaded;
}

XmlFileResult LoadDeclaredXmlFile(const std::string& path, tinyxml2::XMLDocument* document) {
    const XmlFileResult size = CheckSize(path);
    if (size != XmlFileResult::Loaded) {
        return size;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Refuse(path, "cannot be opened");
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return Refuse(path, "read error");
    }
    std::string why;
    // Must come before Parse, since tinyxml2 takes its input as UTF-8 whatever the declaration
    // says.
    if (!XmlTextToUtf8(&text, &why)) {
        return Refuse(path, why.c_str());
    }
    // An empty file gets this far and is Refused, as tinyxml2 reports an empty document as an
    // error.
    if (document->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return Refuse(path, document->ErrorStr());
    }
    return XmlFileResult::Loaded;
}

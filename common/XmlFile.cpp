#include "common/XmlFile.h"

#include "common/LogWriter.h"

#include <tinyxml2.h>

#include <sys/stat.h>

XmlFileResult LoadXmlFile(const std::string& path, tinyxml2::XMLDocument* document) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return XmlFileResult::Missing;
    }
    if (status.st_size > kMaxXmlFileBytes) {
        WriteLogLine(L"文件未读取:%S 大小%lld字节,超过上限%lld字节", path.c_str(),
                     static_cast<long long>(status.st_size), kMaxXmlFileBytes);
        return XmlFileResult::Refused;
    }
    const tinyxml2::XMLError loaded = document->LoadFile(path.c_str());
    if (loaded == tinyxml2::XML_ERROR_FILE_NOT_FOUND) {
        return XmlFileResult::Missing;
    }
    if (loaded != tinyxml2::XML_SUCCESS) {
        WriteLogLine(L"文件未读取:%S %S", path.c_str(), document->ErrorStr());
        return XmlFileResult::Refused;
    }
    return XmlFileResult::Loaded;
}

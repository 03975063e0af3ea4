#include "install/payload/PayloadExtractor.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <climits>
#include <memory>
#include <new>

#include "install/payload/Payload.h"
#include "shared/ProductPath.h"
#include "shared/StagedFile.h"

namespace {

constexpr size_t kNameBuffer = 260;
constexpr mode_t kNewEntryModeLimit = 0755;
constexpr mode_t kModeWithoutUnixAttributes = 0644;
constexpr unsigned kUnixHost = 3;  // the "version made by" high byte of an archive made on Unix

enum class EntryStep { Written, Skipped, Failed };

std::string NativeName(std::string name)
{
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

mode_t EntryMode(const unz_file_info& info)
{
    if ((info.version >> 8) != kUnixHost) return kModeWithoutUnixAttributes;
    return static_cast<mode_t>(info.external_fa >> 16) & kNewEntryModeLimit;
}

bool IsFolder(const std::string& path)
{
    struct stat status{};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The entry the archive stands on: nothing for folders and empty files, else one buffer of its
// size, one read, the CRC check at its close, one file.
EntryStep ExtractEntry(unzFile zip, const std::string& productFolder, ExtractionProgress* progress)
{
    char name[kNameBuffer] = {};
    unz_file_info info{};
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
        return EntryStep::Failed;
    }
    if (info.uncompressed_size == 0) return EntryStep::Skipped;
    if (info.size_filename >= kNameBuffer || !IsWritableEntryName(name) || info.uncompressed_size > INT_MAX) {
        return EntryStep::Failed;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) return EntryStep::Failed;
    const auto size = static_cast<unsigned>(info.uncompressed_size);
    std::unique_ptr<unsigned char[]> data(new (std::nothrow) unsigned char[size]);
    const bool read = data && unzReadCurrentFile(zip, data.get(), size) == static_cast<int>(size);
    const bool checked = unzCloseCurrentFile(zip) == UNZ_OK;
    if (!read || !checked) return EntryStep::Failed;
    progress->Entering(name);
    return WriteExtractedFile(productFolder, name, data.get(), size, EntryMode(info)) ? EntryStep::Written
                                                                                     : EntryStep::Failed;
}

bool WriteStaged(const std::string& path, const void* data, size_t size, mode_t mode)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !CreateFolderTree(path.substr(0, slash))) return false;
    setup::StagedFile file;
    return file.Create(path) && file.Write(data, size) && file.Finish() && file.Commit(mode);
}

}  // namespace

bool IsWritableEntryName(const std::string& name)
{
    return !name.empty() && name.size() < kNameBuffer && !setup::IsAbsolutePath(name) &&
           !setup::HasControlCharacter(name) && !setup::HasDotComponent(name) && !setup::HasEmptyComponent(name);
}

bool CreateFolderTree(const std::string& folder)
{
    if (folder.empty() || folder[0] != '/') return false;
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0777);
    }
    mkdir(folder.c_str(), 0777);
    return IsFolder(folder);
}

bool WriteExtractedFile(const std::string& productFolder, const std::string& name, const void* data, size_t size,
                        mode_t mode)
{
    return WriteStaged(productFolder + NativeName(name), data, size, mode);
}

bool WriteWebNeedXml(const std::string& productFolder, int32_t companyId)
{
    const std::string text = WebNeedXmlText(companyId);
    return WriteStaged(productFolder + "Bin/Resources/WebNeed.xml", text.data(), text.size(), 0644);
}

ExtractionResult ExtractPayload(MemoryFile* archive, int32_t companyId, const std::string& productFolder,
                                ExtractionProgress* progress)
{
    zlib_filefunc_def functions;
    FillMemoryFileFunctions(&functions);
    archive->position = 0;
    unzFile zip = unzOpen2(reinterpret_cast<const char*>(archive), &functions);
    unz_global_info global{};
    if (!zip || unzGetGlobalInfo(zip, &global) != UNZ_OK) {
        if (zip) unzClose(zip);
        return ExtractionResult::Failed;
    }
    uint32_t written = 0;
    int step = unzGoToFirstFile(zip);
    while (step == UNZ_OK) {
        const EntryStep entry = ExtractEntry(zip, productFolder, progress);
        if (entry == EntryStep::Failed) break;
        if (entry == EntryStep::Written) progress->SetProgress(static_cast<float>(++written) / global.number_entry);
        step = unzGoToNextFile(zip);
    }
    unzClose(zip);
    if (step != UNZ_END_OF_LIST_OF_FILE) return ExtractionResult::Failed;
    return WriteWebNeedXml(productFolder, companyId) ? ExtractionResult::Done : ExtractionResult::Failed;
}

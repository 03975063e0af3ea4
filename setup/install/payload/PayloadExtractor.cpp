#include "install/payload/PayloadExtractor.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

#include "install/payload/Payload.h"
#include "shared/ProductPath.h"
#include "shared/StagedFile.h"

namespace {

constexpr size_t kNameBuffer = 260;
constexpr mode_t kNewEntryModeLimit = 0755;
constexpr mode_t kModeWithoutUnixAttributes = 0644;
constexpr unsigned kUnixHost = 3;             // the "version made by" high byte of an archive made on Unix
constexpr unsigned kBlockBytes = 256u << 10;  // an entry passes through memory one block at a time

enum class EntryStep { Written, Skipped, Failed };

std::string NativeName(std::string name) {
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

mode_t EntryMode(const unz_file_info& info) {
    if ((info.version >> 8) != kUnixHost) return kModeWithoutUnixAttributes;
    return static_cast<mode_t>(info.external_fa >> 16) & kNewEntryModeLimit;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Fills a staged file at `path` (its folders made as needed) and moves it into place only when
// `fill` reports its content whole and checked.
bool WriteStaged(const std::string& path, const std::function<bool(setup::StagedFile*)>& fill, mode_t mode) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || !CreateFolderTree(path.substr(0, slash))) return false;
    setup::StagedFile file;
    return file.Create(path) && fill(&file) && file.Finish() && file.Commit(mode);
}

// Copies the open entry into `file` block by block; true when exactly its listed size came.
bool CopyEntry(unzFile zip, uint64_t size, setup::StagedFile* file) {
    std::vector<unsigned char> block(kBlockBytes);
    uint64_t copied = 0;
    for (int got; (got = unzReadCurrentFile(zip, block.data(), kBlockBytes)) != 0;) {
        if (got < 0 || !file->Write(block.data(), static_cast<size_t>(got))) return false;
        copied += static_cast<uint64_t>(got);
    }
    return copied == size;
}

// The entry the archive stands on: nothing for folders and empty files, else its data streamed
// into a staged file that takes its place once the CRC check at the entry's close has passed.
EntryStep ExtractEntry(unzFile zip, const std::string& productFolder, ExtractionProgress* progress) {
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
    progress->Entering(name);
    bool closed = false;
    const bool written = WriteStaged(
        productFolder + NativeName(name),
        [&](setup::StagedFile* file) {
            const bool copied = CopyEntry(zip, info.uncompressed_size, file);
            closed = true;
            return unzCloseCurrentFile(zip) == UNZ_OK && copied;
        },
        EntryMode(info));
    if (!closed) unzCloseCurrentFile(zip);
    return written ? EntryStep::Written : EntryStep::Failed;
}

}  // namespace

bool IsWritableEntryName(const std::string& name) {
    return !name.empty() && name.size() < kNameBuffer && !setup::IsAbsolutePath(name) &&
           !setup::HasControlCharacter(name) && !setup::HasDotComponent(name) && !setup::HasEmptyComponent(name);
}

bool CreateFolderTree(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0777);
    }
    mkdir(folder.c_str(), 0777);
    return IsFolder(folder);
}

bool WriteExtractedFile(const std::string& productFolder, const std::string& name, const void* data, size_t size,
                        mode_t mode) {
    return WriteStaged(
        productFolder + NativeName(name), [&](setup::StagedFile* file) { return file->Write(data, size); }, mode);
}

bool WriteWebNeedXml(const std::string& productFolder, int32_t companyId) {
    const std::string text = WebNeedXmlText(companyId);
    return WriteExtractedFile(productFolder, "Bin/Resources/WebNeed.xml", text.data(), text.size(), 0644);
}

ExtractionResult ExtractPayload(MemoryFile* archive, int32_t companyId, const std::string& productFolder,
                                ExtractionProgress* progress) {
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
        if (progress->Stopping()) {
            unzClose(zip);
            return ExtractionResult::Stopped;
        }
        const EntryStep entry = ExtractEntry(zip, productFolder, progress);
        if (entry == EntryStep::Failed) break;
        if (entry == EntryStep::Written) {
            // The central directory's count can be short of the entries it lists; the bar never
            // passes its end for that.
            ++written;
            progress->SetProgress(static_cast<float>(written) / std::max<uLong>(global.number_entry, written));
        }
        step = unzGoToNextFile(zip);
    }
    unzClose(zip);
    if (step != UNZ_END_OF_LIST_OF_FILE) return ExtractionResult::Failed;
    return WriteWebNeedXml(productFolder, companyId) ? ExtractionResult::Done : ExtractionResult::Failed;
}

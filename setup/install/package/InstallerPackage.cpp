/*
 * Collects the build's files, packs them into a temporary archive beside the output and joins
 * program, archive and trailer into one file. WriteInstaller drives it: WriteArchive asks
 * ProductFiles for the names, reads each file whole and hands it to ZipWriter, and the finished
 * archive is read back into memory. A file that cannot be read or added fails the whole run, while
 * a folder that cannot be opened just adds no names.
 */
#include "install/package/InstallerPackage.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "install/package/ZipWriter.h"
#include "install/payload/Payload.h"
#include "shared/StagedFile.h"

namespace fs = std::filesystem;

namespace {

const char* const kWebNeed = "Bin/Resources/WebNeed.xml";

// Names a run writes, or that are not for users.
const std::set<std::string> kLeftOutNames = {"DeveloperAccounts.xml"};
// Folders below "Bin/Resources/" that the programs fill at run time.
const std::set<std::string> kRunTimeFolders = {"PresentPic", "tmpAni"};
// Files at the top of the product folder and directly in "Bin/".
const std::set<std::string> kProgramFolderExtensions = {".exe", ".so", ".xml", ".conf", ".ttf", ".ttc", ".otf"};

bool ReadWhole(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that did not open sets no bad bit, so is_open is asked as well; an empty file
    // succeeds with no bytes.
    return !in.bad() && in.is_open();
}

// Mode 0640 leaves a file out and 0644 keeps it, so a build file must be readable by others to be
// shipped.
bool IsLeftOut(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || kLeftOutNames.count(name) || entry.path().extension() == ".log") return true;
    // A file that its owner alone may read belongs to that user (remembered accounts and the like).
    return (entry.symlink_status().permissions() & fs::perms::others_read) == fs::perms::none;
}

void AddFolderFiles(const fs::path& root, const fs::path& folder, bool programFolder, std::vector<std::string>* files) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        // symlink_status does not follow links, so a symbolic link is neither a folder nor a
        // regular file here and is passed over.
        const fs::file_status status = entry.symlink_status();
        const fs::path relative = entry.path().lexically_relative(root);
        if (fs::is_directory(status)) {
            const std::string name = entry.path().filename().string();
            // Of the top folders only "Bin" is entered, and below it only "Resources". In there
            // the run-time names are skipped at any depth, "Bin/Resources/a/tmpAni" too.
            const bool resources = relative == "Bin" || relative == "Bin/Resources" ||
                                   (relative.string().rfind("Bin/Resources/", 0) == 0 && !kRunTimeFolders.count(name));
            if (resources && name[0] != '.') AddFolderFiles(root, entry.path(), relative == "Bin", files);
        } else if (fs::is_regular_file(status) && !IsLeftOut(entry)) {
            if (!programFolder || kProgramFolderExtensions.count(entry.path().extension().string())) {
                files->push_back(relative.generic_string());
            }
        }
    }
}

bool WriteArchive(const std::string& productFolder, int32_t companyId, const std::string& path) {
    ZipWriter zip;
    if (!zip.Open(path)) return false;
    const std::vector<std::string> files = ProductFiles(productFolder);
    for (const std::string& name : files) {
        std::string bytes;
        struct stat status {};
        const std::string source = productFolder + "/" + name;
        if (!ReadWhole(source, &bytes) || stat(source.c_str(), &status) != 0 ||
            !zip.Add(name, bytes, status.st_mode & 0777)) {
            return false;
        }
    }
    // The binary search relies on ProductFiles returning its names sorted.
    if (!std::binary_search(files.begin(), files.end(), kWebNeed) &&
        !zip.Add(kWebNeed, WebNeedXmlText(companyId), 0644)) {
        return false;
    }
    return zip.Close();
}

}  // namespace

std::vector<std::string> ProductFiles(const std::string& productFolder) {
    std::vector<std::string> files;
    AddFolderFiles(productFolder, productFolder, true, &files);
    std::sort(files.begin(), files.end());
    return files;
}

// Least significant byte first: a length of 0x00012345 gives 45 23 01 00. The id goes through
// uint32_t so that a negative one keeps its bit pattern: -1 gives FF FF FF FF.
std::string InstallerTrailer(uint32_t archiveLength, int32_t companyId) {
    const auto id = static_cast<uint32_t>(companyId);
    std::string trailer;
    for (const uint32_t value : {archiveLength, id}) {
        for (int shift = 0; shift < 32; shift += 8) trailer.push_back(static_cast<char>(value >> shift & 0xFF));
    }
    return trailer;
}

bool WriteInstaller(const std::string& program, const std::string& productFolder, int32_t companyId,
                    const std::string& output) {
    const std::string archivePath = output + ".zip.part";
    std::string programBytes;
    std::string archive;
    const bool ready = ReadWhole(program, &programBytes) && WriteArchive(productFolder, companyId, archivePath) &&
                       ReadWhole(archivePath, &archive);
    // Goes whether or not the steps above worked; on success its bytes are already in `archive`.
    std::remove(archivePath.c_str());
    // The trailer has 32 bits for the archive's length, so a larger archive is refused, not cut
    // short.
    if (!ready || archive.size() > UINT32_MAX) return false;
    const std::string trailer = InstallerTrailer(static_cast<uint32_t>(archive.size()), companyId);
    setup::StagedFile file;
    // The chain stops at the first step that fails, so Commit is reached only after all three
    // parts are written and finished.
    return file.Create(output) && file.Write(programBytes.data(), programBytes.size()) &&
           file.Write(archive.data(), archive.size()) && file.Write(trailer.data(), trailer.size()) && file.Finish() &&
           file.Commit(0755);
}

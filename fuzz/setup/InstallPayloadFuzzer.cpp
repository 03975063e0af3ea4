// An installer file as anyone could hand it over: the trailer is checked, the archive is read
// through the memory file functions, and whatever is written lands below the product folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "install/payload/Payload.h"
#include "install/payload/PayloadExtractor.h"

namespace fs = std::filesystem;

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

class Silent : public ExtractionProgress {
public:
    void SetProgress(float fraction) override { Require(fraction > 0 && fraction <= 1); }
};

// In memory where there is such a file system: every extracted file is synced to its disk.
const fs::path& Scratch() {
    static const fs::path folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "kq-payload-fuzz-XXXXXX").string();
        Require(mkdtemp(pattern.data()) != nullptr);
        return fs::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path installer = Scratch() / "KQInstall.exe";
    std::ofstream(installer, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    MemoryFile archive;
    int32_t companyId = 0;
    HGLOBAL block = nullptr;
    if (!ReadPayload(installer.string(), &archive, &companyId, &block)) return 0;
    Require(archive.size >= 22 && archive.size + 8 <= size);
    Silent progress;
    const fs::path install = Scratch() / "install";
    ExtractPayload(&archive, companyId, (install / "Virlo_Entertainment").string() + "/", &progress);
    for (const auto& entry : fs::directory_iterator(Scratch())) {
        Require(entry.path() == installer || entry.path() == install);
    }
    if (fs::exists(install)) {
        for (const auto& entry : fs::directory_iterator(install))
            Require(entry.path().filename() == "Virlo_Entertainment");
        for (const auto& entry : fs::recursive_directory_iterator(install)) Require(!entry.is_symlink());
    }
    fs::remove_all(install);
    GlobalUnlock(block);
    GlobalFree(block);
    return 0;
}

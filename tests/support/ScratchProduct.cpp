#include "ScratchProduct.h"

#include <fstream>
#include <iterator>

namespace kqtest {

namespace fs = std::filesystem;

namespace {

// Written by the programs or by a platform for them: never shared with the built product.
bool WrittenResource(const std::string& name) {
    return name.rfind("Tmp", 0) == 0 || name.rfind("tmp", 0) == 0 || name == "hallconfig.xml" ||
           name == "maintain.xml" || name == "userinfo.xml" || name == "refused";
}

}  // namespace

ScratchProduct::ScratchProduct(const fs::path& builtBin) {
    fs::create_directories(Bin() / "Resources");
    fs::create_directories(Runtime());
    fs::permissions(Runtime(), fs::perms::owner_all);
    for (const fs::directory_entry& entry : fs::directory_iterator(builtBin)) {
        const fs::path name = entry.path().filename();
        if (entry.is_directory() || name.extension() == ".log" || name == "config.xml") continue;
        if (name.extension() == ".exe") {
            Place(entry.path(), fs::relative(Bin() / name, Root()));
        } else {
            fs::create_symlink(entry.path(), Bin() / name);
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(builtBin / "Resources")) {
        const std::string name = entry.path().filename().string();
        if (!WrittenResource(name)) fs::create_symlink(entry.path(), Bin() / "Resources" / name);
    }
}

void ScratchProduct::Place(const fs::path& program, const fs::path& to) const {
    const fs::path target = Root() / to;
    fs::create_directories(target.parent_path());
    fs::remove(target);
    // Hard-linked where the folders allow it (the programs are large), else copied.
    std::error_code linked;
    fs::create_hard_link(program, target, linked);
    if (linked) fs::copy_file(program, target);
}

void ScratchProduct::Write(const fs::path& relative, const std::string& text) const {
    // A file shared with the built product by a link is replaced, never written through the link.
    if (fs::is_symlink(Root() / relative)) fs::remove(Root() / relative);
    std::ofstream(Root() / relative, std::ios::binary | std::ios::trunc) << text;
}

std::string ScratchProduct::Read(const fs::path& relative) const {
    std::ifstream in(Root() / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kqtest

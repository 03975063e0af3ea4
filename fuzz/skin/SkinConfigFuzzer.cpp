// "SkinConfig.xml" bytes through SkinManager::LoadSkinConfig, then a picture request that walks
// the skin list it left.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Win32Text.h"
#include "skin/SkinManager.h"

namespace {

std::string Folder() {
    static std::string folder = [] {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        // The folder is made on the first call alone, and later inputs overwrite the same file in
        // it.
        char pattern[] = "/tmp/skin-config-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp") + "/";
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file = Folder() + "SkinConfig.xml";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    SkinManager::CreateInstance(nullptr);
    SkinManager* manager = SkinManager::GetInstance();
    manager->SetResourcePath(platform::ToWide(Folder()).c_str());
    manager->LoadSkinConfig(L"SkinConfig.xml");
    // The sum goes into the return value so that the walk over the skins has a use. The result is
    // 0 unless the sum is the largest size_t.
    size_t chars = 0;
    for (const SkinInfo& skin : manager->GetSkins()) chars += skin.name.size() + skin.folder.size();
    CImageEx* picture = manager->GetImage(L"SysBtn\\close_0_1.png");
    manager->ReleaseImage(picture);
    SkinManager::DestroyInstance();
    return chars == static_cast<size_t>(-1);
}

// A resource pack as the 2D library opens it: the bytes are a ".pk" file; every entry it indexes is
// loaded as a texture (its picture and its ".ani" frame description) and as a sprite.
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DSprite.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path pack = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pack-fuzz-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data())) / "fuzz.pk";
    }();
    std::ofstream(pack, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    Kite2DDevice device;
    if (device.System_Initialize(nullptr, 32, 32) != 1) return 0;
    if (device.Resource_LoadZIP(pack.wstring().c_str()) != 1) return 0;
    for (const std::string& name : device.Resource_List()) {
        std::wstring wide(name.begin(), name.end());
        HTEXTURE texture = device.Texture_Load(wide.c_str());
        if (texture) device.Texture_Release(texture);
        Kite2DSprite* sprite = nullptr;
        if (device.System_LoadSprite(wide.c_str(), &sprite) == 1 && sprite) sprite->Release();
    }
    return 0;
}

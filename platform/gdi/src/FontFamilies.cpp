// Font families over fontconfig: the installed TrueType families, then the Windows face names the
// configuration assigns to one of them. fontconfig cannot list its own substitution rules, so the
// Windows names the product asks for are tried one by one.

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/Win32Gdi.h"
#include "platform/Win32Text.h"

namespace {

constexpr const char* kWindowsFaces[] = {"微软雅黑", "Microsoft YaHei", "宋体", "SimSun"};

std::vector<std::string> trueTypeFamilies(FcConfig* config) {
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* format = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            std::string(reinterpret_cast<char*>(format)) != "TrueType") {
            continue;
        }
        // The first name is the family's own; later ones are translations of it.
        FcChar8* family = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
        std::string name(reinterpret_cast<char*>(family));
        if (std::find(families.begin(), families.end(), name) == families.end()) families.push_back(name);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

// The family the configuration puts first in place of `face`, or "" when it keeps the name.
std::string assignedFamily(FcConfig* config, const char* face) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcChar8* first = nullptr;
    std::string result;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &first) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(first)) != face) {
        result = reinterpret_cast<char*>(first);
    }
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace

int EnumFontFamiliesExW(HDC, LPLOGFONTW filter, FONTENUMPROCW proc, LPARAM lParam, DWORD) {
    if (!proc) return 0;
    // Each call reads the configuration of this moment (FONTCONFIG_FILE may have been pinned).
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return 0;
    std::vector<std::string> names = trueTypeFamilies(config);
    size_t installed = names.size();
    for (const char* face : kWindowsFaces) {
        std::string target = assignedFamily(config, face);
        if (!target.empty() &&
            std::find(names.begin(), names.begin() + installed, target) != names.begin() + installed) {
            names.push_back(face);
        }
    }
    FcConfigDestroy(config);
    std::wstring wanted = filter ? std::wstring(filter->lfFaceName, wcsnlen(filter->lfFaceName, LF_FACESIZE)) : L"";
    int answer = 1;
    for (const std::string& name : names) {
        std::wstring face = platform::ToWide(name);
        if (!wanted.empty() && face != wanted) continue;
        LOGFONTW font{};
        font.lfCharSet = filter ? filter->lfCharSet : 0;
        std::wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
        TEXTMETRICW metrics{};
        answer = proc(&font, &metrics, TRUETYPE_FONTTYPE, lParam);
        if (answer == 0) break;
    }
    return answer;
}

// EnumFontFamiliesExW: the installed TrueType families, and the Windows face names the pinned
// font configuration assigns, which a configuration without those rules does not list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GdiFixture.h"
#include "TempFolder.h"

namespace {

// Called once per enumerated font, with the caller's vector travelling through lParam. Fonts that
// are not TrueType are passed over, and the nonzero answer keeps the enumeration going.
int CALLBACK Collect(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
    if (type & TRUETYPE_FONTTYPE) reinterpret_cast<std::vector<std::wstring>*>(lParam)->push_back(font->lfFaceName);
    return 1;
}

std::vector<std::wstring> Families(const wchar_t* face = L"") {
    std::vector<std::wstring> names;
    LOGFONTW filter{};
    // Copying at most LF_FACESIZE - 1 characters into the zeroed structure keeps the terminating
    // null, even for a longer name.
    wcsncpy(filter.lfFaceName, face, LF_FACESIZE - 1);
    EnumFontFamiliesExW(nullptr, &filter, Collect, reinterpret_cast<LPARAM>(&names), 0);
    return names;
}

bool Has(const std::vector<std::wstring>& names, const wchar_t* face) {
    return std::find(names.begin(), names.end(), face) != names.end();
}

int CALLBACK StopAtFirst(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return 0;
}

}  // namespace

TEST(FontFamilies, ThePinnedConfigurationListsTheWindowsNamesBesideTheInstalledFamily) {
    gditest::PinFonts();
    auto names = Families();
    EXPECT_TRUE(Has(names, L"WenQuanYi Micro Hei"));
    EXPECT_TRUE(Has(names, L"微软雅黑"));
    EXPECT_TRUE(Has(names, L"宋体"));
    // The alias must be listed once, without duplicates.
    EXPECT_EQ(std::count(names.begin(), names.end(), L"微软雅黑"), 1);
    EXPECT_EQ(Families(L"微软雅黑"), std::vector<std::wstring>{L"微软雅黑"}) << "a face name narrows the list";

    int calls = 0;
    // The function returns the callback's last answer, here 0.
    EXPECT_EQ(EnumFontFamiliesExW(nullptr, nullptr, StopAtFirst, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 1) << "a callback answering 0 ends the enumeration";
}

TEST(FontFamilies, AConfigurationWithoutTheAliasesListsOnlyTheInstalledFamilies) {
    TempFolder folder;
    std::string conf = folder.Narrow() + "plain.conf";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // fontconfig reads it. Its cache goes into the temporary folder as well.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir>"
                           "<cachedir>"
                        << folder.Narrow() << "cache</cachedir></fontconfig>\n";
    // The variable holds for the whole process. The list is fetched while it points to the plain
    // file, and PinFonts puts the project's configuration back before the checks, so later tests
    // find it in place whatever their outcome.
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    auto names = Families();
    gditest::PinFonts();
    EXPECT_TRUE(Has(names, L"WenQuanYi Micro Hei"));
    EXPECT_FALSE(Has(names, L"微软雅黑"));
    EXPECT_FALSE(Has(names, L"宋体"));
}

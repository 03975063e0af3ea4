// The skin manager: the shipped skin list, shared pictures by name and by resource, a current id
// naming no skin, lists in other encodings, malformed files, and the font face under two font
// configurations.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogFile.h"
#include "SkinFixture.h"
#include "common/LogWriter.h"
#include "common/XmlFile.h"
#include "platform/Win32Text.h"

using namespace skintest;

namespace {

class Manager : public SkinTest {
protected:
    void writeConfig(const std::string& text) {
        std::ofstream(m_folder.Path() / "other.xml", std::ios::binary) << text;
    }
};

std::wstring FaceOf(HFONT font) {
    LOGFONTW info{};
    GetObjectW(font, sizeof info, &info);
    return info.lfFaceName;
}

// UTF-16 of `text`, with the byte order's mark when asked for.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark) {
    std::string bytes;
    auto put = [&](char16_t unit) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    };
    if (mark) put(0xFEFF);
    for (const char16_t unit : text) put(unit);
    return bytes;
}

}  // namespace

TEST_F(Manager, TheShippedListResolvesRelativeNamesInTheCurrentSkin) {
    ASSERT_EQ(manager().GetSkins().size(), 1u);
    EXPECT_EQ(manager().GetSkins()[0].name, L"默认");
    EXPECT_EQ(manager().GetSkins()[0].folder, m_resources + L"Skin0\\");
    EXPECT_EQ(manager().GetCurSkinID(), 0);
    WritePng((m_folder.Path() / "Skin0" / "SysBtn" / "close_0_1.png").string(), 3, 2, kRed);
    CImageEx* close = manager().GetImage(L"SysBtn\\close_0_1.png");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetWidth(), 3);
    manager().ReleaseImage(close);
    EXPECT_EQ(close, nullptr);
}

TEST_F(Manager, PicturesAreSharedCountedAndKeyedByExactCase) {
    std::wstring name = skinPicture("a.png", 2, 2, kRed);
    CImageEx* first = manager().GetImage(name.c_str());
    CImageEx* second = manager().GetImage(name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager().GetCachedImageCount(), 1u);
    CImageEx* upper = manager().GetImage(L"A.png");  // found ignoring case on disk, cached apart
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, first);
    EXPECT_EQ(manager().GetCachedImageCount(), 2u);

    manager().ReleaseImage(first);
    EXPECT_EQ(manager().GetCachedImageCount(), 2u) << "one holder left";
    manager().ReleaseImage(second);
    manager().ReleaseImage(upper);
    EXPECT_EQ(manager().GetCachedImageCount(), 0u);

    // Giving back nothing, or a picture not from the cache, changes nothing.
    CImageEx stranger;
    CImageEx* foreign = &stranger;
    CImageEx* none = nullptr;
    manager().ReleaseImage(none);
    manager().ReleaseImage(foreign);
    EXPECT_EQ(foreign, &stranger);

    // A picture that fails leaves nothing cached, so the next request tries again.
    EXPECT_EQ(manager().GetImage(L"later.png"), nullptr);
    EXPECT_EQ(manager().GetCachedImageCount(), 0u);
    skinPicture("later.png", 1, 1, kBlue);
    CImageEx* later = manager().GetImage(L"later.png");
    EXPECT_NE(later, nullptr);
    manager().ReleaseImage(later);
    EXPECT_EQ(manager().GetImage(L""), nullptr);
    EXPECT_EQ(manager().GetImage(nullptr), nullptr);
}

TEST_F(Manager, ResourcesShareOneKeyAndAMissingOneCachesNothing) {
    CImageEx* a = manager().GetImageRes(203, L"PNG");
    CImageEx* b = manager().GetImageRes(203, L"PNG");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(manager().GetImageRes(204, L"PNG"), nullptr);
    EXPECT_EQ(manager().GetCachedImageCount(), 1u);
    // The key is "PNG_ID_203": a file literally named so gets the resource's picture.
    CImageEx* byName = manager().GetImage(L"PNG_ID_203");
    EXPECT_EQ(byName, a);
    for (CImageEx* p : {a, b, byName}) manager().ReleaseImage(p);
    EXPECT_EQ(manager().GetCachedImageCount(), 0u);
}

TEST_F(Manager, SkinListsOfEveryShape) {
    std::string absolute = (m_folder.Path() / "abs.png").string();
    WritePng(absolute, 1, 1, kGreen);
    skinPicture("rel.png", 1, 1, kGreen);
    struct Case {
        const char* text;
        int result;
        size_t skins;
        int current;
        bool relativeLoads;
    } cases[] = {
        {"<SkinList><Skin><SkinID>0</SkinID><SkinPath>Skin0\\</SkinPath></Skin>"
         "<Skin><SkinID>1</SkinID></Skin><CurSkinID>5</CurSkinID></SkinList>",
         1, 2, 5, false},
        {"<SkinList><CurSkinID> +7x</CurSkinID></SkinList>", 1, 0, 7, false},
        {"<Other><Skin><SkinID>3</SkinID></Skin></Other>", 1, 0, 0, false},
        {"<SkinList><Skin><SkinID>-2</SkinID><SkinPath>Skin0/</SkinPath></Skin><CurSkinID>-2</CurSkinID></SkinList>", 1,
         1, -2, true},
    };
    for (const Case& c : cases) {
        writeConfig(c.text);
        EXPECT_EQ(manager().LoadSkinConfig(L"other.xml"), c.result) << c.text;
        EXPECT_EQ(manager().GetSkins().size(), c.skins) << c.text;
        EXPECT_EQ(manager().GetCurSkinID(), c.current) << c.text;
        CImageEx* relative = manager().GetImage(L"rel.png");
        EXPECT_EQ(relative != nullptr, c.relativeLoads) << c.text;
        manager().ReleaseImage(relative);
        CImageEx* whole = manager().GetImage(platform::ToWide(absolute).c_str());
        EXPECT_NE(whole, nullptr) << "an existing path loads whatever the list says";
        manager().ReleaseImage(whole);
    }
    // A malformed or missing file leaves the list as it was.
    writeConfig("<SkinList><Skin>");
    EXPECT_EQ(manager().LoadSkinConfig(L"other.xml"), 0);
    EXPECT_EQ(manager().LoadSkinConfig(L"absent.xml"), 0);
    EXPECT_EQ(manager().GetSkins().size(), 1u);
    EXPECT_EQ(manager().GetCurSkinID(), -2);
    EXPECT_EQ(manager().SetCurSkinID(9), 0);
    EXPECT_EQ(manager().SetCurSkinID(-2), 1);
}

// A skin list is read in the encoding its byte-order mark or its declaration names; one in an
// encoding the system cannot convert, or not valid in it, is refused with a log line and the list
// stays as it was.
TEST_F(Manager, SkinListsAreReadInTheirDeclaredEncoding) {
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("skin.log");
    const std::string body = "<SkinList><Skin><SkinID>3</SkinID><SkinName>";
    const std::string tail = "</SkinName><SkinPath>Skin0\\</SkinPath></Skin><CurSkinID>3</CurSkinID></SkinList>";
    const std::u16string declared16 =
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><SkinList><Skin><SkinName>默认皮肤</SkinName></Skin></SkinList>";
    const struct {
        const char* what;
        std::string bytes;
        const wchar_t* name;  // null: refused
    } cases[] = {
        {"UTF-8 without a declaration", body + "默认皮肤" + tail, L"默认皮肤"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body + "默认皮肤" + tail,
         L"默认皮肤"},
        {"GB2312", "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + body + "\xC4\xAC\xC8\xCF\xC6\xA4\xB7\xF4" + tail,
         L"默认皮肤"},
        {"GB2312 as its Windows code page writes it",
         "<?xml version='1.0' encoding='GB2312'?>" + body + "\x88\xD2" + tail, L"堃"},
        {"UTF-16LE with its mark", Utf16(declared16, false, true), L"默认皮肤"},
        {"UTF-16BE with its mark", Utf16(declared16, true, true), L"默认皮肤"},
        {"UTF-16LE declared, without a mark", Utf16(declared16, false, false), L"默认皮肤"},
        {"an unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?>" + body + "a" + tail, nullptr},
        {"bytes not valid in the declared encoding",
         "<?xml version=\"1.0\" encoding=\"gb2312\"?>" + body + "\xFF\xFF" + tail, nullptr},
    };
    size_t refused = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeConfig("<SkinList><Skin><SkinName>before</SkinName></Skin></SkinList>");
        ASSERT_EQ(manager().LoadSkinConfig(L"other.xml"), 1);
        writeConfig(c.bytes);
        EXPECT_EQ(manager().LoadSkinConfig(L"other.xml"), c.name ? 1 : 0);
        ASSERT_EQ(manager().GetSkins().size(), 1u);
        EXPECT_EQ(manager().GetSkins()[0].name, c.name ? c.name : L"before");
        if (!c.name) ++refused;
        const std::string log = kqtest::ReadLogFile(m_folder.Path() / "skin.log");
        size_t lines = 0;
        for (size_t at = log.find("other.xml"); at != std::string::npos; at = log.find("other.xml", at + 1)) ++lines;
        EXPECT_EQ(lines, refused) << log;
    }
    unsetenv("KQ_LOG_FOLDER");
}

// A damaged list read first (nested past the parser's depth, or larger than the bound) is logged
// once with its name and why, and the shipped skin stands in: the windows keep their pictures.
TEST_F(Manager, ADamagedFirstListIsLoggedOnceAndTheShippedSkinStandsIn) {
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("skin.log");
    skinPicture("rel.png", 1, 1, kGreen);
    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "<SkinList>";
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {nested, "XML_ELEMENT_DEPTH_EXCEEDED"},
        {"<SkinList>" + std::string(kMaxXmlFileBytes, ' ') + "</SkinList>", "1048597"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SkinManager::DestroyInstance();
        SkinManager::CreateInstance(nullptr);
        manager().SetResourcePath(m_resources.c_str());
        writeConfig(c.text);
        EXPECT_EQ(manager().LoadSkinConfig(L"other.xml"), 0);
        CImageEx* relative = manager().GetImage(L"rel.png");
        EXPECT_NE(relative, nullptr);
        manager().ReleaseImage(relative);
        const std::string log = kqtest::ReadLogFile(m_folder.Path() / "skin.log");
        EXPECT_NE(log.find(c.why), std::string::npos) << log;
    }
    const std::string log = kqtest::ReadLogFile(m_folder.Path() / "skin.log");
    size_t lines = 0;
    for (size_t at = log.find("other.xml"); at != std::string::npos; at = log.find("other.xml", at + 1)) ++lines;
    EXPECT_EQ(lines, 2u) << log;
    unsetenv("KQ_LOG_FOLDER");
}

// A picture whose file does not decode (cut short after its header) or that is missing gives
// no picture and one log line with its name, however often a control asks for it again.
TEST_F(Manager, AnUnreadablePictureIsLoggedOnceByName) {
    setenv("KQ_LOG_FOLDER", m_folder.Narrow().c_str(), 1);
    OpenLogFile("skin.log");
    std::vector<unsigned char> cut = PngBytes(4, 4, kRed);
    cut.resize(40);  // its header and no pixels
    std::filesystem::create_directories(m_folder.Path() / "Skin0" / "Button");
    std::ofstream(m_folder.Path() / "Skin0" / "Button" / "cut_short.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    for (const wchar_t* name : {L"Button\\cut_short.png", L"Button\\not_there.png"}) {
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(manager().GetImage(name), nullptr);
    }
    const std::string log = kqtest::ReadLogFile(m_folder.Path() / "skin.log");
    for (const char* name : {"Button\\cut_short.png", "Button\\not_there.png"}) {
        size_t lines = 0;
        for (size_t at = log.find(name); at != std::string::npos; at = log.find(name, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << name << "\n" << log;
    }
    unsetenv("KQ_LOG_FOLDER");
}

TEST_F(Manager, FontsAreNewEachCallWithTheFaceTheConfigurationOffers) {
    HFONT a = manager().CreateFont(14);
    HFONT b = manager().CreateFont(14);
    EXPECT_NE(a, b);
    LOGFONTW info{};
    GetObjectW(a, sizeof info, &info);
    EXPECT_EQ(info.lfHeight, 14);
    EXPECT_EQ(info.lfWeight, 500);
    EXPECT_EQ(info.lfCharSet, 0);
    EXPECT_EQ(info.lfPitchAndFamily, 0x20);
    EXPECT_EQ(FaceOf(a), L"微软雅黑");
    DeleteObject(a);
    DeleteObject(b);

    // Without the aliases the enumeration does not list the face: 宋体 is asked for.
    SkinManager::DestroyInstance();
    std::string conf = (m_folder.Path() / "plain.conf").string();
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    SkinManager::CreateInstance(nullptr);
    HFONT plain = SkinManager::GetInstance()->CreateFont(12);
    gditest::PinFonts();
    EXPECT_EQ(FaceOf(plain), L"宋体");
    DeleteObject(plain);
}

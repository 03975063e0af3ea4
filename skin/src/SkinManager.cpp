/*
 * Owns the process-wide skin state: the list of skins read from XML, the current skin, and a cache
 * of reference-counted pictures. GetImage and GetImageRes both go through shared, which hands out
 * a raw pointer and counts one reference; each such call needs one ReleaseImage, and the last one
 * frees the picture. CreateInstance must run before GetInstance gives anything but null. The
 * resource path has to be set before LoadSkinConfig, which builds each skin's folder from it.
 */
#include "skin/SkinManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/LogWriter.h"
#include "common/Utilities.h"
#include "common/XmlFile.h"
#include "platform/Win32Format.h"
#include "platform/Win32Path.h"
#include "platform/Win32Text.h"

namespace {

SkinManager* g_manager = nullptr;
// The skin folder the installer lays out, named by the shipped skin list.
constexpr wchar_t kShippedSkinFolder[] = L"Skin0\\";
HINSTANCE g_module = nullptr;

// The first child of `parent` named exactly `name`, as text; "" when missing.
std::wstring ChildText(const tinyxml2::XMLElement* parent, const char* name) {
    const tinyxml2::XMLElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? platform::ToWide(text) : std::wstring();
}

// Decimal with leading blanks and a sign; stops at the first other character; no digits give 0.
int DecimalValue(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

int CALLBACK CollectTrueType(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM lParam) {
    // lParam carries the address of the vector to fill; returning 1 keeps the enumeration going.
    if (type & TRUETYPE_FONTTYPE) reinterpret_cast<std::vector<std::wstring>*>(lParam)->push_back(font->lfFaceName);
    return 1;
}

}  // namespace

int SkinManager::CreateInstance(HINSTANCE module) {
    // A second call keeps the existing manager with its skins and cache.
    if (!g_manager) g_manager = new SkinManager();
    g_module = module;
    return 1;
}

// Pointers from GetImage are dead afterwards, so holders must release them first. A later
// skin::GiveBack finds no manager and only nulls its slot.
void SkinManager::DestroyInstance() {
    delete g_manager;  // every cached picture goes with it, whatever its count
    g_manager = nullptr;
}

SkinManager* SkinManager::GetInstance() { return g_manager; }

// Names are appended to this path as they are, so it must end with a separator: "Res" and "a.xml"
// would give "Resa.xml".
void SkinManager::SetResourcePath(LPCWSTR path) { m_resourcePath = path ? path : L""; }

// Returns 1 once the file is loaded, even when its root isn't a SkinList and the list ends up
// empty. On 0 an existing list stays as it was; only an empty one may get the shipped skin.
int SkinManager::LoadSkinConfig(LPCWSTR fileName) {
    std::wstring path = m_resourcePath + (fileName ? fileName : L"");
    if (path.empty() || !FileExists(path.c_str())) return 0;
    tinyxml2::XMLDocument document;
    const XmlFileResult loaded = LoadDeclaredXmlFile(platform::ResolvePath(std::wstring_view(path)), &document);
    if (loaded == XmlFileResult::Refused && m_skins.empty()) {
        // A damaged first list (logged by the loader) must not strip every window of its
        // pictures: the skin the product ships in stands in for it.
        m_skins.assign(1, SkinInfo{0, L"", m_resourcePath + kShippedSkinFolder});
        m_currentSkin = 0;
        return 0;
    }
    if (loaded != XmlFileResult::Loaded) return 0;
    // The former list is dropped only now, after the new file has loaded.
    m_skins.clear();
    m_currentSkin = 0;
    const tinyxml2::XMLElement* list = document.RootElement();
    if (!list || std::string(list->Name()) != "SkinList") return 1;
    for (const tinyxml2::XMLElement* skin = list->FirstChildElement("Skin"); skin;
         skin = skin->NextSiblingElement("Skin")) {
        m_skins.push_back(SkinInfo{DecimalValue(ChildText(skin, "SkinID")), ChildText(skin, "SkinName"),
                                   m_resourcePath + ChildText(skin, "SkinPath")});
    }
    // Not checked against the list. With an id that no skin has, GetImage finds only names that
    // exist as paths themselves.
    m_currentSkin = DecimalValue(ChildText(list, "CurSkinID"));
    return 1;
}

int SkinManager::SetCurSkinID(int id) {
    if (!findSkin(id)) return 0;
    m_currentSkin = id;
    return 1;
}

// The first entry wins when ids repeat. The pointer leads into m_skins and is good only until the
// list is next loaded.
const SkinInfo* SkinManager::findSkin(int id) const {
    auto it = std::find_if(m_skins.begin(), m_skins.end(), [id](const SkinInfo& s) { return s.id == id; });
    return it == m_skins.end() ? nullptr : &*it;
}

// Returns the cached picture for the key with one more reference, or calls load on a new one. Two
// requests for a key load once and count 2, so the second release frees the picture.
template <typename Load>
CImageEx* SkinManager::shared(const std::wstring& key, Load load) {
    auto it = m_cache.find(key);
    if (it != m_cache.end()) {
        ++it->second.references;
        return it->second.image.get();
    }
    auto image = std::make_unique<CImageEx>();
    if (!load(*image)) {
        // Nothing cached: the next request tries again, but the log names the picture only once.
        if (m_unreadable.insert(key).second) WriteLogLine(L"图片未读取:%s", key.c_str());
        return nullptr;
    }
    // Taken before the move, which leaves image empty. The address stays good because the cache
    // holds the picture by pointer.
    CImageEx* picture = image.get();
    m_cache[key] = CacheEntry{std::move(image), 1};
    return picture;
}

CImageEx* SkinManager::GetImage(LPCWSTR fileName) {
    if (!fileName || !*fileName) return nullptr;
    // The name is first tried as a path of its own, then inside the current skin's folder. This
    // runs only on a cache miss, and the key is the name as passed, so a picture still in use
    // stays the same after SetCurSkinID.
    return shared(fileName, [&](CImageEx& image) {
        if (FileExists(fileName)) return image.LoadFromFile(fileName) != FALSE;
        const SkinInfo* skin = findSkin(m_currentSkin);
        std::wstring path = skin ? skin->folder + fileName : std::wstring();
        return !path.empty() && image.LoadFromFile(path.c_str()) != FALSE;
    });
}

CImageEx* SkinManager::GetImageRes(int id, LPCWSTR type) {
    std::wstring kind = type ? type : L"";
    // Type "PNG" and id 5 give the key "PNG_ID_5", in the same map as the file names.
    std::wstring key = FormatW(L"%s_ID_%d", kind.c_str(), id);
    return shared(key, [&](CImageEx& image) {
        return image.LoadFromResource(nullptr, static_cast<UINT>(id), kind.c_str()) != FALSE;
    });
}

// Holders know only the pointer, so the cache is searched by address rather than by key. A pointer
// that isn't in the cache is left unchanged; otherwise the caller's variable is nulled, even if
// others still hold the picture.
void SkinManager::ReleaseImage(CImageEx*& image) {
    if (!image) return;
    auto it = std::find_if(m_cache.begin(), m_cache.end(),
                           [image](const auto& entry) { return entry.second.image.get() == image; });
    if (it == m_cache.end()) return;
    if (--it->second.references <= 0) m_cache.erase(it);
    image = nullptr;
}

// The caller owns the returned font and must delete it. The installed TrueType faces are collected
// on the first call and reused later.
HFONT SkinManager::CreateFont(int height) {
    if (m_trueTypeFaces.empty()) {
        LOGFONTW all{};
        all.lfCharSet = 1;  // DEFAULT_CHARSET
        EnumFontFamiliesExW(nullptr, &all, CollectTrueType, reinterpret_cast<LPARAM>(&m_trueTypeFaces), 0);
    }
    bool yaHei = std::find(m_trueTypeFaces.begin(), m_trueTypeFaces.end(), L"微软雅黑") != m_trueTypeFaces.end();
    return CreateFontW(height, 0, 0, 0, 500, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, yaHei ? L"微软雅黑" : L"宋体");
}

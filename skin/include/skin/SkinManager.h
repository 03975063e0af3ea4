#pragma once
// SkinManager: the one object every skin control reaches. It holds the resource folder, the skin
// list of "SkinConfig.xml" and the current skin, shares each picture (by file name or by resource
// id and type) between the controls with a reference count, and makes the controls' fonts.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "skin/ImageEx.h"

struct SkinInfo {
    int id = 0;
    std::wstring name;
    std::wstring folder;  // resource path followed by the skin's relative folder
};

class SkinManager {
public:
    static int CreateInstance(HINSTANCE module);
    static void DestroyInstance();
    static SkinManager* GetInstance();

    void SetResourcePath(LPCWSTR path);
    const std::wstring& GetResourcePath() const { return m_resourcePath; }
    // Reads resource path + file name; 1 when the document was read. A file that cannot be read
    // or parsed leaves the list and the current id as they were.
    int LoadSkinConfig(LPCWSTR fileName);
    int GetCurSkinID() const { return m_currentSkin; }
    // Stores the id when the list holds a skin of that id; else 0 and the id stays.
    int SetCurSkinID(int id);
    const std::vector<SkinInfo>& GetSkins() const { return m_skins; }

    // Shared pictures; null when the name or resource cannot be loaded (nothing is cached then,
    // and the first failure of each name is logged).
    CImageEx* GetImage(LPCWSTR fileName);
    CImageEx* GetImageRes(int id, LPCWSTR type);
    // Gives one reference back and nulls the caller's pointer; a picture the cache does not hold
    // is left alone.
    void ReleaseImage(CImageEx*& image);
    size_t GetCachedImageCount() const { return m_cache.size(); }

    // A new font on every call, owned by the caller: the given height, weight 500, "微软雅黑"
    // when installed (one enumeration per process while any TrueType font exists), else "宋体".
    HFONT CreateFont(int height);

private:
    struct CacheEntry {
        std::unique_ptr<CImageEx> image;
        int references = 0;
    };
    SkinManager() = default;
    const SkinInfo* findSkin(int id) const;
    template <typename Load>
    CImageEx* shared(const std::wstring& key, Load load);

    std::vector<SkinInfo> m_skins;
    std::map<std::wstring, CacheEntry> m_cache;
    std::set<std::wstring> m_unreadable;  // names already logged as not loaded
    std::vector<std::wstring> m_trueTypeFaces;
    std::wstring m_resourcePath;
    int m_currentSkin = 0;
};

// The shell-link object and the little COM it is reached through.

#include <unistd.h>

#include <cstring>
#include <string>

#include "ComObject.h"
#include "DesktopEntry.h"
#include "ShellFolders.h"
#include "platform/Win32Path.h"
#include "platform/Win32Process.h"
#include "platform/Win32Shell.h"
#include "platform/Win32Text.h"

// Lets a program create, read and save shortcuts through COM-style interfaces, kept on disk as
// desktop entries. CoCreateInstance hands out a ShellLink, whose setters and getters work on one
// entry in memory. Save writes that entry and Load fills it, both finding the file through
// LinkFile. A target must be set or loaded before Save, which refuses an empty one. DeleteLink
// removes the file behind a shortcut name without needing an object.
const CLSID CLSID_ShellLink = {0x6b3c1f10, 0x52a4, 0x4d0e, {0x9a, 0x61, 0x1c, 0x2d, 0x30, 0x4e, 0x71, 0x01}};
const IID IID_IShellLinkW = {0x6b3c1f10, 0x52a4, 0x4d0e, {0x9a, 0x61, 0x1c, 0x2d, 0x30, 0x4e, 0x71, 0x02}};
const IID IID_IPersistFile = {0x6b3c1f10, 0x52a4, 0x4d0e, {0x9a, 0x61, 0x1c, 0x2d, 0x30, 0x4e, 0x71, 0x03}};

namespace {

// The count includes the terminator, which wcsncpy does not write when the text is cut. "abcd"
// with count 4 gives "abc" and S_FALSE; with count 5 it fits and gives S_OK.
HRESULT copyOut(const std::wstring& value, LPWSTR out, int count) {
    if (!out || count <= 0) return E_INVALIDARG;
    wcsncpy(out, value.c_str(), count - 1);
    out[count - 1] = 0;
    return value.size() < static_cast<size_t>(count) ? S_OK : S_FALSE;
}

// One object answering both interfaces, counted by references.
class ShellLink final : public IShellLinkW, public IPersistFile {
public:
    // The casts matter: the two bases sit at different addresses inside the object, so each
    // interface needs its own pointer. Every successful answer adds a reference that the caller
    // must release.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IShellLinkW) {
            *out = static_cast<IShellLinkW*>(this);
        } else if (iid == IID_IPersistFile) {
            *out = static_cast<IPersistFile*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_references.add(); }
    ULONG Release() override { return m_references.release(this); }

    // The path is resolved when set, so GetPath returns the resolved form, not necessarily the
    // text passed in.
    HRESULT SetPath(LPCWSTR path) override {
        if (!path) return E_INVALIDARG;
        m_entry.target = platform::ResolvePath(std::wstring_view(path));
        return S_OK;
    }
    HRESULT GetPath(LPWSTR path, int count, void*, DWORD) override {
        return copyOut(platform::ToWide(m_entry.target), path, count);
    }
    HRESULT SetArguments(LPCWSTR arguments) override {
        m_entry.arguments.clear();
        if (!arguments) return S_OK;
        // The arguments as the Windows rules split them after a program name.
        std::vector<std::wstring> split = platform::SplitCommandLine(std::wstring(L"x ") + arguments);
        // Index 0 is the placeholder program name and is skipped: the text a "b c" is stored as
        // two arguments, a and b c.
        for (size_t i = 1; i < split.size(); ++i) m_entry.arguments.push_back(platform::ToUtf8(split[i]));
        return S_OK;
    }
    // Rebuilds one line from the stored list, quoting each argument again. The quoting may
    // therefore differ from the text given to SetArguments.
    HRESULT GetArguments(LPWSTR arguments, int count) override {
        std::wstring joined;
        for (const std::string& a : m_entry.arguments) {
            if (!joined.empty()) joined += L' ';
            joined += platform::QuoteArgument(platform::ToWide(a));
        }
        return copyOut(joined, arguments, count);
    }
    HRESULT SetWorkingDirectory(LPCWSTR folder) override {
        m_entry.folder = folder ? platform::ResolvePath(std::wstring_view(folder)) : std::string();
        return S_OK;
    }
    HRESULT GetWorkingDirectory(LPWSTR folder, int count) override {
        return copyOut(platform::ToWide(m_entry.folder), folder, count);
    }
    HRESULT SetDescription(LPCWSTR description) override {
        m_entry.comment = description ? platform::ToUtf8(description) : std::string();
        return S_OK;
    }
    // Only the path is stored; the icon index is not kept.
    HRESULT SetIconLocation(LPCWSTR path, int) override {
        m_entry.icon = path ? platform::ResolvePath(std::wstring_view(path)) : std::string();
        return S_OK;
    }

    HRESULT Save(LPCWSTR path, BOOL) override {
        if (!path || m_entry.target.empty()) return E_INVALIDARG;
        std::string file = platform::shell::LinkFile(path);
        // The display name comes from the caller's path, not the mapped file, and loses only its
        // last suffix: "Game 1.2.lnk" gives "Game 1.2".
        std::wstring name = platform::PathFileName(path);
        if (size_t dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
        m_entry.name = platform::ToUtf8(name);
        return platform::shell::WriteDesktopEntry(file, m_entry) ? S_OK : E_FAIL;
    }
    // Uses the same name mapping as Save, so the ".lnk" path given there finds the entry again.
    HRESULT Load(LPCWSTR path, DWORD) override {
        if (!path) return E_INVALIDARG;
        return platform::shell::ReadDesktopEntry(platform::shell::LinkFile(path), &m_entry) ? S_OK : E_FAIL;
    }

private:
    // The private destructor keeps outside code from deleting the object or placing it on the
    // stack; the reference count is let in as a friend because an object's life ends through it.
    friend class platform::com::ReferenceCount<ShellLink>;
    ~ShellLink() = default;
    platform::com::ReferenceCount<ShellLink> m_references;
    // Shared by both interfaces: what is set through IShellLinkW is what IPersistFile saves, and a
    // load shows up in the getters.
    platform::shell::DesktopEntry m_entry;
};

}  // namespace

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown*, DWORD, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (clsid != CLSID_ShellLink) return E_NOINTERFACE;
    auto* link = new ShellLink();
    // On success the caller gets a reference of its own, so the creator's is released either way.
    // If the interface is unknown, that release drops the last one and *out stays null.
    HRESULT result = link->QueryInterface(iid, out);
    static_cast<IShellLinkW*>(link)->Release();
    return result;
}

namespace platform::shell {

bool DeleteLink(const std::wstring& path) {
    std::string file = LinkFile(path);
    // The names differ only when the path ended in ".lnk", so any other path is refused rather
    // than unlinked. False also covers a failed unlink, such as for a link that does not exist.
    return file != ResolvePath(std::wstring_view(path)) && unlink(file.c_str()) == 0;
}

bool DeleteLink(const std::string& path) { return DeleteLink(ToWide(path)); }

}  // namespace platform::shell

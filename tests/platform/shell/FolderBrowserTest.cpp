// The folder browser answered headless through its chooser: what the caller passes reaches it,
// and its answer comes back as an id list, a path and a display name.
#include <gtest/gtest.h>

#include <string>

#include "platform/Win32ShellDialogs.h"

namespace {

// Drives SHBrowseForFolderW without a display by installing a chooser that stands in for the user.
// browse passes owner, title and name buffer; the chooser sees the first two and supplies a folder
// or declines; the id list that comes back is turned into a path by SHGetPathFromIDListW. The
// chooser has to be set before browse is called, and the caller frees the list.
class FolderBrowser : public ::testing::Test {
protected:
    // The chooser outlives a test body, and one of them captures that body's locals by reference,
    // so it is removed before the next test.
    void TearDown() override { platform::shell::SetFolderChooser({}); }

    // The browser as the setup program's folder page calls it.
    PIDLIST_ABSOLUTE browse(HWND owner) {
        BROWSEINFOW info{};
        info.hwndOwner = owner;
        info.lpszTitle = L"请选择安装目录:";
        info.pszDisplayName = m_name;
        return SHBrowseForFolderW(&info);
    }

    // The starting text shows whether a call wrote to the buffer.
    wchar_t m_name[MAX_PATH] = L"unchanged";
};

TEST_F(FolderBrowser, ChosenFolderComesBackAsPathAndName) {
    HWND owner = reinterpret_cast<HWND>(0x1234);
    HWND seenOwner = nullptr;
    std::wstring seenTitle;
    platform::shell::SetFolderChooser([&](HWND o, const std::wstring& title, std::wstring* folder) {
        seenOwner = o;
        seenTitle = title;
        *folder = L"/home/user/游戏/Virlo";
        return true;
    });
    PIDLIST_ABSOLUTE list = browse(owner);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(seenOwner, owner);
    EXPECT_EQ(seenTitle, L"请选择安装目录:");
    // The display name is the last path component alone.
    EXPECT_EQ(std::wstring(m_name), L"Virlo");
    wchar_t path[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDListW(list, path));
    EXPECT_EQ(std::wstring(path), L"/home/user/游戏/Virlo");
    CoTaskMemFree(list);
}

TEST_F(FolderBrowser, CancelTooLongAndHeadlessWithoutChooserGiveNothing) {
    platform::shell::SetFolderChooser([](HWND, const std::wstring&, std::wstring*) { return false; });
    EXPECT_EQ(browse(nullptr), nullptr);
    EXPECT_EQ(std::wstring(m_name), L"unchanged") << "a cancel changes nothing";

    // A slash and 260 letters make 261 characters, too many for MAX_PATH. The browser still
    // returns a list; it is the conversion to a path that fails and empties the buffer.
    platform::shell::SetFolderChooser([](HWND, const std::wstring&, std::wstring* folder) {
        *folder = L"/" + std::wstring(MAX_PATH, L'a');
        return true;
    });
    PIDLIST_ABSOLUTE list = browse(nullptr);
    ASSERT_NE(list, nullptr);
    wchar_t path[MAX_PATH] = L"x";
    EXPECT_FALSE(SHGetPathFromIDListW(list, path)) << "longer than a path buffer";
    EXPECT_EQ(path[0], L'\0');
    CoTaskMemFree(list);
    EXPECT_FALSE(SHGetPathFromIDListW(nullptr, path));

    platform::shell::SetFolderChooser({});
    EXPECT_EQ(browse(nullptr), nullptr) << "no display and no chooser: as if cancelled";
    EXPECT_EQ(SHBrowseForFolderW(nullptr), nullptr);
}

}  // namespace

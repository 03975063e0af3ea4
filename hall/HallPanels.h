#pragma once
// The main window's panels behind one interface: the children it creates in order, and every
// operation the protocol handlers and the finished downloads call on them.

#include "platform/Win32Types.h"

#include <string>

// In the order the main window creates them.
enum class HallPanel {
    NoticeStrip,     // KQAniNtf
    PersonInfo,      // KQPersonInfo
    NoticePage,      // KQHallIEDlg
    ProgrammePage,   // KQItemUrl
    RankingPage,     // KQRankList
    BigAnchorList,   // KQBigAnchorList, with the featured strip KQSpecialDlg inside
    SettingsMenu,    // KQConfigDlg
    SystemSettings,  // KQSysConfigDlg
    Count
};

class HallPanels {
public:
    virtual ~HallPanels() = default;

    // Creates the panel as a modeless child dialog of `parent`; null when it cannot be made.
    virtual HWND CreatePanel(HallPanel which, HWND parent) = 0;
    // Ends every panel made (before the main window goes).
    virtual void DestroyPanels() = 0;

    virtual void RefreshPersonInfo() = 0;                      // KQPersonInfo::Refresh
    virtual void SetAvatarFile(const std::wstring& file) = 0;  // KQPersonInfo::SetAvatarFile
    virtual void SetAnchor(int index, const std::wstring& account, const std::wstring& nickname,
                           int level) = 0;                                   // KQBigAnchorList::SetAnchor
    virtual void SetAnchorPicture(int index, const std::wstring& file) = 0;  // KQBigAnchorList::SetAnchorPicture
    virtual void SetSpecialEntry(int index, const std::wstring& account,
                                 const std::wstring& nickname) = 0;                // KQSpecialDlg::SetEntry
    virtual void SetSpecialEntryPicture(int index, const std::wstring& file) = 0;  // KQSpecialDlg::SetEntryPicture
    virtual void ShowNotice(const std::wstring& text) = 0;                         // KQAniNtf::ParseUrl
    virtual void SyncSystemSettings() = 0;                                         // KQSysConfigDlg::SyncChecks
};

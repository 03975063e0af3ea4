#pragma once
// The main window's real panels: personal info, notice strip, the three web pages, the big
// anchor list with its featured strip, the settings drop-down and the system settings. Made
// anew for each main window, which they serve through its panel host.

#include "HallPanels.h"

#include <memory>

struct HallGlobalState;
class HallPanelHost;
class KQPersonInfo;
class KQAniNtf;
class KQHallWebPage;
class KQBigAnchorList;
class KQConfigDlg;
class KQSysConfigDlg;

class HallPanelSet : public HallPanels {
public:
    // The panels reach the main window under way (g_hallMainWindow) as their host, or `host`.
    explicit HallPanelSet(HallGlobalState& state, HallPanelHost* host = nullptr);
    ~HallPanelSet() override;

    HWND CreatePanel(HallPanel which, HWND parent) override;
    void DestroyPanels() override;
    void RefreshPersonInfo() override;
    void SetAvatarFile(const std::wstring& file) override;
    void SetAnchor(int index, const std::wstring& account, const std::wstring& nickname, int level) override;
    void SetAnchorPicture(int index, const std::wstring& file) override;
    void SetSpecialEntry(int index, const std::wstring& account, const std::wstring& nickname) override;
    void SetSpecialEntryPicture(int index, const std::wstring& file) override;
    void ShowNotice(const std::wstring& text) override;
    void SyncSystemSettings() override;

    // The panels made, null before their creation (tests look at them).
    KQPersonInfo* PersonInfo() const { return m_personInfo.get(); }
    KQAniNtf* NoticeStrip() const { return m_noticeStrip.get(); }
    KQHallWebPage* Page(HallPanel which) const;
    KQBigAnchorList* AnchorList() const { return m_anchorList.get(); }
    KQConfigDlg* SettingsMenu() const { return m_settingsMenu.get(); }
    KQSysConfigDlg* SystemSettings() const { return m_systemSettings.get(); }

private:
    HallPanelHost& Host() const;
    template <typename Panel>
    HWND Made(std::unique_ptr<Panel>& panel, HWND parent);

    HallGlobalState& m_state;
    HallPanelHost* m_host;
    std::unique_ptr<KQPersonInfo> m_personInfo;
    std::unique_ptr<KQAniNtf> m_noticeStrip;
    std::unique_ptr<KQHallWebPage> m_pages[3];
    std::unique_ptr<KQBigAnchorList> m_anchorList;
    std::unique_ptr<KQConfigDlg> m_settingsMenu;
    std::unique_ptr<KQSysConfigDlg> m_systemSettings;
};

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
    KQPersonInfo* PersonInfo() const { return personInfo_.get(); }
    KQAniNtf* NoticeStrip() const { return noticeStrip_.get(); }
    KQHallWebPage* Page(HallPanel which) const;
    KQBigAnchorList* AnchorList() const { return anchorList_.get(); }
    KQConfigDlg* SettingsMenu() const { return settingsMenu_.get(); }
    KQSysConfigDlg* SystemSettings() const { return systemSettings_.get(); }

private:
    HallPanelHost& Host() const;
    template <typename Panel>
    HWND Made(std::unique_ptr<Panel>& panel, HWND parent);

    HallGlobalState& state_;
    HallPanelHost* host_;
    std::unique_ptr<KQPersonInfo> personInfo_;
    std::unique_ptr<KQAniNtf> noticeStrip_;
    std::unique_ptr<KQHallWebPage> pages_[3];
    std::unique_ptr<KQBigAnchorList> anchorList_;
    std::unique_ptr<KQConfigDlg> settingsMenu_;
    std::unique_ptr<KQSysConfigDlg> systemSettings_;
};

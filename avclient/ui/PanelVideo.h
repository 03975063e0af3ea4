#pragma once
// The video area: the anchor bar (avatar, info button, wealth level, family marks, room name),
// the video display, the toolbar buttons and their pop-ups, live start, finish and volume.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDialog.h"

#include <string>
#include <vector>

class PKAnchorDlg;
class SelectAnchorInfo;
class SelectFavorites;
class SelectPKAnchor;
class VideoDisplayDlg;
class VideoLiveStartDlg;
class VolumeSet;
class SelectGameBox;
class SelectShare;
class PanelHost;

class PanelVideo : public Kite2DDialog {
public:
    explicit PanelVideo(PanelHost& host) : m_host(host) {}

    ~PanelVideo() override;
    int OnCreate() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;
    int OnLButtonClk(unsigned int id, intptr_t param) override;

    // Puts a child of the panel right over the video picture, under every control and pop-up of
    // the panel, the toolbar's too (the anchor-list help, which every pop-up of the room lies above,
    // and the jackpot's gauge at the picture's corner); later overlays lie above earlier ones.
    void KeepOverPicture(Kite2DWindows* overlay);
    void HideControls();
    void ShowControls(int selfIsAnchor);
    void LayoutControls();
    void ShowLiveStart(int show);
    void ShowFinishButton(int show);
    void SetAnchorName(const std::wstring& name);
    void SetAnchorLevel(int level);
    void SetAnchorFamily(int hasFamily, int medalId, int titleId, int stat);
    int ClearDisplay();
    int ShowLoading();
    int UpdateFrame(const unsigned char* pixels, int width, int height, unsigned int status);
    void ShowPKStart(int anchor);
    void ShowPKPause(int anchor);
    void ShowPKStopCountdown(int anchor, int seconds);
    void ShowPKOver(int first, int second);
    void SetPKActor(int row, const std::wstring& nickname, const std::wstring& score);
    bool ShowsPK() const;
    void StopLive();
    void OnAppBoxChoice(int choice);

    VideoDisplayDlg* Display() const { return m_display; }
    VolumeSet* Volume() const { return m_volume; }

private:
    Kite2DStatic* m_backdrop = nullptr;
    Kite2DButton* m_avatar = nullptr;
    Kite2DButton* m_anchorInfo = nullptr;
    Kite2DStatic* m_level = nullptr;
    Kite2DStatic* m_name = nullptr;
    Kite2DStatic* m_familyTitle = nullptr;
    Kite2DButton* m_familyIcon = nullptr;
    VideoDisplayDlg* m_display = nullptr;
    VideoLiveStartDlg* m_liveStart = nullptr;
    Kite2DButton* m_finish = nullptr;
    VolumeSet* m_volume = nullptr;
    PKAnchorDlg* m_pkDisplay = nullptr;
    Kite2DButton* m_appButton = nullptr;
    Kite2DButton* m_shareButton = nullptr;
    Kite2DButton* m_favButton = nullptr;
    Kite2DButton* m_viewerButton = nullptr;
    Kite2DButton* m_rankButton = nullptr;
    SelectGameBox* m_appBox = nullptr;
    SelectAnchorInfo* m_anchorCard = nullptr;
    SelectPKAnchor* m_pkChooser = nullptr;
    SelectShare* m_share = nullptr;
    SelectFavorites* m_favourites = nullptr;
    std::vector<Kite2DWindows*> m_overPicture;  // the overlays kept over the picture, in order
    std::wstring m_avatarFile;
    bool m_finishNear = true;
    OwnedChildren m_children;
    PanelHost& m_host;
};

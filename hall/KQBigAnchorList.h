#pragma once
// The big anchor list on the right of the main window: the featured anchor strip and eight anchor
// tiles around it. A click on the strip or on a tile with an anchor asks the hall service for a
// video room; the reply starts the room client at that anchor.

#include "KQSpecialBtn.h"

#include "skin/SkinButton.h"
#include "skin/SkinDialog.h"
#include "skin/SkinStatic.h"

#include "platform/Win32AtlWindow.h"

#include <map>
#include <string>

struct HallGlobalState;
class HallPanelHost;

// The featured anchor strip: one anchor's picture at a time, the next every 3 seconds, previous
// and next buttons; a click on the picture visits the anchor shown.
class KQSpecialDlg : public CDialogImpl<KQSpecialDlg> {
public:
    enum { IDD = 30 };
    enum ControlId { kPreviousId = 0, kNextId = 1 };
    static constexpr UINT_PTR kCycleTimer = 2;
    static constexpr UINT kCyclePeriod = 3000;

    struct FeaturedAnchor {
        std::wstring nickname;
        std::wstring account;
        std::wstring picture;
    };

    KQSpecialDlg(HallGlobalState& state, HallPanelHost& host) : m_state(state), m_host(host) {}

    void SetEntry(int index, const std::wstring& nickname, const std::wstring& account, const std::wstring& picture);
    void SetEntryPicture(int index, const std::wstring& picture);
    int CurrentIndex() const { return m_current; }
    const std::map<int, FeaturedAnchor>& Entries() const { return m_entries; }
    // The picture the strip draws now; null for none.
    const CImageEx* ShownPicture() const { return m_skin.GetBkImage(); }

    BEGIN_MSG_MAP(KQSpecialDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_TIMER, OnTimer)
    MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    MESSAGE_HANDLER(WM_SKIN_CLICK, OnClick)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClick(UINT, WPARAM, LPARAM, BOOL&);
    void ShowPrevious();
    void ShowNext();
    void ShowCurrent();

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinStatic m_label;  // never created
    KQSkinButton m_previous, m_next;
    KQSkinDialog m_skin;
    int m_current = 0;
    std::map<int, FeaturedAnchor> m_entries;
};

class KQBigAnchorList : public CDialogImpl<KQBigAnchorList> {
public:
    enum { IDD = 30 };
    static constexpr int kTiles = 8;

    struct BigAnchorEntry {
        std::wstring nickname;
        std::wstring account;
        std::wstring picture;
        int level;
    };

    KQBigAnchorList(HallGlobalState& state, HallPanelHost& host);

    void SetAnchor(int index, const std::wstring& nickname, const std::wstring& account, int level);
    void SetAnchorPicture(int index, const std::wstring& file);
    KQSpecialDlg& GetFeaturedStrip() { return m_strip; }
    KQSpecialBtn& Tile(int index) { return m_tiles[index]; }
    const std::map<int, BigAnchorEntry>& Entries() const { return m_entries; }
    // "AnchorIcon\a_level_<level>.png".
    static std::wstring LevelPicture(int level);

    BEGIN_MSG_MAP(KQBigAnchorList)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_ANCHOR_TILE_CLICK, OnAnchorClick)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&) { return 0; }
    LRESULT OnAnchorClick(UINT, WPARAM, LPARAM, BOOL&);

    HallGlobalState& m_state;
    HallPanelHost& m_host;
    KQSkinDialog m_frame;
    std::map<int, BigAnchorEntry> m_entries;
    KQSpecialBtn m_tiles[kTiles];
    KQSpecialDlg m_strip;
};

// True while a window with the room client's caption exists: one room client at a time.
bool RoomClientRuns(const HallGlobalState& state);

/*
 * Makes the main window's panels on request, owns them, and forwards updates to whichever exist.
 * CreatePanel builds the object, stores it in its member and lets Made create the window; a failed
 * creation empties the member again. The forwarding methods therefore test for null and drop an
 * update whose panel is absent. DestroyPanels ends the windows before their objects and may run
 * twice, as the destructor calls it too.
 */
#include "HallPanelSet.h"

#include "HallApp.h"
#include "HallGlobalState.h"
#include "KQAniNtf.h"
#include "KQBigAnchorList.h"
#include "KQConfigDlg.h"
#include "KQHallWebPage.h"
#include "KQPersonInfo.h"

namespace {

// Index shared by kPageLooks and m_pages, so the three must keep one order: RankingPage gives 2,
// the last of both. Other panels give -1, which must not be used as an index.
int PageSlot(HallPanel which) {
    switch (which) {
    case HallPanel::NoticePage: return 0;
    case HallPanel::ProgrammePage: return 1;
    case HallPanel::RankingPage: return 2;
    default: return -1;
    }
}

struct PageLook {
    int address;
    COLORREF colour;
};
constexpr PageLook kPageLooks[] = {{kIeUrl, 0xFFFFFF}, {kItemUrl, 0xB8B8B8}, {kRankListUrl, 0xB8B8B8}};

}  // namespace

HallPanelSet::HallPanelSet(HallGlobalState& state, HallPanelHost* host) : m_state(state), m_host(host) {}

HallPanelSet::~HallPanelSet() { DestroyPanels(); }

// Without a host of its own the set uses g_hallMainWindow, which must be set before CreatePanel
// runs, whichever panel is asked for.
HallPanelHost& HallPanelSet::Host() const { return m_host != nullptr ? *m_host : *g_hallMainWindow; }

template <typename Panel>
HWND HallPanelSet::Made(std::unique_ptr<Panel>& panel, HWND parent) {
    if (panel->Create(parent) == nullptr) {
        panel.reset();
        return nullptr;
    }
    return panel->m_hWnd;
}

HWND HallPanelSet::CreatePanel(HallPanel which, HWND parent) {
    HallPanelHost& host = Host();
    switch (which) {
    case HallPanel::NoticeStrip:
        m_noticeStrip = std::make_unique<KQAniNtf>(m_state, host);
        return Made(m_noticeStrip, parent);
    case HallPanel::PersonInfo:
        m_personInfo = std::make_unique<KQPersonInfo>(m_state, host);
        return Made(m_personInfo, parent);
    case HallPanel::NoticePage:
    case HallPanel::ProgrammePage:
    case HallPanel::RankingPage: {
        const int slot = PageSlot(which);
        m_pages[slot] =
            std::make_unique<KQHallWebPage>(m_state, host, kPageLooks[slot].address, kPageLooks[slot].colour);
        return Made(m_pages[slot], parent);
    }
    case HallPanel::BigAnchorList:
        m_anchorList = std::make_unique<KQBigAnchorList>(m_state, host);
        return Made(m_anchorList, parent);
    case HallPanel::SettingsMenu:
        m_settingsMenu = std::make_unique<KQConfigDlg>(m_state, host, [this] {
            // Looked up at the time of the call, because the main window creates SettingsMenu
            // before SystemSettings; until then the choice does nothing.
            if (m_systemSettings != nullptr) {
                m_systemSettings->Show();
            }
        });
        return Made(m_settingsMenu, parent);
    case HallPanel::SystemSettings:
        m_systemSettings = std::make_unique<KQSysConfigDlg>(m_state, host);
        return Made(m_systemSettings, parent);
    case HallPanel::Count: break;
    }
    return nullptr;
}

KQHallWebPage* HallPanelSet::Page(HallPanel which) const {
    const int slot = PageSlot(which);
    return slot < 0 ? nullptr : m_pages[slot].get();
}

// Children go with their parent's window; the objects go here, each window destroyed first.
void HallPanelSet::DestroyPanels() {
    const auto end = [](auto& panel) {
        // The parent may have taken the window along already, hence IsWindow. A live window goes
        // before its object, since its messages are handled by that object.
        if (panel != nullptr && panel->m_hWnd != nullptr && ::IsWindow(panel->m_hWnd)) {
            panel->DestroyWindow();
        }
        panel.reset();
    };
    end(m_noticeStrip);
    end(m_personInfo);
    for (auto& page : m_pages) {
        end(page);
    }
    end(m_anchorList);
    end(m_settingsMenu);
    end(m_systemSettings);
}

void HallPanelSet::RefreshPersonInfo() {
    if (m_personInfo != nullptr) {
        m_personInfo->Refresh();
    }
}

void HallPanelSet::SetAvatarFile(const std::wstring& file) {
    if (m_personInfo != nullptr) {
        m_personInfo->SetAvatarFile(file);
    }
}

void HallPanelSet::SetAnchor(int index, const std::wstring& account, const std::wstring& nickname, int level) {
    if (m_anchorList != nullptr) {
        // The list takes nickname before account, the reverse of this method's parameters. Both
        // are wide strings, so the compiler would not notice a mix-up.
        m_anchorList->SetAnchor(index, nickname, account, level);
    }
}

void HallPanelSet::SetAnchorPicture(int index, const std::wstring& file) {
    if (m_anchorList != nullptr) {
        m_anchorList->SetAnchorPicture(index, file);
    }
}

void HallPanelSet::SetSpecialEntry(int index, const std::wstring& account, const std::wstring& nickname) {
    if (m_anchorList != nullptr) {
        // Here too the names change places: nickname first, then account.
        m_anchorList->GetFeaturedStrip().SetEntry(index, nickname, account, L"");
    }
}

void HallPanelSet::SetSpecialEntryPicture(int index, const std::wstring& file) {
    if (m_anchorList != nullptr) {
        m_anchorList->GetFeaturedStrip().SetEntryPicture(index, file);
    }
}

void HallPanelSet::ShowNotice(const std::wstring& text) {
    if (m_noticeStrip != nullptr) {
        m_noticeStrip->ParseUrl(text);
    }
}

void HallPanelSet::SyncSystemSettings() {
    if (m_systemSettings != nullptr) {
        m_systemSettings->SyncChecks();
    }
}

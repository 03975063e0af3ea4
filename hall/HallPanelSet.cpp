#include "HallPanelSet.h"

#include "HallApp.h"
#include "HallGlobalState.h"
#include "KQAniNtf.h"
#include "KQBigAnchorList.h"
#include "KQConfigDlg.h"
#include "KQHallWebPage.h"
#include "KQPersonInfo.h"

namespace {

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

HallPanelSet::HallPanelSet(HallGlobalState& state, HallPanelHost* host) : state_(state), host_(host) {}

HallPanelSet::~HallPanelSet() { DestroyPanels(); }

HallPanelHost& HallPanelSet::Host() const { return host_ != nullptr ? *host_ : *g_hallMainWindow; }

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
        noticeStrip_ = std::make_unique<KQAniNtf>(state_, host);
        return Made(noticeStrip_, parent);
    case HallPanel::PersonInfo:
        personInfo_ = std::make_unique<KQPersonInfo>(state_, host);
        return Made(personInfo_, parent);
    case HallPanel::NoticePage:
    case HallPanel::ProgrammePage:
    case HallPanel::RankingPage: {
        const int slot = PageSlot(which);
        pages_[slot] = std::make_unique<KQHallWebPage>(state_, host, kPageLooks[slot].address, kPageLooks[slot].colour);
        return Made(pages_[slot], parent);
    }
    case HallPanel::BigAnchorList:
        anchorList_ = std::make_unique<KQBigAnchorList>(state_, host);
        return Made(anchorList_, parent);
    case HallPanel::SettingsMenu:
        settingsMenu_ = std::make_unique<KQConfigDlg>(state_, host, [this] {
            if (systemSettings_ != nullptr) {
                systemSettings_->Show();
            }
        });
        return Made(settingsMenu_, parent);
    case HallPanel::SystemSettings:
        systemSettings_ = std::make_unique<KQSysConfigDlg>(state_, host);
        return Made(systemSettings_, parent);
    case HallPanel::Count: break;
    }
    return nullptr;
}

KQHallWebPage* HallPanelSet::Page(HallPanel which) const {
    const int slot = PageSlot(which);
    return slot < 0 ? nullptr : pages_[slot].get();
}

// Children go with their parent's window; the objects go here, each window destroyed first.
void HallPanelSet::DestroyPanels() {
    const auto end = [](auto& panel) {
        if (panel != nullptr && panel->m_hWnd != nullptr && ::IsWindow(panel->m_hWnd)) {
            panel->DestroyWindow();
        }
        panel.reset();
    };
    end(noticeStrip_);
    end(personInfo_);
    for (auto& page : pages_) {
        end(page);
    }
    end(anchorList_);
    end(settingsMenu_);
    end(systemSettings_);
}

void HallPanelSet::RefreshPersonInfo() {
    if (personInfo_ != nullptr) {
        personInfo_->Refresh();
    }
}

void HallPanelSet::SetAvatarFile(const std::wstring& file) {
    if (personInfo_ != nullptr) {
        personInfo_->SetAvatarFile(file);
    }
}

void HallPanelSet::SetAnchor(int index, const std::wstring& account, const std::wstring& nickname, int level) {
    if (anchorList_ != nullptr) {
        anchorList_->SetAnchor(index, nickname, account, level);
    }
}

void HallPanelSet::SetAnchorPicture(int index, const std::wstring& file) {
    if (anchorList_ != nullptr) {
        anchorList_->SetAnchorPicture(index, file);
    }
}

void HallPanelSet::SetSpecialEntry(int index, const std::wstring& account, const std::wstring& nickname) {
    if (anchorList_ != nullptr) {
        anchorList_->GetFeaturedStrip().SetEntry(index, nickname, account, L"");
    }
}

void HallPanelSet::SetSpecialEntryPicture(int index, const std::wstring& file) {
    if (anchorList_ != nullptr) {
        anchorList_->GetFeaturedStrip().SetEntryPicture(index, file);
    }
}

void HallPanelSet::ShowNotice(const std::wstring& text) {
    if (noticeStrip_ != nullptr) {
        noticeStrip_->ParseUrl(text);
    }
}

void HallPanelSet::SyncSystemSettings() {
    if (systemSettings_ != nullptr) {
        systemSettings_->SyncChecks();
    }
}

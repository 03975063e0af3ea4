/*
 * Fills and drives the small tip that tells the user a favourite anchor went live. CountDown is
 * the periodic step: it ages the tips and passes each remaining account to SetAnchor, which copies
 * nickname and picture from the room's anchor table. A click on the body or the close button
 * becomes a command posted to the host, so the dialog changes no room state itself.
 */
#include "ui/AVRightBottomTipDlg.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include "core/state/ClientState.h"

#include "PtInner.pb.h"

AVRightBottomTipDlg::~AVRightBottomTipDlg() = default;

void AVRightBottomTipDlg::RenderLock() { m_lock.lock(); }
void AVRightBottomTipDlg::RenderUnLock() { m_lock.unlock(); }

int AVRightBottomTipDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"RBTip\\subscribe_tip_bg.png");
    m_close = m_children.Button(this, L"RBTip\\header_close.png", L"RBTip\\header_close_hover.png",
                                L"RBTip\\header_close_active.png");
    m_body = m_children.Add<Kite2DButton>(this, true);
    m_picture = m_children.Picture(this, L"RBTip\\anchor_avatar_default.png");
    m_nickName = m_children.Text(this, L"主播昵称", 0xFFFFFFFF, 0);
    return 1;
}

int AVRightBottomTipDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_close->MoveWindow(r.right - 22, r.top + 9, 22, 20);
    m_body->SetWindowPos(r.left, r.top + 30, r.right, r.bottom);
    m_picture->MoveWindow(r.left + 10, r.top + 64, 120, 90);
    m_nickName->MoveWindow(r.left + 10, r.top + 8, 200, 24);
    return 1;
}

void AVRightBottomTipDlg::SetAnchor(const std::string& tableSeq) {
    Kite2DRenderLock lock(this);
    m_tableSeq = tableSeq;
    // The anchor table is written under the room window's lock, so it is read under it too.
    std::wstring nickName, picture;
    bool found = false;
    // The locks nest in a fixed order: the tip list when coming from CountDown, then this window,
    // then the room. Code that holds the room lock must not call in here, or two threads could
    // block each other.
    m_host.WithRoomLocked([&] {
        auto it = g_RoomState.anchors.find(tableSeq);
        if (it == g_RoomState.anchors.end()) return;
        found = true;
        nickName = it->second.nickName;
        picture = it->second.pictureFile;
    });
    if (!found) return;
    m_nickName->SetText(nickName.c_str());
    m_picture->SetBgPic(picture.c_str());
}

int AVRightBottomTipDlg::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_body->GetIDItem()) {
        PtInner::AnchorSelect message;
        message.set_anchorname(m_tableSeq);
        std::string body;
        if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::GoFromTips, body);
    } else if (id == m_close->GetIDItem()) {
        m_host.PostCommand(PanelCommand::CloseTips);
    }
    return 1;
}

bool AVRightBottomTipDlg::CountDown(WentLiveTipList& tips) {
    bool show = false;
    // Emptiness is read before anything is erased, so the step that drops the last tip still
    // returns true and the next one returns false.
    tips.Visit([&](std::list<WentLiveTip>& list) {
        show = !list.empty();
        for (auto it = list.begin(); it != list.end(); ++it) {
            // With counters 3, 1, 5 the first becomes 2 and is shown, the second reaches 0 and is
            // erased, and the third stays 5 until the next step. The break is needed because erase
            // invalidates the iterator.
            if (--it->counter <= 0) {
                list.erase(it);
                break;
            }
            SetAnchor(it->account);
        }
    });
    return show;
}

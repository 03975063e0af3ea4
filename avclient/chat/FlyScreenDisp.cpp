#include "chat/FlyScreenDisp.h"

#include "chat/ChatContent.h"
#include "panel/RoomState.h"

#include <cstdlib>

namespace {
const wchar_t* const kDefaultAvatar = L"Pic\\avatar_default.png";
constexpr K2DCOLOR kStrip = 0x99000000;
}  // namespace

int FlyScreenDisp::OnCreate() {
    Kite2DDialog::OnCreate();
    EnableWindow(0);
    // A message enters at the right edge and leaves at the left: only the part over the video
    // shows, as children show only inside their parent.
    for (FlyScreenItem& item : m_items) item.Create(this);
    return 1;
}

int FlyScreenDisp::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    for (int i = 0; i < kItems; ++i)
        m_items[i].MoveWindow(r.left, r.top + FlyScreenItem::kLaneHeight * kLaneOf[i], r.Width(),
                              FlyScreenItem::kLaneHeight);
    return 1;
}

void FlyScreenDisp::ClearAll() {
    for (FlyScreenItem& item : m_items) item.Clear();
}

int FlyScreenItem::OnCreate() {
    Kite2DDialog::OnCreate();
    m_avatar.Create(this);
    SetAvatar(kDefaultAvatar);
    m_nameBackground.Create(this);
    m_nameBackground.SetBgColor(kStrip);
    m_nameText.Create(this);
    m_nameText.SetTextColor(0xFFFFFFFF);
    m_content.Create(this);
    m_content.SetBgColor(0);
    m_content.SetTextHeight(22);
    m_content.SetTextColor(0xFFFFFFFF);
    m_content.SetReadOnly(1);
    m_content.EnableWindow(0);
    m_content.SetClipDraw(0);
    // A picture sent in a message (a big card) may be of any height: the lane is 50 px high.
    m_content.SetImageHeightLimit(kLaneHeight);
    // Nothing of an idle lane covers the video until its first flight places it.
    Stow();
    m_active = false;
    m_avatarShown = false;
    return 1;
}

void FlyScreenItem::SetAvatar(const std::wstring& picture) { m_avatar.SetBgPic(picture.c_str()); }

void FlyScreenItem::Stow() {
    for (Kite2DWindows* w :
         std::initializer_list<Kite2DWindows*>{&m_avatar, &m_nameBackground, &m_nameText, &m_content})
        w->MoveWindow(Kite2DRect());
}

void FlyScreenItem::Clear() {
    if (IsNull()) return;
    m_active = false;
    m_avatarShown = false;
    SetAvatar(L"");
    m_nameText.SetText(L"");
    m_nameBackground.SetBgColor(0);
    m_content.SetEmpty();
    m_content.SetBgColor(0);
}

int FlyScreenItem::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id != kTimer || IsNull()) return 1;
    if (!m_active)
        TakeNext();
    else
        Fly();
    return 1;
}

void FlyScreenItem::TakeNext() {
    std::list<FlyScreenEntry>& queue = g_RoomState.flyScreenQueue;
    const Kite2DRect& lane = GetWindowRect();
    if (queue.empty() || lane.IsEmpty()) return;
    FlyScreenEntry entry = std::move(queue.front());
    queue.pop_front();
    chat::Pieces pieces;
    if (!chat::DecodeRich(entry.content, &pieces)) return;
    SetAvatar(kDefaultAvatar);
    m_senderNickName = entry.senderNickName;
    m_nameText.SetText((m_senderNickName + L": ").c_str());
    // Every flight has its strip, also the first after a clear took it away.
    m_nameBackground.SetBgColor(kStrip);
    chat::AddIncoming(&m_content, pieces, L"飞屏");
    m_content.SetBgColor(kStrip);
    m_contentWidth = m_content.GetMaxWidth(&m_contentHeight);
    m_offset = lane.Width();
    m_endOffset = -100 - m_contentWidth;
    m_active = true;
}

void FlyScreenItem::Fly() {
    if (!m_avatarShown) {
        auto it = g_RoomState.flyScreenAvatars.find(m_senderNickName);
        if (it != g_RoomState.flyScreenAvatars.end()) {
            SetAvatar(it->second);
            m_avatarShown = true;
        }
    }
    const Kite2DRect& lane = GetWindowRect();
    const int L = lane.left, T = lane.top, H = lane.Height(), h = m_contentHeight;
    const int n = m_nameText.GetWidthLimitHeight(22);
    const int x = L + m_offset;
    m_avatar.MoveWindow(x, T + (H - 30) / 2, 30, 30);
    m_nameText.MoveWindow(x + 35, T + (H - h) / 2 + h - 21, n, 22);
    m_content.MoveWindow(x + 35 + n, T + (H - h) / 2, m_contentWidth, h);
    m_nameBackground.MoveWindow(x + 35, T + (H - h) / 2, n, h);
    if (std::abs(m_offset - m_endOffset) > 9)
        m_offset -= kStep;
    else
        Land();
}

void FlyScreenItem::Land() {
    m_active = false;
    m_avatarShown = false;
    SetAvatar(kDefaultAvatar);
    m_content.SetEmpty();
    m_content.SetBgColor(0);
    // A long name would still reach into the lane where the last step left it.
    Stow();
}

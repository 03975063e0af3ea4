#include "chat/PanelChatMsg.h"
#include "kite2d/Kite2DDevice.h"

#include "chat/ChatContent.h"
#include "chat/PanelParts.h"
#include "chat/ChatPickers.h"
#include "chat/FlyScreenSenders.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <ctime>

namespace {
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }

void MakeInput(Kite2DRichEdit* input, Kite2DWindows* parent, K2DCOLOR background, const wchar_t* hint) {
    input->Create(parent);
    input->SetTextHeight(20);
    input->SetBgColor(background);
    input->SetTextColor(0xFFFFFFFF);
    input->SetMaxLength(100);
    // A hint at a quarter of white's opacity reads at no more than 2:1 on any background: the
    // secondary text colour on dark reads at 4.5:1 and more, and still differs from typed white.
    input->SetDefaultText(hint, 0xFFC9BEDD);
}

void MakeList(Kite2DListBox* list, Kite2DWindows* parent) {
    list->Create(parent);
    list->SetLimitLine(PanelChatMsg::kRowLimit);
    list->SetItemInterval(1, 3);
    // Following the newest row from the start: the table's welcome row may never come.
    list->SetAutoScroll(1);
}
}  // namespace

PanelChatMsg::PanelChatMsg(PanelHost& host)
    : m_host(host),
      m_colorPicker(std::make_unique<SelectFontColor>()),
      m_smallFaces(std::make_unique<SelectFaceSmall>()),
      m_bigFaces(std::make_unique<SelectFaceBig>()),
      m_sizePicker(std::make_unique<SelectFontHeight>()),
      m_flyChooser(std::make_unique<PopDialog_FlyServant>()),
      m_flySender(std::make_unique<PopDialog_FlyScreen>(host)),
      m_followerSender(std::make_unique<PopDialog_Servant>(host)) {}

PanelChatMsg::~PanelChatMsg() = default;

int PanelChatMsg::OnCreate() {
    Kite2DDialog::OnCreate();
    g_RoomSettings.ChatTextHeight = 0;
    m_background.Create(this);
    m_background.SetBgColor(0x33000000);
    m_bottomBand.Create(this);
    m_bottomBand.SetBgColor(0x19000000);
    MakeList(&m_publicList, this);
    MakeList(&m_privateList, this);
    MakeInput(&m_publicInput, this, 0x28000000, L"输入文字内容。。。");
    MakeInput(&m_privateInput, this, 0x50000000, L"选择聊天对象。。。");
    chat::MakeButton(&m_publicSend, this, L"Btn\\issue_normal.png", L"Btn\\issue_hover.png", L"Btn\\issue_down.png");
    chat::MakeButton(&m_privateSend, this, L"Btn\\issue_normal.png", L"Btn\\issue_hover.png", L"Btn\\issue_down.png");
    chat::MakeButton(&m_publicTab, this, L"Btn\\allchat_normal.png", L"Btn\\allchat_hover.png",
                     L"Btn\\allchat_down.png");
    chat::MakeButton(&m_privateTab, this, L"Btn\\privatechat_normal.png", L"Btn\\privatechat_hover.png",
                     L"Btn\\privatechat_down.png");
    chat::MakeButton(&m_scrollOn, this, L"Btn\\chat_unlock_normal.png", L"Btn\\chat_unlock_hover.png",
                     L"Btn\\chat_unlock_down.png");
    chat::MakeButton(&m_scrollOff, this, L"Btn\\chat_lock_normal.png", L"Btn\\chat_lock_hover.png",
                     L"Btn\\chat_lock_down.png");
    chat::MakeButton(&m_smallFaceButton, this, L"Btn\\content_expression.png", L"Btn\\content_expression_hover.png",
                     L"Btn\\content_expression_down.png");
    chat::MakeButton(&m_bigFaceButton, this, L"Btn\\magic_emotion_normal.png", L"Btn\\magic_emotion_hover.png",
                     L"Btn\\magic_emotion_press.png");
    chat::MakeButton(&m_flyButton, this, L"Btn\\chat_btn.png", L"Btn\\chat_btn_hover.png", L"Btn\\chat_btn_active.png");
    chat::MakeButton(&m_colorButton, this, L"Btn\\colour_normal.png", L"Btn\\colour_hover.png",
                     L"Btn\\colour_down.png");
    m_sizeIndicator.Create(this);
    m_sizeIndicator.SetTextColor(0xFFFFFFFF);
    m_sizeIndicator.SetBgPic(L"Btn\\smalltype_normal.png");
    chat::MakeButton(&m_sizeButton, this, L"Btn\\arrowup_normal.png", L"Btn\\arrowup_highlight.png",
                     L"Btn\\arrowup_down.png");
    m_tip.Create(this);
    m_tip.SetBgPic(L"Pic\\massagetip_bg.png");
    m_tipCount.Create(this);
    m_tipCount.SetTextColor(0xFFFFFFFF);
    m_tipCount.SetTextAlign(1);
    m_tipCount.SetText(L"99+");
    m_bubble.Create(this);
    m_bubble.SetBgPic(L"Pic\\massagenumb_tip.png");
    m_bubble.SetTextAlign(1);
    m_bubble.SetText(L"99+");
    m_sizePicker->Create(this);
    m_colorPicker->Create(this);
    m_flyChooser->Create(this);
    for (Kite2DWindows* child : GetChildren()) child->ShowWindow(0);
    roomui::PassClicksThroughLabels(this);
    ReportDamagedPacks();
    return 1;
}

// A damaged pack leaves pictures out all over the room: the user is told which file it is, and
// told again after each clear of the chat.
void PanelChatMsg::ReportDamagedPacks() {
    Kite2DDevice* device = GetKite2DEV();
    if (!device) return;
    for (const std::wstring& path : device->Resource_Damaged()) {
        const size_t slash = path.find_last_of(L"\\/");
        Refuse(m_publicList, L"资源文件已损坏:" + (slash == std::wstring::npos ? path : path.substr(slash + 1)));
    }
}

void PanelChatMsg::CreatePopups(Kite2DWindows* root) {
    m_smallFaces->Create(root);
    m_smallFaces->ShowWindow(0);
    m_bigFaces->Create(root);
    m_bigFaces->ShowWindow(0);
    m_flySender->Create(this);
    m_flySender->ShowWindow(0);
    m_followerSender->Create(this);
    m_followerSender->ShowWindow(0);
    m_flyChooser->SetSenders(m_flySender.get(), m_followerSender.get());
    OnMoveWindow();
}

int PanelChatMsg::OnMoveWindow() {
    if (IsNull()) return 1;
    const Kite2DRect& r = GetWindowRect();
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    m_background.MoveWindow(r);
    m_bottomBand.SetWindowPos(L, B - 80, R, B);
    m_publicList.SetWindowPos(L + 5, T + 5, R - 5, B - 80);
    m_privateList.SetWindowPos(L + 5, T + 5, R - 5, B - 80);
    m_publicInput.SetWindowPos(L, B - 52, R - 43, B);
    m_privateInput.SetWindowPos(L, B - 52, R - 43, B);
    m_publicSend.MoveWindow(R - 47, B - 52, 47, 52);
    m_privateSend.MoveWindow(R - 47, B - 52, 47, 52);
    m_publicTab.MoveWindow(L + 3, B - 77, 43, 22);
    m_privateTab.MoveWindow(L + 46, B - 77, 43, 22);
    m_scrollOn.MoveWindow(R - 25, B - 76, 21, 21);
    m_scrollOff.MoveWindow(R - 25, B - 76, 20, 20);
    m_smallFaceButton.MoveWindow(R - 76, B - 76, 25, 21);
    m_bigFaceButton.MoveWindow(R - 50, B - 76, 25, 21);
    m_flyButton.MoveWindow(R - 103, B - 76, 25, 21);
    m_colorButton.MoveWindow(R - 98, B - 76, 20, 20);
    m_sizeIndicator.MoveWindow(R - 181, B - 76, 62, 20);
    m_sizeButton.MoveWindow(R - 120, B - 76, 20, 20);
    m_tip.MoveWindow(R - 100, B - 113, 87, 30);
    m_tipCount.MoveWindow(R - 98, B - 110, 30, 18);
    m_bubble.MoveWindow(L + 59, B - 92, 30, 18);
    m_sizePicker->MoveWindow(R - 181, B - 140, 64, 63);
    m_colorPicker->MoveWindow(R - 270, B - 243, 192, 166);
    if (!m_smallFaces->IsNull()) m_smallFaces->MoveWindow(R - 310, B - 355, 294, 278);
    if (!m_bigFaces->IsNull()) m_bigFaces->MoveWindow(R - 310, B - 408, 294, 331);
    m_flyChooser->MoveWindow(R - 134, B - 107, 115, 30);
    if (!m_flySender->IsNull()) m_flySender->MoveWindow(R - 285, B - 519, 283, 442);
    if (!m_followerSender->IsNull()) m_followerSender->MoveWindow(R - 285, B - 239, 283, 162);
    return 1;
}

int PanelChatMsg::OnLButtonClk(unsigned int id, intptr_t) {
    if (IsNull()) return 1;
    auto is = [id](const Kite2DWindows& w) { return !w.IsNull() && w.GetIDItem() == id; };
    if (is(m_scrollOff))
        ResumeAutoScroll();
    else if (is(m_scrollOn))
        PauseAutoScroll();
    else if (is(m_colorButton))
        m_colorPicker->ShowWindow(1);
    else if (is(m_sizeButton))
        m_sizePicker->ShowWindow(1);
    else if (is(m_smallFaceButton))
        m_smallFaces->ShowWindow(1);
    else if (is(m_bigFaceButton))
        m_bigFaces->ShowWindow(1);
    else if (is(m_flyButton))
        m_flyChooser->ShowWindow(1);
    else if (is(m_publicTab))
        SwitchToPublicChat();
    else if (is(m_privateTab))
        SwitchToPrivateChat();
    else if (is(m_publicSend))
        SendPublicChat();
    else if (is(m_privateSend))
        SendPrivateChat();
    else if (is(m_tip))
        ResumeAutoScroll();
    else if (is(*m_colorPicker))
        ApplyPickedColor();
    else if (is(*m_smallFaces))
        InsertSmallFace();
    else if (is(*m_bigFaces))
        SendBigFace();
    else if (is(*m_sizePicker))
        ApplyPickedHeight();
    return 1;
}

int PanelChatMsg::OnKeyDown(unsigned int key) {
    if (key != 13) return 1;
    if (m_publicSend.IsShowWindow())
        SendPublicChat();
    else if (m_privateSend.IsShowWindow())
        SendPrivateChat();
    return 1;
}

void PanelChatMsg::ResetControls(int isAnchor) {
    // The room lays itself out anew at the same table when a game opens or ends: the tab the user
    // chose stays, so that a line meant for one person never goes to the whole room.
    const bool samePlace = g_RoomState.currentTable == m_controlsTable && isAnchor == m_controlsForAnchor;
    const bool keepPrivate = samePlace && !m_privateTab.IsEnableWindow();
    m_controlsTable = g_RoomState.currentTable;
    m_controlsForAnchor = isAnchor;
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{
             &m_background, &m_bottomBand, &m_publicList, &m_publicTab, &m_privateTab, &m_publicInput, &m_scrollOn,
             &m_smallFaceButton, &m_bigFaceButton, &m_publicSend})
        w->ShowWindow(1);
    m_publicTab.SetEnable(0);
    m_privateTab.SetEnable(1);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_privateList, &m_privateInput, &m_privateSend})
        w->ShowWindow(0);
    m_flyButton.ShowWindow(isAnchor ? 0 : 1);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_colorButton, &m_sizeButton, &m_sizeIndicator})
        w->ShowWindow(isAnchor ? 1 : 0);
    if (keepPrivate) ShowTab(true);
}

void PanelChatMsg::ShowTab(bool privateTab) {
    // The tab on view is the disabled one.
    m_publicTab.SetEnable(privateTab ? 1 : 0);
    m_privateTab.SetEnable(privateTab ? 0 : 1);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_publicList, &m_publicSend, &m_publicInput})
        w->ShowWindow(privateTab ? 0 : 1);
    for (Kite2DWindows* w : std::initializer_list<Kite2DWindows*>{&m_privateList, &m_privateSend, &m_privateInput})
        w->ShowWindow(privateTab ? 1 : 0);
}

void PanelChatMsg::SwitchToPublicChat() { ShowTab(false); }

void PanelChatMsg::SwitchToPrivateChat() {
    ShowTab(true);
    RoomState& s = g_RoomState;
    if (s.selfIsAnchor) return;
    s.privateTargetAccount = s.currentTable;
    s.privateTargetNickName = s.currentAnchorName;
    m_privateInput.SetHeader(s.privateTargetNickName.c_str(), 1);
    m_privateInput.Refresh();
}

void PanelChatMsg::SetPrivateTarget(const std::wstring& nickname) {
    m_privateInput.SetHeader(nickname.c_str(), 0);
    m_privateInput.Refresh();
}

void PanelChatMsg::OpenPrivateChat(const std::string& account, const std::wstring& nickname) {
    g_RoomState.privateTargetAccount = account;
    g_RoomState.privateTargetNickName = nickname;
    SwitchToPrivateChat();
    SetPrivateTarget(nickname);
}

void PanelChatMsg::SetChatTextHeight(int index) { ApplyTextHeight(index); }

void PanelChatMsg::SetChatTextColor(int index) {
    g_RoomSettings.ChatTextColor = index;
    m_publicInput.SetTextColor(SelectFontColor::ColorAt(index));
}

void PanelChatMsg::SetChatBanSeconds(int seconds) {
    g_RoomState.chatBanSeconds = seconds;
    g_RoomState.chatBanRemaining = seconds;
    if (seconds >= 1) Refuse(m_publicList, L"禁言中，请" + std::to_wstring(seconds) + L"秒后再发送文字");
}

// Rows.

template <class Row>
Row* PanelChatMsg::Append(Kite2DListBox& list) {
    auto* row = new Row();
    if (!list.PushBack(row)) {
        delete row;
        return nullptr;
    }
    return row;
}

template <class Row, class Fill>
void PanelChatMsg::AddNotice(Fill&& fill) {
    if (Row* row = Append<Row>(m_publicList)) {
        fill(*row);
        m_publicList.Refresh();
    }
    ++m_publicUnread;
}

ChatMsgBanned* PanelChatMsg::Refuse(Kite2DListBox& list, const std::wstring& text) {
    ChatMsgBanned* row = Append<ChatMsgBanned>(list);
    if (row) {
        list.Refresh();
        row->SetText(text);
    }
    return row;
}

void PanelChatMsg::ResetWithWelcome(const std::string& table) {
    m_publicList.DelItemAll();
    m_privateList.DelItemAll();
    if (ChatMsgWelcome* row = Append<ChatMsgWelcome>(m_publicList)) row->SetTable(table);
    ReportDamagedPacks();
    for (const KeptTip& tip : m_keptTips) ShowKeptTip(tip.key, tip.text);
    m_publicList.Refresh();
    m_privateList.Refresh();
    m_publicList.SetAutoScroll(1);
    ++m_publicUnread;
}

void PanelChatMsg::AddTipMsg(const std::wstring& text) {
    Refuse(m_publicList, text);
    ++m_publicUnread;
}

// A line the connection lost is told as the connection goes, and the room's welcome clears the
// chat moments later as the room comes back, or told under the disconnected shade: the tip
// comes back after each clear until it has stood in view long enough to be read.
void PanelChatMsg::AddKeptTip(const std::wstring& text) {
    m_keptTips.push_back({"kept-tip-" + std::to_string(++m_keptTipsMade), text});
    ShowKeptTip(m_keptTips.back().key, text);
}

void PanelChatMsg::ShowKeptTip(const std::string& key, const std::wstring& text) {
    if (ChatMsgBanned* row = Refuse(m_publicList, text)) row->SetFindKey(key);
    ++m_publicUnread;
}

// A tip is in view while its row shows inside the public list on a room the user sees; a room
// minimised, hidden or under a shade, a hidden chat (a room not entered yet) or a scrolled list
// does not count.
void PanelChatMsg::CountKeptTipsSeen() {
    if (!m_host.RoomInSight()) return;
    const Kite2DRect& view = m_publicList.GetWindowRect();
    for (KeptTip& tip : m_keptTips) {
        Kite2DListBoxItem* row = m_publicList.Find(tip.key);
        if (row && row->IsVisible() && !row->GetWindowRect().Intersect(view).IsEmpty()) ++tip.ticksSeen;
    }
    std::erase_if(m_keptTips, [](const KeptTip& tip) { return tip.ticksSeen >= kKeptTipSeenTicks; });
}

void PanelChatMsg::AddPublicMsg(const std::string& from, const std::wstring& fromNickname, int64_t time,
                                const std::string& content) {
    ChatMsgPublic* row = Append<ChatMsgPublic>(m_publicList);
    if (row) row->SetReports(ReportsThrough(m_host));
    chat::Decoded decoded;
    if (row && chat::Decode(content, &decoded)) {
        row->SetMessage(from, fromNickname, decoded.size, decoded.color, time, decoded.pieces);
        m_publicList.Refresh();
    }
    ++m_publicUnread;
}

void PanelChatMsg::AddPrivateMsg(const std::string& from, const std::wstring& fromNickname, const std::string& to,
                                 const std::wstring& toNickname, int64_t time, const std::string& content) {
    ChatMsgPrivate* row = Append<ChatMsgPrivate>(m_privateList);
    chat::Decoded decoded;
    if (row && chat::Decode(content, &decoded)) {
        row->SetMessage(from, fromNickname, to, toNickname, decoded.size, decoded.color, time, decoded.pieces);
        m_privateList.Refresh();
    }
    ++m_privateUnread;
}

void PanelChatMsg::AddPresentMsg(const std::wstring& text, int goodsId, int count, int64_t time) {
    AddNotice<ChatMsgPresent>([&](ChatMsgPresent& r) { r.SetMessage(text, goodsId, count, time); });
}

void PanelChatMsg::AddErrandMsg(const std::string& display) {
    AddNotice<ChatMsgErrand>([&](ChatMsgErrand& r) { r.SetMessage(display); });
}

void PanelChatMsg::AddFingerGuessWinNtf(const std::wstring& nickname, int, int coins) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetFingerGuessWin(nickname, coins); });
}

void PanelChatMsg::AddRedPacketNewTipNtf(const std::wstring& sender, int64_t releaseTime, int count, int64_t total,
                                         int giftBox) {
    AddNotice<ChatMsgAppNtf>(
        [&](ChatMsgAppNtf& r) { r.SetRedPacketSchedule(sender, releaseTime, count, total, giftBox); });
}

void PanelChatMsg::AddRedPacketGrabResult(int64_t coins, int grabsLeft, int giftBox) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetRedPacketGrabResult(coins, grabsLeft, giftBox); });
}

void PanelChatMsg::AddRedPacketBackNtf(int64_t coins) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetRedPacketBack(coins); });
}

void PanelChatMsg::AddRedPacketGrabNtf(const std::wstring& grabber, int64_t coins, int giftBox) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetRedPacketGrab(grabber, coins, giftBox); });
}

void PanelChatMsg::AddPaySeatIncomeNtf(const std::wstring& nickname, int, int, int popularity) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetSeatIncome(nickname, popularity); });
}

void PanelChatMsg::AddPaySeatKickNtf(const std::wstring& kicker, const std::wstring& kicked) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetSeatKick(kicker, kicked); });
}

void PanelChatMsg::AddTaxiOpenNtf(const std::wstring& nickname) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetTaxiOpened(nickname); });
}

void PanelChatMsg::AddTaxiCloseNtf(const std::wstring& nickname) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetTaxiClosed(nickname); });
}

void PanelChatMsg::AddMountsEnterNtf(const std::wstring& owner, const std::wstring& passenger) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetTaxiJoined(owner, passenger); });
}

void PanelChatMsg::AddTaxiKickNtf(const std::wstring& grabber, const std::wstring& loser) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetTaxiKicked(grabber, loser); });
}

void PanelChatMsg::AddCardNewNtf(int cardId, const std::wstring& nickname) {
    AddNotice<ChatMsgCardNewNtf>([&](ChatMsgCardNewNtf& r) { r.SetCard(cardId, nickname); });
}

void PanelChatMsg::AddRedDiamondNtf(const std::string& nicknameUtf8, int diamonds) {
    AddNotice<ChatMsgRedDiamondNtf>([&](ChatMsgRedDiamondNtf& r) { r.SetDiamond(nicknameUtf8, diamonds); });
}

void PanelChatMsg::AddHandselWinNtf(const std::wstring& nickname, int64_t coins, int64_t time) {
    AddNotice<ChatMsgAppNtf>([&](ChatMsgAppNtf& r) { r.SetHandselWin(nickname, coins, time); });
}

// Sending.

bool PanelChatMsg::RefuseWhileWaiting(Kite2DListBox& list) {
    int wait = g_RoomState.chatBanRemaining >= 1 ? g_RoomState.chatBanRemaining : g_RoomState.chatIntervalRemaining;
    if (wait < 1) return false;
    Refuse(list, L"禁言中，请" + std::to_wstring(wait) + L"秒后再发送文字");
    return true;
}

void PanelChatMsg::SendPublicChat() {
    m_publicList.SetAutoScroll(1);
    if (RefuseWhileWaiting(m_publicList)) return;
    const RoomState& s = g_RoomState;
    uint32_t color = m_publicInput.GetTextColor();
    if (s.selfSeated && (s.selfSeatIndex == 1 || s.selfSeatIndex == 3))
        color = 0xFFFFE288;
    else if (s.selfSeated && s.selfSeatIndex == 2)
        color = 0xFFFFC888;
    std::vector<chat::Piece> pieces = chat::InputPieces(&m_publicInput, false);
    if (pieces.empty()) return;
    m_host.PostCommand(PanelCommand::PublicChat,
                       chat::BuildText(s.selfAccount, "", color, m_publicInput.GetTextHeight(), pieces));
    m_publicInput.SetEmpty();
    m_publicInput.ActiveWindow(1);
}

bool PanelChatMsg::ChooseReceiver() {
    RoomState& s = g_RoomState;
    if (!s.selfIsAnchor) {
        s.privateTargetAccount = s.currentTable;
        s.privateTargetNickName = s.currentAnchorName;
        return true;
    }
    std::wstring header = m_privateInput.GetHeader();
    if (header.empty()) {
        Refuse(m_privateList, L"请先选择私聊对象");
        return false;
    }
    if (header != s.privateTargetNickName) {
        Refuse(m_privateList,
               L"私聊对象错误," + header + L"," + s.privateTargetNickName + L",请联系客服报告此问题！谢谢...");
        return false;
    }
    return true;
}

void PanelChatMsg::PostPrivate(const std::string& body, Kite2DRichEdit* emptied) {
    const RoomState& s = g_RoomState;
    m_host.PostCommand(PanelCommand::PrivateChat, body);
    if (emptied) {
        emptied->SetEmpty();
        emptied->ActiveWindow(1);
    }
    AddPrivateMsg(s.selfAccount, s.selfNickName, s.privateTargetAccount, s.privateTargetNickName, Now(), body);
}

void PanelChatMsg::SendPrivateChat() {
    m_privateList.SetAutoScroll(1);
    if (RefuseWhileWaiting(m_privateList) || !ChooseReceiver()) return;
    std::vector<chat::Piece> pieces = chat::InputPieces(&m_privateInput, true);
    if (pieces.empty()) return;
    const RoomState& s = g_RoomState;
    PostPrivate(chat::BuildText(s.selfAccount, s.privateTargetAccount, m_publicInput.GetTextColor(),
                                m_privateInput.GetTextHeight(), pieces),
                &m_privateInput);
}

void PanelChatMsg::SendBigFace() {
    m_publicList.SetAutoScroll(1);
    if (RefuseWhileWaiting(m_publicList)) return;
    const RoomState& s = g_RoomState;
    int face = m_bigFaces->GetSelectedFace();
    if (!s.selfIsAnchor && face >= 3000 && face <= 3999 && s.selfLevel < 3) {
        Refuse(m_publicList, L"当前级别不允许发送文字表情");
        return;
    }
    std::wstring picture = roomui::Pic(L"FaceSmall\\", face);
    if (m_publicInput.IsShowWindow()) {
        m_host.PostCommand(PanelCommand::PublicChat, chat::BuildPicture(s.selfAccount, "", picture));
    } else if (m_privateInput.IsShowWindow() && ChooseReceiver()) {
        PostPrivate(chat::BuildPicture(s.selfAccount, s.privateTargetAccount, picture), nullptr);
    }
}

void PanelChatMsg::InsertSmallFace() {
    std::wstring picture = roomui::Pic(L"FaceSmall\\", m_smallFaces->GetSelectedFace());
    for (Kite2DRichEdit* input : {&m_publicInput, &m_privateInput}) {
        if (!input->IsShowWindow()) continue;
        input->AddImage(picture.c_str());
        input->Refresh();
        // Typing goes on after the emoticon, and Enter sends: the picker that had the focus is gone.
        input->ActiveWindow(1);
    }
}

void PanelChatMsg::ApplyPickedColor() {
    g_RoomSettings.ChatTextColor = m_colorPicker->GetSelectedIndex();
    m_publicInput.SetTextColor(m_colorPicker->GetSelectedColor());
    m_privateInput.SetTextColor(m_colorPicker->GetSelectedColor());
}

void PanelChatMsg::ApplyPickedHeight() { ApplyTextHeight(m_sizePicker->GetSelectedHeight()); }

void PanelChatMsg::ApplyTextHeight(int index) {
    static const struct {
        int height;
        const wchar_t* picture;
    } sizes[] = {
        {20, L"Btn\\smalltype_normal.png"}, {24, L"Btn\\middletype_normal.png"}, {28, L"Btn\\bigtype_normal.png"}};
    if (index >= 0 && index < 3) {
        g_RoomSettings.ChatTextHeight = index;
        m_publicInput.SetTextHeight(sizes[index].height);
        m_privateInput.SetTextHeight(sizes[index].height);
        m_sizeIndicator.SetBgPic(sizes[index].picture);
    }
    m_publicInput.Refresh();
}

// Scroll lock and unread counters.

void PanelChatMsg::ResumeAutoScroll() {
    m_scrollOff.ShowWindow(0);
    m_scrollOn.ShowWindow(1);
    m_publicList.SetAutoScroll(1);
    m_publicList.Refresh();
    SwitchToPublicChat();
}

void PanelChatMsg::PauseAutoScroll() {
    m_scrollOff.ShowWindow(1);
    m_scrollOn.ShowWindow(0);
    m_publicList.SetAutoScroll(0);
}

void PanelChatMsg::ShowUnread(Kite2DStatic& label, int count) {
    label.SetText(count > 99 ? L"99+" : std::to_wstring(count).c_str());
    label.ShowWindow(1);
}

int PanelChatMsg::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (id == kKeptTipTimer && !IsNull()) CountKeptTipsSeen();
    if (id != kUnreadTimer || IsNull()) return 1;
    if (!g_RoomState.inRoom) {
        for (Kite2DWindows* w :
             std::initializer_list<Kite2DWindows*>{&m_scrollOff, &m_scrollOn, &m_tip, &m_tipCount, &m_bubble})
            w->ShowWindow(0);
        return 1;
    }
    if (m_publicList.IsAutoScroll() && m_publicList.IsShowWindow()) {
        m_scrollOff.ShowWindow(0);
        m_scrollOn.ShowWindow(1);
        m_tip.ShowWindow(0);
        m_tipCount.ShowWindow(0);
        m_publicUnread = 0;
    } else {
        m_scrollOff.ShowWindow(1);
        m_scrollOn.ShowWindow(0);
        if (m_publicUnread > 0) {
            ShowUnread(m_tipCount, m_publicUnread);
            m_tip.ShowWindow(1);
        }
    }
    if (m_privateList.IsAutoScroll() && m_privateList.IsShowWindow()) {
        m_bubble.ShowWindow(0);
        m_privateUnread = 0;
    } else if (m_privateUnread > 0) {
        ShowUnread(m_bubble, m_privateUnread);
    }
    return 1;
}

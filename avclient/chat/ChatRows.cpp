/*
 * Builds the rows of the chat list: system notices, the tip and welcome lines, gifts, follower
 * messages, and public and private chat. A row creates its child controls in OnCreate; a setter
 * later writes the title and text and fits the height. Most rows measure again in OnMoveWindow,
 * since the text wraps by the row's width, and place their children after that. Setters drop their
 * content while IsNull holds, so a row has to be created before it is filled. g_RoomState supplies
 * anchors' names, gift names and the user's own account.
 */
#include "chat/ChatRows.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DListBox.h"
#include "core/worker/PanelCommands.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include <algorithm>
#include <cwchar>
#include <ctime>

namespace chat {

// Follower messages carry an index into this table, so the order is part of what is sent: "17"
// shows 主人，你怎么看. Moving an entry changes the sentence shown for an index that another client sent.
const wchar_t* const followerPhrases[32] = {L"在哪跌倒就在哪躺下!",
                                            L"生的伟大，死在花下!",
                                            L"女人不拽，容易被甩",
                                            L"天黑路滑，社会复杂",
                                            L"很帅很迷茫，很丑很嚣张",
                                            L"有钱人终成眷属",
                                            L"干什么不行，非得结婚",
                                            L"远看是美景，近看想报警。",
                                            L"执子之手，方知子丑",
                                            L"主人仙福永享寿与天齐",
                                            L"出来混，老婆迟早是要换的",
                                            L"每个男人心中都有一个狐狸精",
                                            L"咸鱼翻身，还是咸鱼",
                                            L"初恋无限好，只是挂的早",
                                            L"不是路不平，而是你不行",
                                            L"心里有座坟，葬着未亡人",
                                            L"长得丑，贴墙走",
                                            L"主人，你怎么看",
                                            L"么么哒",
                                            L"我爱你，关你什么事",
                                            L"待我长发及腰，少年娶我可好",
                                            L"唯老婆与工作难找也",
                                            L"要在江湖混，最好是光棍",
                                            L"待卿长发及腰，我必凯旋回朝",
                                            L"上了贼船，就跟贼走",
                                            L"女大十八变，越变越随便",
                                            L"女人可以风流，但不能人流",
                                            L"有老公怎么的，有守门员还进球呢",
                                            L"人生苦短，必须性感",
                                            L"我勒个去！",
                                            L"穿的很危险，长得很安全",
                                            L"琴棋书画不会，洗衣做饭嫌累"};

// Gives local time. On failure the outputs stay untouched, so a caller must either test the
// result, as TimedTitle does, or set them beforehand, as SetRedPacketSchedule does.
bool TimeOfDay(int64_t seconds, int* hour, int* minute, int* second) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return false;
    *hour = local.tm_hour;
    *minute = local.tm_min;
    *second = local.tm_sec;
    return true;
}

}  // namespace chat

namespace {

// A title "<format with %s> hh:mm:ss"; false (title unchanged) when the time cannot be converted.
bool TimedTitle(Kite2DStatic* title, const wchar_t* format, const std::wstring& name, int64_t time) {
    int h, m, s;
    if (!chat::TimeOfDay(time, &h, &m, &s)) return false;
    wchar_t text[512];
    // Each format passed in takes one wide string and then three integers, in the order of these
    // arguments.
    std::swprintf(text, 512, format, name.c_str(), h, m, s);
    title->SetText(text);
    return true;
}

// Row titles are written at 14 px: their half-transparent white reads at 4.5:1 only in strokes
// thicker than the 12-pixel default's.
void Label(Kite2DStatic* label, Kite2DWindows* parent, K2DCOLOR color, unsigned align, const wchar_t* text) {
    label->Create(parent);
    // A caller that wants another size sets it after this call, as ChatMsgBanned does with 20.
    label->SetTextHeight(14);
    label->SetTextColor(color);
    label->SetTextAlign(align);
    label->SetText(text);
}

// A row's read-only rich text: no background, never takes input, content may draw past it.
void RowText(Kite2DRichEdit* text, Kite2DWindows* parent, int height, K2DCOLOR color) {
    text->Create(parent);
    text->SetBgColor(0);
    text->SetReadOnly(1);
    text->EnableWindow(0);
    text->SetClipDraw(0);
    text->SetTextHeight(height);
    text->SetTextColor(color);
}

// For a row whose height changes outside the list's own layout. dynamic_cast gives null for a
// missing parent or one that is no list, and then nothing is refreshed.
void RefreshParentList(Kite2DWindows* row) {
    if (auto* list = dynamic_cast<Kite2DListBase*>(row->GetParent())) list->Refresh();
}

std::wstring Decimal(long long n) { return std::to_wstring(n); }

// Row texts stand this far in from the left edge (and from the right unless a row says otherwise).
constexpr int kTextInset = 5;

// The width a row's text is laid out at, and so measured at: its height decides the row's.
int InsetTextWidth(const Kite2DWindows& row) { return row.GetWindowRect().Width() - 2 * kTextInset; }

constexpr const wchar_t* kRedPacketIcon = L"RedPacket\\hongbao_big_pic.png";
constexpr const wchar_t* kGiftBoxIcon = L"RedPacket\\lihe_big.png";
constexpr const wchar_t* kTaxiIcon = L"TransportTaxi\\autoio_pic.png";
// The notice rows' fills: deep shades of their red and orange, so that their white words read at
// 4.5:1 or more (the brighter shades gave 2.2:1 to 3.8:1).
constexpr K2DCOLOR kNoticeRed = 0xDCBD1C1C;
constexpr K2DCOLOR kTaxiOrange = 0xFFB34800;
constexpr K2DCOLOR kPacketRed = 0xFFBD1818;

}  // namespace

// System notices.

ChatMsgAppNtf::ChatMsgAppNtf() : ChatMsgAppNtf(Style{118, 20, 109, -58, 109, 57, 58}) {}

int ChatMsgAppNtf::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetBgColor(kNoticeRed);
    RowText(&m_text, this, 20, 0xFFFFFFFF);
    m_icon.Create(this);
    SetIcon(L"Pic\\caiquan_info_ico.png");
    Label(&m_title, this, 0xFFFFFFFF, 16, L"系统消息");
    SetHeight(CalcHeight());
    return 1;
}

void ChatMsgAppNtf::SetIcon(const wchar_t* name) { m_icon.SetBgPic(name); }

// textRight is the strip kept free at the right, where the icon stands. CalcHeight measures at
// this width and OnMoveWindow lays out at it; if the two differed, the lines would wrap
// differently from the measured ones and the height would not fit.
int ChatMsgAppNtf::TextWidth() const { return GetWindowRect().Width() - kTextInset - m_style.textRight; }

int ChatMsgAppNtf::CalcHeight() {
    if (IsNull()) return 10;
    // The text starts textTop down and keeps a few pixels free below it.
    constexpr int kBelowText = 4;
    // With textTop 20 and a text 60 high the sum is 84, so a minHeight of 90 decides; a text 100
    // high gives 124 and decides itself.
    return std::max(m_style.minHeight, m_style.textTop + m_text.GetHeightLimitWidth(TextWidth()) + kBelowText);
}

int ChatMsgAppNtf::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    // An empty rectangle has no width to measure at, so the row waits for a real one.
    if (IsNull() || r.IsEmpty()) return 1;
    SetHeight(CalcHeight());
    // Taken after SetHeight, because the icon may hang from the bottom edge and the text fills the
    // height that is left.
    const Kite2DRect& p = GetWindowRect();
    int w = p.Width();
    m_title.MoveWindow(p.left + 5, p.top, w - 10, 20);
    // A negative iconTop counts from the bottom edge: -58 puts the icon's top 58 pixels above it,
    // so the icon keeps to the bottom as the row grows.
    int iconTop = m_style.iconTop < 0 ? p.bottom + m_style.iconTop : p.top + m_style.iconTop;
    m_icon.MoveWindow(p.right - m_style.iconRight, iconTop, m_style.iconWidth, m_style.iconHeight);
    m_text.MoveWindow(p.left + kTextInset, p.top + m_style.textTop, TextWidth(), p.Height() - m_style.textTop);
    return 1;
}

// The common end of the notice setters. A null icon keeps the one already set. AddText appends, so
// a second call would leave both texts in the row. The height is fitted last, since it depends on
// the text.
void ChatMsgAppNtf::Fill(int64_t time, const wchar_t* icon, const std::wstring& text, K2DCOLOR background) {
    if (IsNull()) return;
    TimedTitle(&m_title, L"%ls %02d:%02d:%02d", L"系统通知", time);
    if (icon) SetIcon(icon);
    m_text.AddText(text.c_str());
    m_text.Refresh();
    SetBgColor(background);
    SetHeight(CalcHeight());
}

namespace {
int64_t Now() { return static_cast<int64_t>(std::time(nullptr)); }
const wchar_t* PacketIcon(int giftBox) { return giftBox ? kGiftBoxIcon : kRedPacketIcon; }
}  // namespace

void ChatMsgAppNtf::SetFingerGuessWin(const std::wstring& nickname, int coins) {
    wchar_t text[512];
    std::swprintf(text, 512, L"恭喜%ls在<猜拳>游戏中获得%d游戏币", nickname.c_str(), coins);
    Fill(Now(), L"Pic\\caiquan_info_ico.png", text, kNoticeRed);
}

void ChatMsgAppNtf::SetSeatIncome(const std::wstring& nickname, int popularity) {
    wchar_t text[512];
    std::swprintf(text, 512, L"恭喜%ls在<抢座位>应用中获得%d个人气礼物", nickname.c_str(), popularity);
    Fill(Now(), L"PayTable\\seat_info_ico.png", text, kNoticeRed);
}

void ChatMsgAppNtf::SetSeatKick(const std::wstring& kicker, const std::wstring& kicked) {
    Fill(Now(), L"PayTable\\gameufo.png", kicker + L"联系了外星人把" + kicked + L"带走了", kNoticeRed);
}

void ChatMsgAppNtf::SetRedPacketGrab(const std::wstring& grabber, int64_t coins, int giftBox) {
    Fill(Now(), PacketIcon(giftBox),
         L"恭喜" + grabber + L"抢到了" + Decimal(coins) + L"游戏币的" + (giftBox ? L"礼盒" : L"红包"), kNoticeRed);
}

void ChatMsgAppNtf::SetRedPacketBack(int64_t coins) {
    Fill(Now(), kRedPacketIcon, std::wstring(L"红包未被抢完,还剩") + FormatMoney(coins) + L"游戏币归还给您",
         kNoticeRed);
}

void ChatMsgAppNtf::SetRedPacketSchedule(const std::wstring& sender, int64_t releaseTime, int, int64_t total,
                                         int giftBox) {
    // If the time cannot be converted, these zeros stay and the notice reads 00:00:00.
    int h = 0, m = 0, s = 0;
    chat::TimeOfDay(releaseTime, &h, &m, &s);
    wchar_t tail[256];
    std::swprintf(tail, 256, L"总金额%ls游戏币,%02d:%02d:%02d准时发放,不要错过哦", FormatMoney(total), h, m, s);
    Fill(Now(), PacketIcon(giftBox), sender + L"给大家发" + (giftBox ? L"礼盒啦：" : L"红包啦：") + tail, kNoticeRed);
}

void ChatMsgAppNtf::SetRedPacketGrabResult(int64_t coins, int grabsLeft, int giftBox) {
    Fill(Now(), PacketIcon(giftBox),
         std::wstring(L"抢到价值") + FormatMoney(coins) + L"游戏币的" + (giftBox ? L"礼盒," : L"红包") + L"还剩" +
             Decimal(grabsLeft) + L"次机会,抓紧行动吧",
         kPacketRed);
}

void ChatMsgAppNtf::SetTaxiOpened(const std::wstring& nickname) {
    Fill(Now(), kTaxiIcon, nickname + L"脑洞大开，开启了座驾中的座位，快去抢啊", kTaxiOrange);
}

void ChatMsgAppNtf::SetTaxiClosed(const std::wstring& nickname) {
    Fill(Now(), kTaxiIcon, nickname + L"关闭了座驾中的座位，好心塞", kTaxiOrange);
}

void ChatMsgAppNtf::SetTaxiKicked(const std::wstring& grabber, const std::wstring& loser) {
    Fill(Now(), kTaxiIcon, L"一不留神，" + loser + L"的座位被" + grabber + L"给抢走了", kTaxiOrange);
}

void ChatMsgAppNtf::SetTaxiJoined(const std::wstring& owner, const std::wstring& passenger) {
    Fill(Now(), kTaxiIcon, owner + L"带着" + passenger + L"进入房间了", kTaxiOrange);
}

// The time comes from the caller here, while the other notices are stamped with the local clock
// through Now().
void ChatMsgAppNtf::SetHandselWin(const std::wstring& nickname, int64_t coins, int64_t time) {
    Fill(time, L"CJ\\caijin_chat_notice_pic.png", nickname + L"获得彩金" + FormatMoney(coins) + L"游戏币", kTaxiOrange);
}

// Shares the base's layout code and differs in its Style measures and its icon.
ChatMsgCardNewNtf::ChatMsgCardNewNtf() : ChatMsgAppNtf(Style{90, 20, 70, 2, 60, 81, 85}) {}

void ChatMsgCardNewNtf::SetCard(int cardId, const std::wstring& nickname) {
    // The string from Pic lives until the whole statement ends, so its c_str() is valid throughout
    // Fill.
    Fill(Now(), roomui::Pic(L"Card\\", cardId).c_str(), L"恭喜" + nickname + L"获得一张卡牌碎片", kPacketRed);
}

ChatMsgRedDiamondNtf::ChatMsgRedDiamondNtf() : ChatMsgAppNtf(Style{90, 33, 109, 12, 109, 57, 85}) {}

int ChatMsgRedDiamondNtf::OnCreate() {
    // The base sets its own icon, so it has to run before this row's icon is set.
    ChatMsgAppNtf::OnCreate();
    SetIcon(L"Pic\\hongzuan_pic.png");
    return 1;
}

void ChatMsgRedDiamondNtf::SetDiamond(const std::string& nicknameUtf8, int diamonds) {
    std::wstring nickname;
    Utf8ToWide(nicknameUtf8, &nickname);
    // The null icon keeps the picture that OnCreate set.
    Fill(Now(), nullptr, L"恭喜<" + nickname + L">获得" + Decimal(diamonds) + L"颗红钻", kPacketRed);
}

// Tip line.

int ChatMsgBanned::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    Label(&m_title, this, 0xFFFFAA8C, 0, L"温馨提醒");
    m_title.SetTextHeight(20);
    Label(&m_body, this, 0xFFFFAA8C, 16, L"禁言中");
    m_body.SetTextHeight(20);
    SetHeight(40);
    return 1;
}

// Measures 10 pixels narrower than OnMoveWindow lays the body out (width - 20 against width - 10),
// so the height errs on the tall side. The 20 added is the title's line.
void ChatMsgBanned::FitHeight() { SetHeight(m_body.GetHeightLimitWidth(GetWindowRect().Width() - 20) + 20); }

// The text is kept whatever the row's width: a row added to a list not laid out yet (the chat
// panel tells damaged packs as it is made) has none, and fits its height once it has one.
void ChatMsgBanned::SetText(const std::wstring& text) {
    if (IsNull()) return;
    m_body.SetText(text.c_str());
    if (GetWindowRect().Width() <= 20) return;
    FitHeight();
    RefreshParentList(this);
}

int ChatMsgBanned::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    if (IsNull() || r.IsEmpty()) return 1;
    FitHeight();
    // Taken after FitHeight, because the body's height below comes from the row's new height.
    const Kite2DRect& p = GetWindowRect();
    m_title.MoveWindow(p.left + 5, p.top, p.Width() - 10, 20);
    m_body.MoveWindow(p.left + 5, p.top + 20, p.Width() - 10, p.Height() - 20);
    return 1;
}

// Welcome line.

int ChatMsgWelcome::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    Label(&m_text, this, 0xFFFFE294, 16, L"澜果视频娱乐平台欢迎您！");
    m_text.SetTextHeight(24);
    SetHeight(24);
    return 1;
}

void ChatMsgWelcome::SetTable(const std::string& table) {
    if (IsNull()) return;
    // An unknown table keeps the general welcome from OnCreate. find is used because operator[]
    // would add an empty anchor to the shared state.
    auto it = g_RoomState.anchors.find(table);
    if (it != g_RoomState.anchors.end()) m_text.SetText((L"欢迎您进入" + it->second.nickName + L"的房间").c_str());
}

int ChatMsgWelcome::OnMoveWindow() {
    if (IsNull()) return 1;
    const Kite2DRect& r = GetWindowRect();
    m_text.MoveWindow(r.left + 5, r.top, r.Width() - 10, r.Height());
    return 1;
}

// Gift row.

int ChatMsgPresent::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetBgColor(0x64000000);
    Label(&m_title, this, 0x80FFFFFF, 16, L"礼物赠送");
    RowText(&m_text, this, 22, 0xFFFFFB88);
    SetHeight(CalcHeight());
    return 1;
}

int ChatMsgPresent::CalcHeight() {
    if (IsNull()) return 10;
    // 24 is the title's 20 pixels, below which OnMoveWindow starts the text, and 4 spare at the
    // bottom.
    return m_text.GetHeightLimitWidth(InsetTextWidth(*this)) + 24;
}

int ChatMsgPresent::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    if (IsNull() || r.IsEmpty()) return 1;
    SetHeight(CalcHeight());
    const Kite2DRect& p = GetWindowRect();
    m_title.MoveWindow(p.left + 5, p.top, p.Width() - 10, 20);
    m_text.MoveWindow(p.left + kTextInset, p.top + 20, InsetTextWidth(*this), p.Height() - 20);
    return 1;
}

void ChatMsgPresent::SetMessage(const std::wstring& text, int goodsId, int count, int64_t time) {
    if (IsNull()) return;
    TimedTitle(&m_title, L"%ls %02d:%02d:%02d", L"礼物赠送", time);
    std::wstring picture = roomui::Pic(L"Gift\\", goodsId);
    std::wstring unit;
    // The text after the pictures is the count and the gift's name from the dictionary. Gift 1
    // falls back to the count with 个 when it is not listed there; another unlisted gift gets no
    // count at all.
    auto prop = g_RoomState.propDict.find(goodsId);
    if (prop != g_RoomState.propDict.end())
        unit = Decimal(count) + prop->second.name;
    else if (goodsId == 1)
        unit = Decimal(count) + L"个";
    m_text.AddText(text.c_str());
    // Gift 1 shows one picture whatever the count. Others repeat theirs up to 50 times: a count of
    // 300 adds 50 pictures while the text still says 300, and a count of zero or less adds none.
    int pictures = goodsId == 1 ? 1 : std::min(count, 50);
    for (int i = 0; i < pictures; ++i) m_text.AddImage(picture.c_str());
    m_text.AddText(unit.c_str());
    m_text.Refresh();
    // Measured after the pictures and the unit are in, since they can wrap onto further lines.
    SetHeight(CalcHeight());
}

// Follower message.

int ChatMsgErrand::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    SetBgColor(0x33000000);
    Label(&m_title, this, 0xFFFFFFFF, 16, L"跟班聊天");
    // The follower lines are all made here and hidden; SetMessage shows those it fills. The icons'
    // names count from 1, the slots from 0.
    for (int i = 0; i < kLines; ++i) {
        m_icons[i].Create(this);
        m_icons[i].SetBgPic(roomui::Pic(L"Vip\\robot_level_", i + 1).c_str());
        m_icons[i].ShowWindow(0);
        Label(&m_lines[i], this, 0xFFFFFFFF, 0, L"跟班说话");
        m_lines[i].SetTextHeight(19);
        m_lines[i].ShowWindow(0);
    }
    RowText(&m_text, this, 24, 0xFFFFFFFF);
    m_picture.Create(this);
    m_picture.SetBgPic(L"BossErrand\\genban_chatarea_pic.png");
    SetHeight(100);
    return 1;
}

namespace {

// A stock sentence index: decimal digits only, 0 .. 31; -1 otherwise.
int PhraseIndex(const std::wstring& text) {
    // Two characters at most keep k below 100, so it cannot overflow. "07" gives 7, while "32" is
    // past the table and gives -1.
    if (text.empty() || text.size() > 2) return -1;
    int k = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return -1;
        k = k * 10 + (c - L'0');
    }
    return k < chat::kFollowerPhrases ? k : -1;
}

}  // namespace

// Turns a level into the number of follower lines allowed: none below 10, then one more for each
// three levels up to 18, then one more for each level. Level 12 gives 1, 16 gives 3, 19 gives 4
// and 32 or higher gives 17. SetMessage uses the result to index the row's lines, so kLines must
// not be less than 17.
int chat::FollowerLines(int level) {
    if (level >= 10 && level <= 12) return 1;
    if (level >= 13 && level <= 15) return 2;
    if (level >= 16 && level <= 18) return 3;
    if (level >= 19) return std::min(level - 15, 17);
    return 0;
}

void ChatMsgErrand::SetMessage(const std::string& bytes) {
    PtInner::ChatMsg4BossErrandDsp message;
    // Bytes that do not parse leave the row as it was.
    if (IsNull() || !message.ParseFromString(bytes)) return;
    std::wstring nickname;
    Utf8ToWide(message.nickname(), &nickname);
    TimedTitle(&m_title, L"%ls: %02d:%02d:%02d", nickname, message.timestamp());
    // The count of items as sent, before AddIncoming skips or cuts some; Layout uses it to place
    // the text.
    m_bossItemCount = message.boss().listmsg_size();
    chat::AddIncoming(&m_text, chat::PiecesOf(message.boss()), L"跟班聊天");
    m_text.SetTextColor(0xFFFFFFFF);
    m_text.Refresh();
    // Limited by the items sent as well as by the level, so errand[p] exists for each p in the
    // loop below.
    int lines = std::min(chat::FollowerLines(message.viplevel()), message.errand().listmsg_size());
    // Hides what an earlier message may have shown before the new lines are filled.
    for (int i = 0; i < kLines; ++i) {
        m_icons[i].ShowWindow(0);
        m_lines[i].ShowWindow(0);
    }
    chat::Pieces errand = chat::PiecesOf(message.errand());
    for (int p = 0; p < lines; ++p) {
        std::wstring line;
        // The types mean something else here than in chat pieces: 1 is free text, cut at
        // kMaxIncomingPieces characters, and 0 is the index of a stock sentence.
        if (errand[p].first == 1) {
            line = errand[p].second.substr(0, chat::kMaxIncomingPieces);
        } else if (errand[p].first == 0) {
            int k = PhraseIndex(errand[p].second);
            if (k < 0) continue;
            line = chat::followerPhrases[k];
        } else {
            continue;
        }
        m_lines[p].SetText(line.c_str());
        m_icons[p].ShowWindow(1);
        m_lines[p].ShowWindow(1);
    }
    Layout();
}

// Works down the row with y as the distance from its top, and sets the height from where y ends.
// With a text of one line and two follower lines, y goes from 30 to 60 and then 112, and the row
// is 117 high.
void ChatMsgErrand::Layout() {
    const Kite2DRect& r = GetWindowRect();
    int w = r.Width();
    m_picture.MoveWindow(r.right - 72, r.top - 3, 75, 70);
    m_title.MoveWindow(r.left + 5, r.top + 5, w - 10, 20);
    // The text starts 30 pixels down, or 55 when the message had exactly three items.
    int y = 5 + (m_bossItemCount == 3 ? 50 : 25);
    // A long message wraps past the one line's 26 px: the follower lines go below it, not under it.
    const int textHeight = std::max(26, m_text.GetHeightLimitWidth(308));
    m_text.MoveWindow(r.left + 5, r.top + y, 308, textHeight);
    y += textHeight + 4;
    for (int p = 0; p < kLines && m_icons[p].IsShowWindow(); ++p) {
        m_icons[p].MoveWindow(r.left + 5, r.top + y, 25, 25);
        m_lines[p].MoveWindow(r.left + 33, r.top + y + 3, 250, 21);
        y += 26;
    }
    SetHeight(y + 5);
}

// Needs no test for an empty rectangle, as ChatMsgPublic does: the text is measured at a fixed 308
// pixels, so the height does not depend on the row's width.
int ChatMsgErrand::OnMoveWindow() {
    if (!IsNull()) Layout();
    return 1;
}

// Public and private chat.

int ChatMsgPublic::OnCreate() {
    Kite2DListBoxItem::OnCreate();
    RowText(&m_text, this, 22, 0xFFFFFFFF);
    Label(&m_title, this, 0x80FFFFFF, 16, L"公聊内容");
    SetHeight(46);
    struct {
        Kite2DButton* button;
        const wchar_t *normal, *hover;
    } buttons[] = {{&m_gift, L"Btn\\gift_normal.png", L"Btn\\gift_hover.png"},
                   {&m_ban, L"Btn\\forbidpost_normal.png", L"Btn\\forbidpost_hover.png"},
                   {&m_private, L"Btn\\chat_private.png", L"Btn\\chat_private_hover.png"}};
    for (auto& b : buttons) {
        b.button->Create(this);
        b.button->SetBtnPic(b.normal, b.hover, b.hover);
        // Hidden until OnActive shows them.
        b.button->ShowWindow(0);
    }
    return 1;
}

int ChatMsgPublic::CalcHeight() {
    if (IsNull()) return 10;
    // An expanded row is 32 pixels higher, for the strip at the bottom that holds the three
    // buttons and that OnPaint fills in its own shade.
    return m_text.GetHeightLimitWidth(InsetTextWidth(*this)) + (m_expanded ? 56 : 24);
}

int ChatMsgPublic::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    if (IsNull() || r.IsEmpty()) return 1;
    SetHeight(CalcHeight());
    const Kite2DRect& p = GetWindowRect();
    int w = p.Width(), h = p.Height();
    m_title.MoveWindow(p.left + 5, p.top + 6, w - 10, 18);
    // A text measured at 30 makes the row 54 high, or 86 expanded, and so gets 30 or 34 pixels
    // here, clear of the buttons in both cases.
    m_text.MoveWindow(p.left + kTextInset, p.top + 24, InsetTextWidth(*this), h - (m_expanded ? 52 : 24));
    if (m_expanded) {
        m_gift.MoveWindow(p.left + 5, p.bottom - 25, 68, 17);
        m_ban.MoveWindow(p.left + 78, p.bottom - 25, 68, 17);
        m_private.MoveWindow(p.left + 151, p.bottom - 25, 68, 17);
    }
    return 1;
}

int ChatMsgPublic::OnPaint() {
    // The base paints first, so that the half-transparent fills lie over its background.
    Kite2DListBoxItem::OnPaint();
    if (!m_expanded) return 1;
    const Kite2DRect& r = GetWindowRect();
    GetKite2DEV()->Render_Fill(r.left, r.top, r.right, r.bottom - 32, 0x33FFFFFF);
    GetKite2DEV()->Render_Fill(r.left, r.bottom - 32, r.right, r.bottom, 0x1AFFFFFF);
    return 1;
}

int ChatMsgPublic::OnActive(int active) {
    Kite2DListBoxItem::OnActive(active);
    // Rows open for the anchor alone, and not when the sender is the account that names the
    // current table.
    if (!g_RoomState.selfIsAnchor || m_account == g_RoomState.currentTable) return 1;
    // The flag flips at each call while the buttons follow the argument, so the two stay in step
    // as long as the calls alternate between 1 and another value.
    m_expanded = !m_expanded;
    for (Kite2DButton* b : {&m_gift, &m_ban, &m_private}) b->ShowWindow(active == 1 ? 1 : 0);
    // The new height has to be set before the list is refreshed, so that the list works with it.
    SetHeight(CalcHeight());
    Invalidate();
    RefreshParentList(this);
    return 1;
}

// Banning and private chat go out through m_reports, whose members may be unset and are tested
// first. The gift button sends nothing: it makes this row's sender the target in the shared room
// state.
int ChatMsgPublic::OnLButtonClk(unsigned int id, intptr_t) {
    RoomState& s = g_RoomState;
    if (id == m_ban.GetIDItem()) {
        PtInner::PlayerChatBanned ban;
        ban.set_username(m_account);
        if (m_reports.post) m_reports.post(PanelCommand::ChatBan, ban.SerializeAsString());
    } else if (id == m_gift.GetIDItem()) {
        s.targetAccount = m_account;
        s.targetNickName = m_nickname;
    } else if (id == m_private.GetIDItem()) {
        if (m_reports.openPrivateChat) m_reports.openPrivateChat(m_account, m_nickname);
    }
    return 1;
}

// Text, colour and size are all set before CalcHeight, because a larger text height wraps and
// stands differently. AddIncoming applies the limits for content from the network.
void ChatMsgPublic::Fill(int height, uint32_t color, const chat::Pieces& pieces) {
    chat::AddIncoming(&m_text, pieces, L"聊天内容");
    m_text.SetTextColor(color);
    m_text.SetTextHeight(height);
    m_text.Refresh();
    SetHeight(CalcHeight());
}

void ChatMsgPublic::SetMessage(const std::string& account, const std::wstring& nickname, int height, uint32_t color,
                               int64_t time, const chat::Pieces& pieces) {
    if (IsNull()) return;
    // Kept for the buttons: OnLButtonClk takes the target of a ban, a gift or a private chat from
    // these two.
    m_account = account;
    m_nickname = nickname;
    TimedTitle(&m_title, L"%ls %02d:%02d:%02d", nickname, time);
    // Full alpha is forced, because a colour can arrive without it: ParseColor reads "0xFFFFFFFF"
    // as 0x00FFFFFF, which would draw nothing visible.
    Fill(height, color | 0xFF000000u, pieces);
}

void ChatMsgPrivate::SetMessage(const std::string& from, const std::wstring& fromNickname, const std::string&,
                                const std::wstring& toNickname, int height, uint32_t color, int64_t time,
                                const chat::Pieces& pieces) {
    if (IsNull()) return;
    // The sender's details are kept, also when the sender is this user.
    m_account = from;
    m_nickname = fromNickname;
    // The title tells the direction: a message from another account names its sender, and one's
    // own names the receiver.
    if (from != g_RoomState.selfAccount)
        TimedTitle(&m_title, L"%ls对我说: %02d:%02d:%02d", fromNickname, time);
    else
        TimedTitle(&m_title, L"我对%ls说: %02d:%02d:%02d", toNickname, time);
    Fill(height, color, pieces);
}

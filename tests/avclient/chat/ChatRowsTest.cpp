// Every kind of chat row, filled as the chat panel fills it right after appending it, shows the
// same whether its list had been laid out before or only after: the chat panel tells a damaged
// pack while it is being made, before its lists have a place or show.

#include "HostedPanelRig.h"

#include "chat/ChatRows.h"

#include "PtInner.pb.h"
#include "common/Utilities.h"
#include "kite2d/Kite2DListBox.h"
#include "panel/RoomState.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A name long enough to wrap every row's text onto several lines.
const std::wstring kLongName(24, L'鲍');

using Fill = std::function<Kite2DListBoxItem*(Kite2DListBox&)>;

// Appends a row of kind Row and fills it, as the chat panel's appenders do.
template <class Row>
Fill Filled(std::function<void(Row&)> fill) {
    return [fill](Kite2DListBox& list) -> Kite2DListBoxItem* {
        auto* row = new Row();
        list.PushBack(row);
        fill(*row);
        list.Refresh();
        return row;
    };
}

chat::Pieces Pieces(const std::wstring& text) { return {{0, text}, {1, L"FaceSmall\\3.png"}, {0, text}}; }

std::string Errand() {
    PtInner::ChatMsg4BossErrandDsp message;
    message.set_nickname("boss");
    message.set_viplevel(16);
    message.set_timestamp(0);
    auto* boss = message.mutable_boss()->add_listmsg();
    boss->set_type(0);
    std::string words;
    WideToUtf8(kLongName + L"说话", &words);
    boss->set_content(words);
    for (const char* phrase : {"1", "2", "3"}) {
        auto* errand = message.mutable_errand()->add_listmsg();
        errand->set_type(0);
        errand->set_content(phrase);
    }
    return message.SerializeAsString();
}

struct RowKind {
    const char* name;
    Fill fill;
    std::wstring shows;  // words the filled row must show
};

// What a row draws: each text and picture with its place from the row's corner; digits are left
// out, as a title with the time of day may be filled a second apart.
struct Drawn {
    std::wstring what;
    int x, y;
    bool operator==(const Drawn&) const = default;
};

void PrintTo(const Drawn& d, std::ostream* out) {
    std::string what;
    WideToUtf8(d.what, &what);
    *out << what << " at " << d.x << "," << d.y;
}

std::vector<Drawn> DrawnIn(const std::vector<screen::ScreenReader::Drawn>& drawn, const Kite2DRect& row) {
    std::vector<Drawn> found;
    for (const auto& d : drawn) {
        if (d.at.Intersect(row).IsEmpty()) continue;
        std::wstring what;
        for (wchar_t c : d.what)
            if (!std::iswdigit(c)) what += c;
        found.push_back({what, d.at.left - row.left, d.at.top - row.top});
    }
    return found;
}

std::wstring Joined(const std::vector<Drawn>& drawn) {
    std::wstring all;
    for (const Drawn& d : drawn) all += d.what;
    return all;
}

TEST(ChatRows, EveryKindShowsTheSameFilledBeforeOrAfterItsListIsLaidOut) {
    const RowKind kinds[] = {
        {"system notice", Filled<ChatMsgAppNtf>([](ChatMsgAppNtf& r) { r.SetTaxiJoined(kLongName, L"乘客"); }),
         L"乘客进入房间了"},
        {"card", Filled<ChatMsgCardNewNtf>([](ChatMsgCardNewNtf& r) { r.SetCard(12, kLongName); }),
         L"获得一张卡牌碎片"},
        {"red diamonds", Filled<ChatMsgRedDiamondNtf>([](ChatMsgRedDiamondNtf& r) { r.SetDiamond("boss", 25); }),
         L"获得颗红钻"},
        {"tip line", Filled<ChatMsgBanned>([](ChatMsgBanned& r) { r.SetText(L"资源文件已损坏:" + kLongName); }),
         L"资源文件已损坏:"},
        {"welcome", Filled<ChatMsgWelcome>([](ChatMsgWelcome& r) { r.SetTable("anchor001"); }), L"欢迎您进入"},
        {"gift", Filled<ChatMsgPresent>([](ChatMsgPresent& r) { r.SetMessage(kLongName + L"赠送给<主播>", 7, 3, 0); }),
         L"赠送给<主播>"},
        {"follower", Filled<ChatMsgErrand>([](ChatMsgErrand& r) { r.SetMessage(Errand()); }), L"说话"},
        {"public", Filled<ChatMsgPublic>([](ChatMsgPublic& r) {
             r.SetMessage("fan", L"粉丝", 22, 0xFFFFFFFF, 0, Pieces(kLongName + L"大家好"));
         }),
         L"大家好"},
        {"private", Filled<ChatMsgPrivate>([](ChatMsgPrivate& r) {
             r.SetMessage("fan", L"粉丝", "viewer001", L"观众", 22, 0xFFFFFFFF, 0, Pieces(kLongName + L"悄悄话"));
         }),
         L"悄悄话"},
    };
    const Kite2DRect laidOut(10, 10, 310, 700);
    const int beside = 400;  // the list laid out late lies this far to the right
    for (const RowKind& kind : kinds) {
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (hidden ? ", list hidden" : ", list shown"));
            HostedPanelRig hosted;
            g_RoomState.selfAccount = "viewer001";
            g_RoomState.anchors["anchor001"].nickName = kLongName;
            g_RoomState.propDict[7].name = L"玫瑰";
            auto& early = hosted.Add<Kite2DListBox>();
            early.SetItemInterval(1, 3);
            early.SetWindowPos(laidOut.left, laidOut.top, laidOut.right, laidOut.bottom);
            auto& late = hosted.Add<Kite2DListBox>();
            late.SetItemInterval(1, 3);
            late.ShowWindow(hidden ? 0 : 1);
            Kite2DListBoxItem* model = kind.fill(early);
            Kite2DListBoxItem* row = kind.fill(late);

            late.SetWindowPos(laidOut.left + beside, laidOut.top, laidOut.right + beside, laidOut.bottom);
            late.ShowWindow(1);
            late.Refresh();
            EXPECT_EQ(model->GetHeight(), row->GetHeight());
            EXPECT_EQ(model->GetWindowRect().Width(), row->GetWindowRect().Width());
            screen::ScreenReader reader(hosted.room);
            const std::vector<Drawn> texts = DrawnIn(reader.Texts(), row->GetWindowRect());
            EXPECT_NE(std::wstring::npos, Joined(texts).find(kind.shows));
            EXPECT_EQ(DrawnIn(reader.Texts(), model->GetWindowRect()), texts);
            EXPECT_EQ(DrawnIn(reader.Pictures(), model->GetWindowRect()),
                      DrawnIn(reader.Pictures(), row->GetWindowRect()));
        }
    }
}

}  // namespace

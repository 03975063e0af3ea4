// The headless room window with the real root panel and its gift, seat, red-packet and car panels
// against the scripted room on loopback: what the panels post reaches the peer as room requests,
// and the peer's replies and notifications show in the panels.
#include "core/media/MediaLibrary.h"
#include "core/state/ClientState.h"
#include "core/window/KQAVClientDlg.h"
#include "gifts/GiftDialog.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/PaySeats.h"
#include "gifts/PropCells.h"
#include "gifts/RedPackets.h"
#include "gifts/SeatPopups.h"
#include "gifts/TransportPark.h"
#include "gifts/TransportTaxi.h"
#include "gifts/TransportTaxiTable.h"
#include "gifts/TransportTaxiTableKick.h"
#include "ui/AVClientMainDlg.h"
#include "panel/RoomState.h"

#include "GiftsTestSupport.h"
#include "RoomWindowNet.h"

#include "KQPAVRoom.pb.h"
#include "kqprotocol/MessageIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using kqpeer::OutFrame;
using namespace KQAVRProtocol;
namespace id = kqid;

class GiftsNet : public RoomWindowNet {
protected:
    void SetUp() override {
        // The gift dialog's repeat guard is the process's: a gift the test before sent within
        // its 200 ms would swallow this test's first one.
        PopDialog_VirtualPropOpt::SetTickSource(nullptr);
        ServeGiftsRoom(m_peer, m_room);
        KQAVRoomGiftAck gift;
        gift.set_result(0);
        gift.set_giftid(3001);
        gift.set_giftcount(6);
        gift.set_leftcoins(4990);
        Answer(id::KQAVRoomGiftReq, gift.SerializeAsString());
        for (uint32_t request : {id::KQAVRoomSofaKickoffExReq, id::KQAVRoomRedEnvelopsGrabReq, id::KQAVRoomRQGiftReq,
                                 id::KQAVRoomMountsSofaKickoffReq, id::KQAVRoomMountsSofaCloseReq})
            Answer(request, ResultOnly(id::ReplyIdOf(request), 0));
        // The room entry's fifth heart-beat follows the table entry, whose end shows the room anew.
        ASSERT_NO_FATAL_FAILURE(StartClient(5));
        ASSERT_TRUE(Until([&] {
            const RoomState& s = g_RoomState;
            return s.inRoom && s.selfCoins == m_room.coins && s.propDict.count(3001) &&
                   s.propDict.at(3001).count == 7 && !s.motoringConfig.empty() &&
                   screen::Find<PayTableBig>(m_panel)->Seat(4).State() == 0 && !s.cardConfig.empty();
        }));
        // Viewers take seats only while the anchor is live; the stream itself is not what these
        // tests are about.
        Locked([] { g_RoomState.anchorLive = 1; });
        // The seats take the anchor's state on the room's one-second tick: on a slow run a tick
        // may have disabled them while the anchor was not live yet, and a click on a disabled
        // seat is rightly lost. The next tick enables them.
        ASSERT_TRUE(Until([&] {
            PayTableBig& seats = *screen::Find<PayTableBig>(m_panel);
            for (int i = 0; i < 5; ++i)
                if (!seats.Seat(i).IsEnableWindow()) return false;
            return true;
        })) << "the seats follow the live anchor";
    }
    // Answers every `request` with `reply` and then a user count of the entered table that marks
    // the reply as handled: the worker takes notifications only after the exchange it runs. A
    // client ended while its worker still waits for a reply is not what these tests are about.
    void Answer(uint32_t request, const std::string& reply) {
        // Unique in the whole run: the room state outlives each test's client.
        static int lastMarker = 1000;
        const int marker = ++lastMarker;
        m_markers[request] = marker;
        KQAVRoomTableCCUNtf count;
        count.set_tableseq("T1");
        count.set_usercount(marker);
        m_peer.Answer(request, {OutFrame::ReplyTo(request, reply),
                                OutFrame::Make(id::KQAVRoomTableCCUNtf, count.SerializeAsString())});
    }
    // True when a click in the middle of `w` reaches it (or a window inside it).
    bool Inside(Kite2DWindows* w) {
        Kite2DWindows* hit = m_panel.HitTest(giftstest::CentreOf(*w));
        while (hit && hit != w) hit = hit->GetParent();
        return hit == w;
    }
    void Click(Kite2DWindows& w) {
        Locked([&] { EXPECT_TRUE(Inside(&w)) << typeid(w).name() << " is covered"; });
        giftstest::Click(m_panel, w);
    }
    // The nth request of that id, once its reply has been handled.
    template <class Message>
    Message Received(uint32_t request, size_t nth = 1) {
        Message message = RoomWindowNet::Received<Message>(request, nth);
        const auto marker = m_markers.find(request);
        if (marker != m_markers.end()) {
            EXPECT_TRUE(Until([&] { return g_RoomState.tableUserCount == marker->second; })) << "reply handled";
        }
        return message;
    }
    void Push(uint32_t notice, const google::protobuf::MessageLite& body) {
        ASSERT_TRUE(m_peer.Push(OutFrame::Make(notice, body.SerializeAsString())));
    }
    PropVirtualItem* GiftCell(int goodsId) {
        for (Kite2DListItem* item : giftstest::GiftPanelGrid(*m_panel.Gifts(), 0).Items())
            if (auto* cell = static_cast<PropVirtualItem*>(item); cell->PropId() == goodsId) return cell;
        return nullptr;
    }

    std::map<uint32_t, int> m_markers;  // request id: the table's user count that follows its reply
};

TEST_F(GiftsNet, TheRoseReachesThePeerAndItsReplyShowsInTheInventory) {
    ASSERT_TRUE(Until([&] { return GiftCell(3001) != nullptr; })) << "the rose is shown to viewers";
    Click(*GiftCell(3001));
    PopDialog_VirtualPropOpt& dialog = *screen::Find<PopDialog_VirtualPropOpt>(m_panel);
    ASSERT_TRUE(Until([&] { return dialog.IsShowWindow(); }));
    Click(giftstest::SendButton(dialog));
    const auto gift = Received<KQAVRoomGiftReq>(id::KQAVRoomGiftReq);
    EXPECT_EQ("anchor001", gift.to_username());
    EXPECT_EQ("主播一", gift.to_nickname());
    EXPECT_EQ(3001, gift.giftid());
    EXPECT_EQ(1, gift.giftcount());
    EXPECT_TRUE(Until([] { return g_RoomState.propDict.at(3001).count == 6; }));
    EXPECT_EQ(1u, Count(id::KQAVRoomGiftReq));
}

TEST_F(GiftsNet, TheTimedGiftGoesAsItsOwnRequestAndAShortageSendsNothing) {
    ASSERT_TRUE(Until([&] { return GiftCell(3333) != nullptr && GiftCell(3001) != nullptr; }));
    PopDialog_VirtualPropOpt& dialog = *screen::Find<PopDialog_VirtualPropOpt>(m_panel);
    Click(*GiftCell(3333));
    ASSERT_TRUE(Until([&] { return dialog.IsShowWindow(); }));
    Click(giftstest::SendButton(dialog));
    const auto timed = Received<KQAVRoomRQGiftReq>(id::KQAVRoomRQGiftReq);
    EXPECT_EQ("anchor001", timed.to_username());
    EXPECT_EQ(1, timed.giftcount());

    // 9,999 roses from the quantity picker cost far more than the 5,000 coins held.
    Click(*GiftCell(3001));
    ASSERT_TRUE(Until([&] { return dialog.IsShowWindow(); }));
    Click(giftstest::Pictured(dialog, L"arrowdown_normal.png"));
    SelectPresentNum& picker = *screen::Find<SelectPresentNum>(m_panel);
    ASSERT_TRUE(Until([&] { return picker.IsShowWindow(); }));
    Click(giftstest::PickerOption(picker, 9999));
    ASSERT_TRUE(Until([&] { return screen::Find<Kite2DLineEdit>(dialog)->GetText() == std::wstring(L"9999"); }));
    Click(giftstest::SendButton(dialog));
    Locked([&] {
        EXPECT_TRUE(dialog.IsShowWindow());
        const std::vector<std::wstring> shown = screen::VisibleTexts(dialog);
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::wstring& text) {
            return text.find(L"游戏币不足") != std::wstring::npos;
        }));
    });
    // Posts reach the worker in order: a seat bid posted now arrives after anything posted before.
    Locked([&] { dialog.ShowWindow(0); });
    Click(screen::Find<PayTableBig>(m_panel)->Seat(2));
    ASSERT_TRUE(Until([&] { return screen::Find<PayTableKick>(m_panel)->IsShowWindow(); }));
    Click(giftstest::TakeButton(*screen::Find<PayTableKick>(m_panel)));
    Received<KQAVRoomSofaKickoffExReq>(id::KQAVRoomSofaKickoffExReq);
    EXPECT_EQ(0u, Count(id::KQAVRoomGiftReq));
}

TEST_F(GiftsNet, TheBidForTheMiddleSeatReachesThePeer) {
    PayTableBig& seats = *screen::Find<PayTableBig>(m_panel);
    ASSERT_TRUE(Until([&] { return seats.IsShowWindow(); }));
    Click(seats.Seat(2));
    PayTableKick& kick = *screen::Find<PayTableKick>(m_panel);
    ASSERT_TRUE(Until([&] { return kick.IsShowWindow(); }));
    Locked([&] { EXPECT_EQ(std::wstring(L"100"), giftstest::BidEdit(kick).GetText()); });
    Click(giftstest::TakeButton(kick));
    const auto bid = Received<KQAVRoomSofaKickoffExReq>(id::KQAVRoomSofaKickoffExReq);
    EXPECT_EQ(2, bid.index());
    EXPECT_EQ(100u, bid.cost_coins());
    EXPECT_EQ(1u, Count(id::KQAVRoomSofaKickoffExReq));
}

TEST_F(GiftsNet, TenRedPacketsShowAndAGrabReachesThePeerOnce) {
    ASSERT_TRUE(m_peer.Push(RedPacketsNotice(10)));
    auto shown = [&] {
        int n = 0;
        for (int i = 0; i < AVClientMainDlg::kRedPacketBank; ++i)
            n += roomscreen::RedPacketButton(m_panel, 0, i).IsShowWindow();
        return n;
    };
    ASSERT_TRUE(Until([&] { return shown() == 10; }));
    // The buttons lie scattered and may cover each other: the one on top takes the click.
    int index = -1;
    Locked([&] {
        for (int i = 9; i >= 0 && index < 0; --i)
            if (Inside(&roomscreen::RedPacketButton(m_panel, 0, i))) index = i;
    });
    ASSERT_GE(index, 0);
    RedPacket& button = roomscreen::RedPacketButton(m_panel, 0, index);
    Click(button);
    const auto grab = Received<KQAVRoomRedEnvelopsGrabReq>(id::KQAVRoomRedEnvelopsGrabReq);
    EXPECT_EQ(index, grab.index());
    EXPECT_TRUE(Until([&] { return !button.IsShowWindow(); }));
    EXPECT_EQ(1u, Count(id::KQAVRoomRedEnvelopsGrabReq));
}

TEST_F(GiftsNet, TheCarParkFollowsTheServiceAndItsClicksReachThePeer) {
    KQAVRoomMountsSofaStatNtf park;
    auto addCar = [&](int mountsId, const char* owner, int level, bool opened) {
        auto* car = park.add_mounts_info();
        car->set_category_id(1);
        car->set_mounts_type_id(301);
        car->set_mounts_id(mountsId);
        car->set_loads(4);
        car->set_username(owner);
        car->set_nickname(owner);
        car->set_level(level);
        car->set_opened(opened);
        for (int seat = 0; seat < 4; ++seat) {
            auto* info = car->add_info();
            info->set_stat(seat == 1 ? 1 : 0);
            info->set_type(4);
            info->set_nickname(seat == 1 ? "丙" : "");
            info->set_cost_coins(200 + seat);
        }
    };
    addCar(88, m_room.nickname.c_str(), 12, true);
    addCar(7, "鲍勃", 3, true);
    addCar(9, "卡萝", 1, false);
    Push(id::KQAVRoomMountsSofaStatNtf, park);
    TransportPark& carPark = *screen::Find<TransportPark>(m_panel);
    ASSERT_TRUE(Until([&] { return screen::Find<Kite2DListCtrl>(carPark)->GetItemCount() == 3; }));
    Click(*screen::WithPicture(m_panel, L"auto_list_spread_btn.png"));
    ASSERT_TRUE(Until([&] { return carPark.IsShowWindow(); }));

    // In the own car the own user takes any seat.
    Click(giftstest::SelectButton(*carPark.Cell(88)));
    Click(giftstest::SeatButton(giftstest::SeatPanel(carPark, 2)));
    TransportTaxiTableKick& kick = *screen::Find<TransportTaxiTableKick>(m_panel);
    ASSERT_TRUE(Until([&] { return kick.IsShowWindow(); }));
    Click(giftstest::TakeButton(kick));
    const auto bid = Received<KQAVRoomMountsSofaKickoffReq>(id::KQAVRoomMountsSofaKickoffReq);
    EXPECT_EQ(88, bid.mounts_id());
    EXPECT_EQ(2, bid.index());
    EXPECT_EQ(202u, bid.cost_coins());

    // Another's car: a kick there plays the ring on the selected car's seat.
    Click(giftstest::SelectButton(*carPark.Cell(7)));
    KQAVRoomMountsSofaKickoffNtf kickoff;
    kickoff.set_mounts_id(7);
    kickoff.set_index(1);
    kickoff.set_src_nickname("丙");  // thrown out
    kickoff.set_dst_nickname("丁");
    kickoff.set_avatar("");
    kickoff.set_cost_coins(400);
    Push(id::KQAVRoomMountsSofaKickoffNtf, kickoff);
    ASSERT_TRUE(Until([&] { return giftstest::SeatPanel(carPark, 1).Price() == 400; }));
    Locked([&] {
        EXPECT_EQ(std::vector<std::wstring>{L"丁"}, screen::VisibleTexts(giftstest::SeatPanel(carPark, 1)));
        EXPECT_TRUE(giftstest::RingTurns(m_panel, giftstest::SeatPanel(carPark, 1)));
    });

    // The owner's close button asks the service; the cell changes only with its notification.
    Click(giftstest::Pictured(*carPark.Cell(88), L"close_seat_btn.png"));
    const auto close = Received<KQAVRoomMountsSofaCloseReq>(id::KQAVRoomMountsSofaCloseReq);
    EXPECT_EQ(88, close.mounts_id());
    KQAVRoomMountsSofaCloseNtf closed;
    closed.set_mounts_id(88);
    Push(id::KQAVRoomMountsSofaCloseNtf, closed);
    EXPECT_TRUE(Until([&] { return giftstest::OpenButton(*carPark.Cell(88)).IsShowWindow(); }));
}

}  // namespace

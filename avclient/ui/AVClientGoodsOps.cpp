// Root operations: props, chat rows, gift animations, red packets, cards, cars and car seats. The
// room state is kept here; the panels that show it poll it or are told under the render lock.
#include "ui/AVClientMainDlg.h"

#include "chat/PanelChatMsg.h"
#include "gifts/PanelPropPresent.h"
#include "gifts/RedPackets.h"
#include "gifts/TransportPark.h"
#include "ui/AniRendering.h"
#include "panel/RoomState.h"

#include <algorithm>
#include <limits>

namespace {

// Gifts whose arrival plays a big animation of their own.
constexpr int kBigGifts[] = {3014, 3015, 3020, 3021, 3024, 3025, 3026, 5001, 5002, 5003};

// Applies a change to a prop that is already in the dictionary. An unknown id is skipped: find is
// used because indexing the map would add a blank prop. Callers run it inside Kept, since it reads
// the room record.
template <class F>
void OnProp(int goodsId, F&& change) {
    auto it = g_RoomState.propDict.find(goodsId);
    if (it != g_RoomState.propDict.end()) change(it->second);
}

// True for a count that equals one of the listed values, not for a range between them.
bool IsAnimatedCount(int count) {
    return std::find(std::begin(AniRendering::kCounts), std::end(AniRendering::kCounts), count) !=
           std::end(AniRendering::kCounts);
}

}  // namespace

// Creates the prop or overwrites it. The count goes back to 0, so SetPropCount has to come after
// this call. The picture, the sort key and the timed fields are not touched, so a repeated
// definition keeps them.
void AVClientMainDlg::SetPropDict(int goodsId, int goodsType, int display, int unitPrice, const std::wstring& name,
                                  const std::wstring& unit) {
    Kept([&] {
        PropEntry& p = g_RoomState.propDict[goodsId];
        p.changed = 1;
        p.goodsId = goodsId;
        p.goodsType = goodsType;
        p.unitPrice = unitPrice;
        p.count = 0;
        p.display = display;
        p.name = name;
        p.unit = unit;
    });
}

// Replaces the number held and leaves the changed mark alone, unlike the picture and state
// operations.
void AVClientMainDlg::SetPropCount(int goodsId, int64_t count) {
    Kept([&] { OnProp(goodsId, [&](PropEntry& p) { p.count = count; }); });
}

void AVClientMainDlg::SetPropPicture(int goodsId, const std::wstring& file) {
    Kept([&] {
        OnProp(goodsId, [&](PropEntry& p) {
            p.changed = 1;
            p.pictureFile = file;
        });
    });
}

// The operations on the dictionary write to the record only; this one tells the gift panel to fill
// its lists, so it belongs after a batch of them.
void AVClientMainDlg::RefreshPropPanel() {
    Locked({m_gifts}, [&] { m_gifts->FillPropLists(); });
}

// The caller passes no id because this progress belongs to the single prop 3333. Until SetPropDict
// has added that prop, the values are dropped.
void AVClientMainDlg::SetTimeGiftProcess(int progress, int speedUp, int continueFlag) {
    Kept([&] {
        OnProp(3333, [&](PropEntry& p) {
            p.changed = 1;
            p.timedProcess = progress;
            p.timedSpeedup = speedUp;
            p.timedContinue = continueFlag;
        });
    });
}

// The total replaces the count and is not added to it: 5 held and a total of 8 gives 8. The second
// parameter is not used.
void AVClientMainDlg::SetPropState(int goodsId, int, int64_t total, int continueFlag) {
    Kept([&] {
        OnProp(goodsId, [&](PropEntry& p) {
            p.changed = 1;
            p.count = total;
            p.timedContinue = continueFlag;
        });
    });
}

// The chat operations from here on hand their values to the chat panel, which builds the rows.
// Nothing is stored in the room record.
void AVClientMainDlg::AddChatWelcome(const std::string& table) {
    Locked({m_chat}, [&] { m_chat->ResetWithWelcome(table); });
}
void AVClientMainDlg::AddChatNotice(const std::wstring& text) {
    Locked({m_chat}, [&] { m_chat->AddTipMsg(text); });
}
void AVClientMainDlg::AddChatKeptNotice(const std::wstring& text) {
    Locked({m_chat}, [&] { m_chat->AddKeptTip(text); });
}
void AVClientMainDlg::AddChatPublic(const std::string& from, const std::wstring& nickname, int time,
                                    const std::string& content) {
    Locked({m_chat}, [&] { m_chat->AddPublicMsg(from, nickname, time, content); });
}
void AVClientMainDlg::AddChatPrivate(const std::string& from, const std::wstring& fromNickname, const std::string& to,
                                     const std::wstring& toNickname, int time, const std::string& content) {
    Locked({m_chat}, [&] { m_chat->AddPrivateMsg(from, fromNickname, to, toNickname, time, content); });
}
void AVClientMainDlg::AddChatRedPacketSchedule(const std::wstring& sender, int64_t releaseTime, int count,
                                               int64_t total, int kind) {
    Locked({m_chat}, [&] { m_chat->AddRedPacketNewTipNtf(sender, releaseTime, count, total, kind); });
}
void AVClientMainDlg::AddChatSeatIncome(const std::wstring& name, int coins, int contribution, int popularity) {
    Locked({m_chat}, [&] { m_chat->AddPaySeatIncomeNtf(name, coins, contribution, popularity); });
}
void AVClientMainDlg::AddChatSeatKick(const std::wstring& kicker, const std::wstring& kicked) {
    Locked({m_chat}, [&] { m_chat->AddPaySeatKickNtf(kicker, kicked); });
}
// The nickname stays UTF-8 here, while most of the neighbouring operations pass names as wide
// text.
void AVClientMainDlg::AddChatRedDiamond(const std::string& nicknameUtf8, int count) {
    Locked({m_chat}, [&] { m_chat->AddRedDiamondNtf(nicknameUtf8, count); });
}
void AVClientMainDlg::AddChatRedPacketBack(int64_t coins) {
    Locked({m_chat}, [&] { m_chat->AddRedPacketBackNtf(coins); });
}
void AVClientMainDlg::AddChatCardObtained(int cardId, const std::wstring& nickname) {
    Locked({m_chat}, [&] { m_chat->AddCardNewNtf(cardId, nickname); });
}
void AVClientMainDlg::AddChatCoinGiven(const std::wstring& nickname, int gameKind, int coins) {
    Locked({m_chat}, [&] { m_chat->AddFingerGuessWinNtf(nickname, gameKind, coins); });
}
void AVClientMainDlg::AddChatTaxiOpened(const std::wstring& owner) {
    Locked({m_chat}, [&] { m_chat->AddTaxiOpenNtf(owner); });
}
void AVClientMainDlg::AddChatTaxiClosed(const std::wstring& owner) {
    Locked({m_chat}, [&] { m_chat->AddTaxiCloseNtf(owner); });
}
// Adds the chat row for a passenger. The entrance animation is separate and is queued by
// AddMountsEnter.
void AVClientMainDlg::AddChatTaxiJoined(const std::wstring& owner, const std::wstring& passenger) {
    Locked({m_chat}, [&] { m_chat->AddMountsEnterNtf(owner, passenger); });
}
void AVClientMainDlg::AddChatTaxiKicked(const std::wstring& grabber, const std::wstring& loser) {
    Locked({m_chat}, [&] { m_chat->AddTaxiKickNtf(grabber, loser); });
}

// Adds the chat row for each gift, then chooses at most one animation. The big gifts are tested
// first, so gift 3014 plays its own animation whatever the count. Any other gift plays the count
// animation if its count is one of the listed ones, and otherwise has just the row.
void AVClientMainDlg::AddGiftMessage(const std::wstring& text, int giftId, int count, int time) {
    Locked({m_chat}, [&] {
        m_chat->AddPresentMsg(text, giftId, count, time);
        if (std::find(std::begin(kBigGifts), std::end(kBigGifts), giftId) != std::end(kBigGifts)) {
            // Gift 3026 plays the animation of 3025. The swap comes after the chat row, which has
            // already been given the real id.
            if (giftId == 3026) giftId = 3025;
            m_aniRendering->AddGiftAni(text, static_cast<uint16_t>(giftId), static_cast<uint16_t>(count));
        } else if (IsAnimatedCount(count)) {
            m_aniRendering->AddCountAni(text, static_cast<uint16_t>(giftId), static_cast<uint16_t>(count));
        } else {
            // Leaves the work early, so the animation window is not brought up with nothing new to
            // play.
            return;
        }
        m_aniRendering->ShowWindow(1);
    });
}

// The remaining time starts at the full interval, so a new limit applies at once and not after the
// next message.
void AVClientMainDlg::SetChatLimit(int seconds) {
    Kept([&] {
        g_RoomState.chatIntervalSeconds = seconds;
        g_RoomState.chatIntervalRemaining = seconds;
    });
}

void AVClientMainDlg::SetChatBanSeconds(int seconds) {
    Locked({m_chat}, [&] { m_chat->SetChatBanSeconds(seconds); });
}

void AVClientMainDlg::ShowRedDiamondNotice(const std::string& giverNicknameUtf8,
                                           const std::string& receiverNicknameUtf8, int count) {
    Locked({m_redDiamond}, [&] {
        // A notice appears for a count of exactly 25; 24 or 26 shows nothing and leaves an earlier
        // notice alone.
        if (count != 25) return;
        m_redDiamond->SetNotice(giverNicknameUtf8, receiverNicknameUtf8);
        m_redDiamond->ShowWindow(1);
    });
}

void AVClientMainDlg::SetAnchorLive(int live) {
    Kept([&] { g_RoomState.anchorLive = live; });
}

// A new rule also refills the grabs left, so a limit of 3 gives 3 grabs whatever was used before.
// The first parameter is not used.
void AVClientMainDlg::SetRedPacketRule(int, int grabLimit) {
    Kept([&] {
        g_RoomState.redPacketMaxGrabTimes = grabLimit;
        g_RoomState.redPacketGrabTimesLeft = grabLimit;
    });
}

// Shows the buttons of one shower. Kind 0 has bank 0 to itself and all other kinds share bank 1,
// whose showers each restore the full number of grabs. The sender and the coin total are not
// needed here.
void AVClientMainDlg::ShowRedPacket(const std::wstring&, int packets, int64_t, int lifetimeSeconds, int kind) {
    Kept([&] {
        RoomState& s = g_RoomState;
        const int bank = kind == 0 ? 0 : 1;
        if (bank) s.redPacketGrabTimesLeft = s.redPacketMaxGrabTimes;
        // Lifetimes beyond what 32 bits of milliseconds hold live as long as they can.
        s.redPacketLiveMs = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{lifetimeSeconds} * 1000, 0, std::numeric_limits<int32_t>::max()));
        // The count comes from the service; a bank has 100 buttons.
        const int shown = std::clamp(packets, 0, kRedPacketBank);
        for (int i = 0; i < shown; ++i) {
            // Bank 1 is shared by several kinds, so a button may still carry the kind of an
            // earlier shower and is marked again before it shows.
            m_redPackets[bank][i]->SetKind(kind);
            m_redPackets[bank][i]->ShowWindow(1);
        }
        ScatterRedPackets();
    });
}

// The grabs left are recorded for bank 1 alone, the bank that ShowRedPacket refills. At 0 or
// below, all buttons of the bank concerned are hidden, and the other bank stays as it is.
void AVClientMainDlg::SetRedPacketGrabbed(int64_t coins, int grabsLeft, int kind) {
    Locked({m_chat}, [&] {
        m_chat->AddRedPacketGrabResult(coins, grabsLeft, kind);
        const int bank = kind == 0 ? 0 : 1;
        if (bank) g_RoomState.redPacketGrabTimesLeft = grabsLeft;
        if (grabsLeft <= 0)
            for (RedPacket* button : m_redPackets[bank]) button->ShowWindow(0);
    });
}

void AVClientMainDlg::AddChatRedPacketGrab(const std::wstring& nickname, int index, int64_t coins, int kind) {
    Locked({m_chat}, [&] {
        // The index picks an array element below, so it must lie from 0 to kRedPacketBank - 1.
        // Anything else is dropped, chat row included.
        if (index < 0 || index >= kRedPacketBank) return;
        m_redPackets[kind == 0 ? 0 : 1][index]->ShowWindow(0);
        m_chat->AddRedPacketGrabNtf(nickname, coins, kind);
    });
}

void AVClientMainDlg::ClearCardConfig() {
    Kept([] { g_RoomState.cardConfig.clear(); });
}

// Registers a card with a count of 0. Repeating it for a known card wipes its count, so the
// configuration comes before SetUserCards.
void AVClientMainDlg::SetCardConfig(int categoryId, int cardId) {
    Kept([&] { g_RoomState.cardConfig[categoryId][cardId] = 0; });
}

// Adds to the card's count in the first category that holds it. Once card 17 is registered, calls
// with 3 and then 1 give 4, so a full reload starts from a cleared configuration. A card in no
// category is ignored, even with the new flag set.
void AVClientMainDlg::SetUserCards(int cardId, int count, int newFlag) {
    Kept([&] {
        for (auto& [category, cards] : g_RoomState.cardConfig) {
            auto it = cards.find(cardId);
            if (it == cards.end()) continue;
            it->second += count;
            if (newFlag) g_RoomState.newCards.push_back(cardId);
            return;
        }
    });
}

// The owned cars are stored inside their types, so they go too and must be listed again after the
// types.
void AVClientMainDlg::ClearMotoringConfig() {
    Kept([] { g_RoomState.motoringConfig.clear(); });
}

// For a type already known, the seats and the price are replaced and its owned cars stay.
void AVClientMainDlg::SetMotoringConfig(int categoryId, int mountsTypeId, int seatCount, int price) {
    Kept([&] {
        MotoringType& type = g_RoomState.motoringConfig[categoryId][mountsTypeId];
        type.loads = seatCount;
        type.costCoins = price;
    });
}

// Appends an owned car to a type set by SetMotoringConfig; without that type the car is dropped.
// There is no check for duplicates, so listing the same car twice stores it twice.
void AVClientMainDlg::SetMotoringList(int categoryId, int mountsTypeId, int mountsId, bool used) {
    Kept([&] {
        auto category = g_RoomState.motoringConfig.find(categoryId);
        if (category == g_RoomState.motoringConfig.end()) return;
        auto type = category->second.find(mountsTypeId);
        if (type == category->second.end()) return;
        type->second.ownedCars.push_back(OwnedCar{mountsId, used ? 1 : 0});
    });
}

void AVClientMainDlg::ClearMountsEnter() {
    Kept([] { g_RoomState.mountsEnterQueue.clear(); });
}

void AVClientMainDlg::AddMountsEnter(int categoryId, int mountsTypeId, const std::wstring& nickname) {
    // The entry is filled by position, nickname first. The two ids have the same type, so swapping
    // them would still compile.
    Kept([&] { g_RoomState.mountsEnterQueue.push_back(MountsEnterEntry{nickname, categoryId, mountsTypeId}); });
}

void AVClientMainDlg::ClearTransportPark() {
    Locked({m_park}, [&] { m_park->Clear(); });
}

// The unnamed string parameter is not passed on; the park gets the owner's nickname. ParkedCar is
// filled by position, so its field order has to match this list.
void AVClientMainDlg::SetTransportTaxi(int mountsId, int categoryId, int mountsTypeId, int seatCount,
                                       const std::string&, const std::wstring& ownerNickname, int level, int opened) {
    Locked({m_park}, [&] {
        m_park->SetCars(ParkedCar{mountsId, categoryId, mountsTypeId, seatCount, ownerNickname, level, opened});
    });
}

void AVClientMainDlg::TransportTaxiLeave(int mountsId) {
    Locked({m_park}, [&] { m_park->RemoveCar(mountsId); });
}

// ownerNickname is handed to the park to be written under the lock, so the caller gets the name
// without reading the park itself. TransportTaxiClose works the same way.
void AVClientMainDlg::TransportTaxiOpen(int mountsId, std::wstring* ownerNickname) {
    Locked({m_park}, [&] { m_park->OpenSeats(mountsId, ownerNickname); });
}

void AVClientMainDlg::TransportTaxiClose(int mountsId, std::wstring* ownerNickname) {
    Locked({m_park}, [&] { m_park->CloseSeats(mountsId, ownerNickname); });
}

// Both the new holder and the one displaced are passed in one call, so the seat changes hands in a
// single step under the lock.
void AVClientMainDlg::SetTransportTaxiSeat(int mountsId, int seat, const std::wstring& holder,
                                           const std::wstring& displacedHolder, int price) {
    Locked({m_park}, [&] { m_park->SetSeatUser(mountsId, seat, holder, displacedHolder, price); });
}

void AVClientMainDlg::TransportTaxiStandUp(int mountsId, int seat, int price) {
    Locked({m_park}, [&] { m_park->StandUp(mountsId, seat, price); });
}

void AVClientMainDlg::SetTransportTaxiAvatar(int mountsId, int seat, const std::wstring& nickname,
                                             const std::wstring& file) {
    Locked({m_park}, [&] { m_park->SetSeatAvatar(mountsId, seat, nickname, file); });
}

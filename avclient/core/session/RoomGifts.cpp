/*
 * Keeps the prop dictionary with the own count of each prop, and sends and receives gifts against
 * it. Room_PropDictReq fills state.propMap, and the other methods look ids up there, so it has to
 * run before Room_PropListReq can store counts or Room_PresentGiftReq can tell a paid gift from a
 * free one. Game coins are handled beside the map, through state.coins. Requests go out through
 * the shared exchange, and state and panel change only after an Ok status; gift notices come in
 * through the registered handler and update the same counts and balance.
 */
#include "core/session/RoomGifts.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/session/PictureQueue.h"
#include "core/state/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/GiftMessages.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include "platform/Win32Format.h"

using namespace KQAVRProtocol;

namespace {

constexpr const wchar_t* kGiftOperation = L"KQAVClientDlg::Room_PresentGiftReq";
constexpr const wchar_t* kGiftRefusal = L"送礼物失败 Ret:%d";

// The own count of a prop the dictionary holds; ids outside it are left alone.
void SetHeldCount(ClientState& state, RootPanel& panel, int32_t goodsId, int32_t count) {
    // The panel is told only when the map took the count, so it shows no number for an id the
    // dictionary lacks.
    if (TakeHeldCount(state.propMap, goodsId, count)) {
        panel.SetPropCount(goodsId, count);
    }
}

// The reply carries new totals, not differences, so nothing is subtracted here: with 500 coins
// held and a leftcoins of 420, state.coins simply becomes 420. A failed exchange returns before
// any count or balance is touched.
int SendPaidGift(RoomExchange& exchange, ClientState& state, RootPanel& panel, const PtInner::PresentGift& gift,
                 const ExchangeTexts& texts) {
    KQAVRoomGiftAck reply;
    if (exchange.Run(kqid::KQAVRoomGiftReq, GiftRequestOf<KQAVRoomGiftReq>(gift), &reply, texts) !=
        ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]送礼物成功");
    WriteLogLine(L"--GiftCnt:%d Chip:%d", reply.giftcount(), static_cast<int>(reply.leftcoins()));
    // Counts and balances the server left out are not zeros.
    if (reply.has_giftid() && reply.has_giftcount()) {
        SetHeldCount(state, panel, reply.giftid(), reply.giftcount());
    }
    if (reply.has_leftcoins()) {
        state.coins = reply.leftcoins();
    }
    ShowSelfLevels(reply, panel);
    return 1;
}

// Works like SendPaidGift with its own message pair, but touches neither the coin balance nor the
// levels, since a gift from stock costs no coins. The remaining count arrives in gift_leftcount.
int SendFreeGift(RoomExchange& exchange, ClientState& state, RootPanel& panel, const PtInner::PresentGift& gift,
                 const ExchangeTexts& texts) {
    KQAVRoomFreeGiftAck reply;
    if (exchange.Run(kqid::KQAVRoomFreeGiftReq, GiftRequestOf<KQAVRoomFreeGiftReq>(gift), &reply, texts) !=
        ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]送礼物成功");
    WriteLogLine(L"--GiftID:%d Cnt:%d", reply.giftid(), reply.gift_leftcount());
    if (reply.has_giftid() && reply.has_gift_leftcount()) {
        SetHeldCount(state, panel, reply.giftid(), reply.gift_leftcount());
    }
    return 1;
}

// A gift to the own account: coins outside the dictionary raise the balance, a prop the
// dictionary holds raises its count when the server asks the store to be updated.
void TakeGiftToSelf(ClientState& state, RootPanel& panel, const KQAVRoomGiftNtf& notice, const wchar_t* operation) {
    // Matched by account and not by nickname; notices about gifts between other people end here.
    if (notice.to_username() != state.account) {
        return;
    }
    const int32_t count = notice.gift_count();
    if (count < 0) {
        // A gift takes nothing away from the receiver.
        WriteLogLineTagged(operation, __LINE__, L"gift count out of range:%d", count);
        return;
    }
    const auto found = state.propMap.find(notice.gift_id());
    if (found == state.propMap.end()) {
        // Coins are recognised by their id because the map has no entry for them: a balance of 300
        // and a gift of 50 give 350. Other ids missing from the map are dropped without a change.
        if (notice.gift_id() == kGoodsIdGameCoin) {
            WriteLogLine(L"--赠送给自己的金币,照单手下");
            state.coins += count;
        }
        return;
    }
    // Only dictionary props depend on this flag; the coins above are added without it.
    if (!notice.upt_stores()) {
        return;
    }
    WriteLogLine(L"--赠送给自己的礼物,照单手下");
    // The panel receives the new total from the entry, not the size of the gift, and only if the
    // addition was accepted.
    if (AddHeldCount(found->second, count, operation, __LINE__)) {
        panel.SetPropCount(notice.gift_id(), found->second.heldCount);
    }
}

constexpr int32_t kPropsAskedForProps = 2;

// Leaves heldCount at its default, because the configuration says nothing about ownership;
// Room_PropListReq supplies it later.
PropDictEntry PropEntryOf(const KQAVRoomPropsCfgAck::PropsCfg& config) {
    PropDictEntry entry;
    entry.goodsId = config.goods_id();
    entry.goodsType = config.goods_type();
    entry.display = config.display();
    entry.expireTime = config.expire_time();
    entry.unitPrice = config.unit_price();
    entry.name = WideFromUtf8(config.name());
    entry.unit = WideFromUtf8(config.goods_unit());
    entry.pictureUrl = WideFromUtf8(config.imageurl());
    entry.detail = WideFromUtf8(config.detail());
    return entry;
}

}  // namespace

int RoomGifts::Room_PropDictReq() {
    KQAVRoomPropsCfgReq request;
    KQAVRoomPropsCfgAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_PropDictReq", __LINE__, L"[请求]道具字典", L"道具字典失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomPropsCfgReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]道具字典");
    for (const KQAVRoomPropsCfgAck::PropsCfg& config : reply.config()) {
        const PropDictEntry entry = PropEntryOf(config);
        // emplace does not overwrite, so an id already in the map keeps its entry and with it the
        // held count.
        m_c.state.propMap.emplace(entry.goodsId, entry);
        // Tested after the entry is stored: the timed gift stays known to the map for lookups and
        // is merely kept off the panel, unless the user is a viewer and no guest.
        if (entry.goodsId == kGoodsIdTimedGift && (!IsViewer(m_c.state) || m_c.state.guest)) {
            WriteLogLine(L"主播不显示计时礼物~~~");
            continue;
        }
        m_c.panel.SetPropDict(entry.goodsId, entry.goodsType, entry.display, entry.unitPrice, entry.name, entry.unit);
        if (!entry.pictureUrl.empty()) {
            m_c.pictures.AddTask(kPictureProp, std::to_wstring(entry.goodsId), entry.pictureUrl);
        }
    }
    // Coins are shown to non-viewers as one more panel item with a unit price of 1. They are not
    // put into propMap, which is why the gift code has to test their id separately.
    if (!IsViewer(m_c.state)) {
        m_c.panel.SetPropDict(kGoodsIdGameCoin, 2, 65535, 1, L"游戏币", L"个");
        m_c.panel.SetPropCount(kGoodsIdGameCoin, m_c.state.coins);
        m_c.panel.SetPropPicture(kGoodsIdGameCoin, L"Pic\\coin.png");
    }
    return 1;
}

int RoomGifts::Room_PropListReq(const std::string& account) {
    KQAVRoomPropsListReq request;
    request.set_username(account);
    request.set_type(kPropsAskedForProps);
    KQAVRoomPropsListAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_PropListReq", __LINE__, L"[请求]道具列表", L"道具列表失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomPropsListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]持有道具列表");
    for (const KQAVRoomPropsListAck::PropsInfo& info : reply.infos()) {
        const auto found = m_c.state.propMap.find(info.goods_id());
        if (found == m_c.state.propMap.end()) {
            WriteLogLineTagged(L"KQAVClientDlg::Room_PropListReq", __LINE__, L"字典里面没有发现此道具ID:%d",
                               info.goods_id());
            continue;
        }
        // Overwrites the earlier count. Props the reply does not name keep the count they had.
        found->second.heldCount = info.goods_count();
        WriteLogLine(L"--持有道具数量Name:%s Number:%d", found->second.name.c_str(), info.goods_count());
        m_c.panel.SetPropCount(info.goods_id(), info.goods_count());
    }
    m_c.panel.RefreshPropPanel();
    return 1;
}

int RoomGifts::Room_PresentGiftReq(const std::string& payload) {
    // A stopped guest yields 1, not 0, and the payload is not even parsed.
    if (m_c.StopsGuest()) {
        return 1;
    }
    PtInner::PresentGift gift;
    if (!ParsedOrLogged(&gift, payload, kGiftOperation, __LINE__)) {
        return 0;
    }
    // Coins are settled first, because a lookup in the map would report them as an unknown gift.
    bool paid = gift.propid() == kGoodsIdGameCoin;
    if (!paid) {
        const auto found = m_c.state.propMap.find(gift.propid());
        if (found == m_c.state.propMap.end()) {
            WriteLogLineTagged(kGiftOperation, __LINE__, L"找不到礼物ID:%d", gift.propid());
            return 0;
        }
        // The price decides the message: a unitPrice of 0 goes out as a free gift, a unitPrice of
        // 10 as a paid one.
        paid = found->second.unitPrice != 0;
    }
    const std::wstring receiver = WideFromUtf8(gift.nickname_dst());
    const ExchangeTexts texts{
        kGiftOperation, __LINE__,
        FormatW(L"[请求]送礼物 ID:%d Num:%d To:%s", gift.propid(), gift.number(), receiver.c_str()), kGiftRefusal};
    return paid ? SendPaidGift(m_c.exchange, m_c.state, m_c.panel, gift, texts)
                : SendFreeGift(m_c.exchange, m_c.state, m_c.panel, gift, texts);
}

int RoomGifts::Room_PresentGiftNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_PresentGiftNtf";
    KQAVRoomGiftNtf notice;
    if (!ParsedOrLogged(&notice, body, operation, __LINE__)) {
        return 0;
    }
    const std::wstring giver = WideFromUtf8(notice.from_nickname());
    const std::wstring receiver = WideFromUtf8(notice.to_nickname());
    WriteLogLine(L"[通知]赠送礼物");
    WriteLogLine(L"--FromNN:%s GiftID:%d CNT:%d ToUser:%s", giver.c_str(), notice.gift_id(), notice.gift_count(),
                 receiver.c_str());
    // Has to come before the coin count is sent to the panel below, or the panel would show the
    // balance from before the gift.
    TakeGiftToSelf(m_c.state, m_c.panel, notice, operation);
    // Shown for each parsed notice, whoever the receiver is, even if nothing was credited to the
    // own account.
    m_c.panel.AddGiftMessage(giver + L"赠送给<" + receiver + L">", notice.gift_id(), notice.gift_count(),
                             notice.curtime());
    m_c.panel.SetPropCount(kGoodsIdGameCoin, m_c.state.coins);
    return 1;
}

void RoomGifts::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::PresentGift, Calls(this, &RoomGifts::Room_PresentGiftReq));
}

void RoomGifts::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomGiftNtf, Calls(this, &RoomGifts::Room_PresentGiftNtf));
}

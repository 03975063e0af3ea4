// Gifts: sending one from the gift dialog, paid or from the own stock as the prop dictionary
// says, and the room-wide notice of a sent gift.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/GiftMessages.h"
#include "core/session/TextValues.h"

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
    if (TakeHeldCount(state.propMap, goodsId, count)) {
        panel.SetPropCount(goodsId, count);
    }
}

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
        if (notice.gift_id() == kGoodsIdGameCoin) {
            WriteLogLine(L"--赠送给自己的金币,照单手下");
            state.coins += count;
        }
        return;
    }
    if (!notice.upt_stores()) {
        return;
    }
    WriteLogLine(L"--赠送给自己的礼物,照单手下");
    if (AddHeldCount(found->second, count, operation, __LINE__)) {
        panel.SetPropCount(notice.gift_id(), found->second.heldCount);
    }
}

}  // namespace

int RoomSession::Room_PresentGiftReq(const std::string& payload) {
    if (StopsGuest()) {
        return 1;
    }
    PtInner::PresentGift gift;
    if (!ParsedOrLogged(&gift, payload, kGiftOperation, __LINE__)) {
        return 0;
    }
    bool paid = gift.propid() == kGoodsIdGameCoin;
    if (!paid) {
        const auto found = state_.propMap.find(gift.propid());
        if (found == state_.propMap.end()) {
            WriteLogLineTagged(kGiftOperation, __LINE__, L"找不到礼物ID:%d", gift.propid());
            return 0;
        }
        paid = found->second.unitPrice != 0;
    }
    const std::wstring receiver = WideFromUtf8(gift.nickname_dst());
    const ExchangeTexts texts{
        kGiftOperation, __LINE__,
        FormatW(L"[请求]送礼物 ID:%d Num:%d To:%s", gift.propid(), gift.number(), receiver.c_str()), kGiftRefusal};
    return paid ? SendPaidGift(exchange_, state_, panel_, gift, texts) : SendFreeGift(exchange_, state_, panel_, gift, texts);
}

int RoomSession::Room_PresentGiftNtf(const std::string& body) {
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
    TakeGiftToSelf(state_, panel_, notice, operation);
    panel_.AddGiftMessage(giver + L"赠送给<" + receiver + L">", notice.gift_id(), notice.gift_count(),
                          notice.curtime());
    panel_.SetPropCount(kGoodsIdGameCoin, state_.coins);
    return 1;
}

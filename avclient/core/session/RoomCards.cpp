/*
 * Fetches the card configuration and the own card counts through the shared exchange and writes
 * both to the root panel, then updates the panel as notifications arrive. The fetch runs two
 * exchanges in a row on the worker thread, the second only after the first has succeeded. Card
 * notifications go straight to the panel, while card parts first change the held count in the
 * session's prop map, from which the panel is then refreshed.
 */
#include "core/session/RoomCards.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

using namespace KQAVRProtocol;

namespace {

constexpr const wchar_t* kNoticeParseFailure = L"ParseFromString failed";

constexpr int32_t kPropsAskedForCards = 4;

}  // namespace

// Returns 1 only when both exchanges succeed. If the second fails, the panel already has the new
// configuration but gets no counts from this call.
int RoomCards::Room_CardConfigGet() {
    KQAVRoomCardCfgReq request;
    request.set_rev(0);
    KQAVRoomCardCfgAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_CardConfigGet", __LINE__, L"[请求]获取卡牌配置",
                              L"获取卡牌配置 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomCardCfgReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]获取卡牌配置");
    // Cleared only once the reply is in, so a failed request leaves the configuration on show as
    // it was.
    m_c.panel.ClearCardConfig();
    for (const KQAVRoomCardCfgAck::CardInfo& card : reply.cards()) {
        // Flattens the reply: a category 2 with card ids 5 and 6 becomes the calls (2, 5) and (2,
        // 6). A category without ids adds nothing.
        for (const int32_t cardId : card.card_ids()) {
            m_c.panel.SetCardConfig(card.category_id(), cardId);
        }
    }
    KQAVRoomPropsListReq heldRequest;
    heldRequest.set_username(m_c.state.account);
    heldRequest.set_type(kPropsAskedForCards);
    KQAVRoomPropsListAck held;
    const ExchangeTexts heldTexts{L"KQAVClientDlg::Room_CardConfigGet", __LINE__, L"[请求]获取卡牌数量",
                                  L"获取卡牌数量 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomPropsListReq, heldRequest, &held, heldTexts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]获取卡牌数量:%d", held.infos_size());
    for (const KQAVRoomPropsListAck::PropsInfo& info : held.infos()) {
        // The reply's count goes with a last argument of 0, whereas Room_CardObtainNtf passes 1
        // with a count of one for each card entry.
        m_c.panel.SetUserCards(info.goods_id(), info.goods_count(), 0);
    }
    return 1;
}

int RoomCards::Room_CardObtainNtf(const std::string& body) {
    return HandleParsed<KQAVRoomCardObtainNtf>(body, L"KQAVClientDlg::Room_CardObtainNtf", __LINE__,
                                               kNoticeParseFailure, [this](const auto& notice) {
                                                   const std::wstring nickname = WideFromUtf8(notice.nickname());
                                                   WriteLogLine(L"[通知]获得卡牌碎片NN:%s", nickname.c_str());
                                                   const bool own = nickname == m_c.state.nickname;
                                                   for (const KQAVRoomCardObtainNtf::CardInfo& card : notice.cards()) {
                                                       m_c.panel.AddChatCardObtained(card.card_id(), nickname);
                                                       // The chat row is for everybody's cards, the count
                                                       // only for the own user's. A card id listed twice
                                                       // gives two rows and two count calls.
                                                       if (own) {
                                                           m_c.panel.SetUserCards(card.card_id(), 1, 1);
                                                       }
                                                   }
                                               });
}

void RoomCards::Room_CardPartNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_CardPartNtf";
    HandleParsed<KQAVRoomGoodsObtainNtf>(body, operation, __LINE__, kNoticeParseFailure, [&](const auto& notice) {
        WriteLogLine(L"[通知]获得卡牌碎片:%d个", notice.goodsval());
        const auto found = m_c.state.propMap.find(notice.goodsid());
        // Looked up with find rather than the index operator, which would create a blank record
        // for an unknown id.
        if (found == m_c.state.propMap.end()) {
            WriteLogLineTagged(operation, __LINE__, L"字典里面没有发现此道具ID:%d", notice.goodsid());
            return;
        }
        // The panel gets the record's count after the call, not the notice's amount; when the call
        // returns false the panel keeps its number.
        if (AddHeldCount(found->second, notice.goodsval(), operation, __LINE__)) {
            m_c.panel.SetPropCount(notice.goodsid(), found->second.heldCount);
        }
    });
}

void RoomCards::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomCardObtainNtf, Calls(this, &RoomCards::Room_CardObtainNtf));
    dispatch.Set(kqid::KQAVRoomGoodsObtainNtf, Calls(this, &RoomCards::Room_CardPartNtf));
}

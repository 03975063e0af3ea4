// Cards obtained by users of the room and card parts obtained by the own user.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/HeldCount.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"

using namespace KQAVRProtocol;

namespace {

constexpr const wchar_t* kNoticeParseFailure = L"ParseFromString failed";

}  // namespace

int RoomSession::Room_CardObtainNtf(const std::string& body) {
    return HandleParsed<KQAVRoomCardObtainNtf>(
        body, L"KQAVClientDlg::Room_CardObtainNtf", __LINE__, kNoticeParseFailure, [this](const auto& notice) {
            const std::wstring nickname = WideFromUtf8(notice.nickname());
            WriteLogLine(L"[通知]获得卡牌碎片NN:%s", nickname.c_str());
            const bool own = nickname == state_.nickname;
            for (const KQAVRoomCardObtainNtf::CardInfo& card : notice.cards()) {
                panel_.AddChatCardObtained(card.card_id(), nickname);
                if (own) {
                    panel_.SetUserCards(card.card_id(), 1, 1);
                }
            }
        });
}

void RoomSession::Room_CardPartNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_CardPartNtf";
    HandleParsed<KQAVRoomGoodsObtainNtf>(body, operation, __LINE__, kNoticeParseFailure, [&](const auto& notice) {
        WriteLogLine(L"[通知]获得卡牌碎片:%d个", notice.goodsval());
        const auto found = state_.propMap.find(notice.goodsid());
        if (found == state_.propMap.end()) {
            WriteLogLineTagged(operation, __LINE__, L"字典里面没有发现此道具ID:%d", notice.goodsid());
            return;
        }
        if (AddHeldCount(found->second, notice.goodsval(), operation, __LINE__)) {
            panel_.SetPropCount(notice.goodsid(), found->second.heldCount);
        }
    });
}

// The timed gift the service grants as a progress completes, giving it to an anchor, and the
// service's notice of coins added to the own balance.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/GiftMessages.h"
#include "core/session/HeldCount.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

int RoomSession::Room_TimeGiftCurrentProcessNtf(const std::string& body) {
    return HandleParsed<KQAVRoomRQGiftStatExNtf>(
        body, L"KQAVClientDlg::Room_TimeGiftCurrentProcessNtf", __LINE__, L"ParseFromString failed.",
        [this](const auto& notice) {
            WriteLogLine(L"--CurrentProcess:%d SpeedUpVal:%d", notice.current_process(), notice.speedup_val());
            // A pushed progress means the granting goes on.
            panel_.SetTimeGiftProcess(notice.current_process(), notice.speedup_val(), 1);
        });
}

int RoomSession::Room_TimeGiftNtf(const std::string& body) {
    return HandleParsed<KQAVRoomRQGiftNtf>(
        body, L"KQAVClientDlg::Room_TimeGiftNtf", __LINE__, L"ParseFromString failed.", [this](const auto& notice) {
            const int continueFlag = notice.bcontinue() ? 1 : 0;
            WriteLogLine(L"[通知]获得计时礼物");
            WriteLogLine(L"--id:%d,count:%d,total:%d,iscontinue:%d", notice.gift_id(), notice.increcount(),
                         notice.totalcount(), continueFlag);
            TakeHeldCount(state_.propMap, notice.gift_id(), notice.totalcount());
            panel_.SetPropState(notice.gift_id(), notice.increcount(), notice.totalcount(), continueFlag);
        });
}

int RoomSession::Room_CoinsAccuNtf(const std::string& body) {
    return HandleParsed<KQAVRoomCoinsAccuNtf>(
        body, L"KQAVClientDlg::Room_CoinsAccuNtf", __LINE__, L"ParseFromString failed.", [this](const auto& notice) {
            state_.coins = notice.totalcount();
            panel_.StartCoinAnimation(notice.increcount());
        });
}

int RoomSession::Room_TimeGiftPresent(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_TimeGiftPresent";
    PtInner::PresentGift gift;
    if (!ParsedOrLogged(&gift, payload, operation, __LINE__)) {
        return 0;
    }
    const KQAVRoomRQGiftReq request = GiftRequestOf<KQAVRoomRQGiftReq>(gift);
    KQAVRoomRQGiftAck reply;
    const ExchangeTexts texts{operation, __LINE__, L"[请求]送计时礼物 ", L"送计时礼物 Ret:%d"};
    if (exchange_.Run(kqid::KQAVRoomRQGiftReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]送计时礼物");
    // A count the server left out is not a zero count.
    if (reply.has_giftid() && reply.has_giftcount()) {
        TakeHeldCount(state_.propMap, reply.giftid(), reply.giftcount());
        panel_.SetPropCount(reply.giftid(), reply.giftcount());
    }
    ShowSelfLevels(reply, panel_);
    return 1;
}

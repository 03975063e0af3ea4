/*
 * Keeps the timed gift's progress, the held gift count and the coin balance in step with the
 * service. Progress is asked for once by request and then follows pushed notices, both ending in
 * the same panel call. A grant, or the answer to giving a gift away, carries the new total, which
 * goes into the shared prop map first and then to the panel. Totals replace what the client holds;
 * increments serve only the display.
 */
#include "core/session/RoomTimedGift.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/session/GiftMessages.h"
#include "core/session/HeldCount.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

// Asks for the current progress. It is in neither dispatch table, so it runs only when called
// directly. When the exchange fails it returns 0 and the panel keeps its last progress.
int RoomTimedGift::Room_TimeGiftReq() {
    KQAVRoomRQGiftStatExReq request;
    request.set_rev(0);
    KQAVRoomRQGiftStatExAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_TimeGiftReq", __LINE__, L"[请求]计时礼物状态",
                              L"计时礼物失败 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomRQGiftStatExReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]计时礼物状态");
    WriteLogLine(L"--CurProcess:%d SpeedUpVal:%d Continue:%d", reply.current_process(), reply.speedup_val(),
                 reply.bcontinue() ? 1 : 0);
    // Unlike the pushed notice, the reply says itself whether the granting continues, so its flag
    // is passed on here.
    m_c.panel.SetTimeGiftProcess(reply.current_process(), reply.speedup_val(), reply.bcontinue() ? 1 : 0);
    return 1;
}

int RoomTimedGift::Room_TimeGiftCurrentProcessNtf(const std::string& body) {
    return HandleParsed<KQAVRoomRQGiftStatExNtf>(
        body, L"KQAVClientDlg::Room_TimeGiftCurrentProcessNtf", __LINE__, L"ParseFromString failed.",
        [this](const auto& notice) {
            WriteLogLine(L"--CurrentProcess:%d SpeedUpVal:%d", notice.current_process(), notice.speedup_val());
            // A pushed progress means the granting goes on.
            m_c.panel.SetTimeGiftProcess(notice.current_process(), notice.speedup_val(), 1);
        });
}

int RoomTimedGift::Room_TimeGiftNtf(const std::string& body) {
    return HandleParsed<KQAVRoomRQGiftNtf>(
        body, L"KQAVClientDlg::Room_TimeGiftNtf", __LINE__, L"ParseFromString failed.", [this](const auto& notice) {
            const int continueFlag = notice.bcontinue() ? 1 : 0;
            WriteLogLine(L"[通知]获得计时礼物");
            WriteLogLine(L"--id:%d,count:%d,total:%d,iscontinue:%d", notice.gift_id(), notice.increcount(),
                         notice.totalcount(), continueFlag);
            // The map takes the total, not the increment: a notice with count 1 and total 5 passes
            // 5 here, whatever the client held before. The panel gets both numbers.
            TakeHeldCount(m_c.state.propMap, notice.gift_id(), notice.totalcount());
            m_c.panel.SetPropState(notice.gift_id(), notice.increcount(), notice.totalcount(), continueFlag);
        });
}

// The balance is set to the notice's total, so a missed notice is made good by the next one. With
// 100 coins held, a notice of increment 20 and total 120 stores 120 and animates 20.
int RoomTimedGift::Room_CoinsAccuNtf(const std::string& body) {
    return HandleParsed<KQAVRoomCoinsAccuNtf>(body, L"KQAVClientDlg::Room_CoinsAccuNtf", __LINE__,
                                              L"ParseFromString failed.", [this](const auto& notice) {
                                                  m_c.state.coins = notice.totalcount();
                                                  m_c.panel.StartCoinAnimation(notice.increcount());
                                              });
}

// Gives a timed gift away: the panel's payload is parsed, turned into the service's request and
// sent. The count is not lowered in advance; it changes only from the reply, so a refused or
// failed request leaves the map and the panel as they were.
int RoomTimedGift::Room_TimeGiftPresent(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_TimeGiftPresent";
    PtInner::PresentGift gift;
    if (!ParsedOrLogged(&gift, payload, operation, __LINE__)) {
        return 0;
    }
    const KQAVRoomRQGiftReq request = GiftRequestOf<KQAVRoomRQGiftReq>(gift);
    KQAVRoomRQGiftAck reply;
    const ExchangeTexts texts{operation, __LINE__, L"[请求]送计时礼物 ", L"送计时礼物 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomRQGiftReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]送计时礼物");
    // A count the server left out is not a zero count.
    if (reply.has_giftid() && reply.has_giftcount()) {
        // The map and the panel get the same number, so what is shown matches what is held.
        TakeHeldCount(m_c.state.propMap, reply.giftid(), reply.giftcount());
        m_c.panel.SetPropCount(reply.giftid(), reply.giftcount());
    }
    // Outside the check above, so the levels are handled even when the reply carries no gift
    // count.
    ShowSelfLevels(reply, m_c.panel);
    return 1;
}

void RoomTimedGift::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::TimedGiftPresent, Calls(this, &RoomTimedGift::Room_TimeGiftPresent));
}

void RoomTimedGift::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomRQGiftStatExNtf, Calls(this, &RoomTimedGift::Room_TimeGiftCurrentProcessNtf));
    dispatch.Set(kqid::KQAVRoomRQGiftNtf, Calls(this, &RoomTimedGift::Room_TimeGiftNtf));
    dispatch.Set(kqid::KQAVRoomCoinsAccuNtf, Calls(this, &RoomTimedGift::Room_CoinsAccuNtf));
}

/*
 * Loads the car configuration and the own user's cars into the root panel, passes the garage's
 * choice of a default car to the service, and shows cars as their riders enter. The two fetches
 * belong together: the configuration must come first, because the list only adds to what the
 * configuration left. The ride notification also changes shared state, taking the own user's ride
 * cost off the coins in the session record.
 */
#include "core/session/RoomCars.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/worker/NotificationDispatch.h"
#include "core/state/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"
#include "core/state/TextValues.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include "platform/Win32Format.h"

using namespace KQAVRProtocol;

// Returns 0 without touching the panel when the exchange does not succeed, so the earlier
// configuration stays.
int RoomCars::Room_GetMotoringConfig() {
    KQAVRoomMountsCategoryReq request;
    request.set_rev(0);
    KQAVRoomMountsCategoryAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_GetMotoringConfig", __LINE__, L"[请求]获取座驾配置",
                              L"获取座驾配置 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomMountsCategoryReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]获取座驾配置:%d", reply.types_size());
    m_c.panel.ClearMotoringConfig();
    for (const KQAVRoomMountsCategoryAck::MountsType& type : reply.types()) {
        // Load and cost belong to the whole type and are repeated for each of its ids: category 1
        // with ids 11 and 12, load 4 and cost 100 gives two entries, both with 4 and 100.
        for (const int32_t mountsTypeId : type.mounts_type_ids()) {
            m_c.panel.SetMotoringConfig(type.category_id(), mountsTypeId, type.loads(), type.cost_coins());
        }
    }
    return 1;
}

// Asks by the account in the session record, so it has to run after the room entry, which may
// replace that account with the service's own spelling.
int RoomCars::Room_GetMotoringList() {
    KQAVRoomMountsListReq request;
    request.set_username(m_c.state.account);
    KQAVRoomMountsListAck reply;
    const ExchangeTexts texts{L"KQAVClientDlg::Room_GetMotoringList", __LINE__, L"[请求]获取座驾列表",
                              L"获取座驾列表 Ret:%d"};
    if (m_c.exchange.Run(kqid::KQAVRoomMountsListReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]获取座驾列表:%d", reply.infos_size());
    // Not cleared first: the configuration just before rebuilt the empty lists of own cars.
    for (const KQAVRoomMountsListAck::MountsInfo& info : reply.infos()) {
        m_c.panel.SetMotoringList(info.category_id(), info.mounts_type_id(), info.mounts_id(), info.used());
    }
    return 1;
}

void RoomCars::Room_SetMotoringDefault(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_SetMotoringDefault";
    PtInner::MonotingSetDefault choice;
    // A payload that does not parse ends here, before anything is sent.
    if (!ParsedOrLogged(&choice, payload, operation, __LINE__)) {
        return;
    }
    // The garage's flag is not read: the request always makes the car the default.
    KQAVRoomSetDefaultMountsReq request;
    request.set_username(m_c.state.account);
    request.set_mounts_id(choice.id());
    request.set_used(true);
    KQAVRoomSetDefaultMountsAck reply;
    // The logged 1 matches the fixed flag in the request, not a value from the payload.
    const ExchangeTexts texts{operation, __LINE__, FormatW(L"[请求]设置默认座驾Id:%d Used:%d", choice.id(), 1),
                              L"设置默认座驾 Ret:%d"};
    // The outcome is only logged; neither the panel nor the session record changes here.
    if (m_c.exchange.Run(kqid::KQAVRoomSetDefaultMountsReq, request, &reply, texts) == ExchangeStatus::Ok) {
        WriteLogLine(L"[应答]设置默认座驾");
    }
}

void RoomCars::Room_MountsEnterNtf(const std::string& body) {
    const wchar_t* operation = L"KQAVClientDlg::Room_MountsEnterNtf";
    HandleParsed<KQAVRoomRideMountsNtf>(body, operation, __LINE__, L"ParseFromString failed", [&](const auto& notice) {
        const std::wstring rider = WideFromUtf8(notice.nickname());
        WriteLogLine(L"[通知]座驾开进直播间 %s", rider.c_str());
        // Runs for every rider, so other users' cars are shown too; only the coins below are
        // limited to the own user.
        for (const KQAVRoomRideMountsNtf::MountsInfo& car : notice.info()) {
            WriteLogLine(L"--Type:%d SubType:%d", car.category_id(), car.mounts_type_id());
            m_c.panel.AddMountsEnter(car.category_id(), car.mounts_type_id(), rider);
        }
        // This return leaves only the handler lambda, after the cars have been added.
        if (!m_c.IsOwnNickname(rider)) {
            return;
        }
        // A negative cost would add coins the service never granted.
        if (notice.cost_all_coins() < 0) {
            WriteLogLineTagged(operation, __LINE__, L"ride cost out of range:%d", notice.cost_all_coins());
            return;
        }
        // Taken once per notification and not per car: three cars with a total cost of 500 reduce
        // the coins by 500.
        m_c.state.coins -= static_cast<int64_t>(notice.cost_all_coins());
    });
}

void RoomCars::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::DefaultCar, Calls(this, &RoomCars::Room_SetMotoringDefault));
}

void RoomCars::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomRideMountsNtf, Calls(this, &RoomCars::Room_MountsEnterNtf));
}

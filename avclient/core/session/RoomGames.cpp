// The table's mini-game: the anchor opens and closes it, every client at the table switches its
// room view in and out of game mode, and game panels hand chosen players back to the root panel.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"

#include "platform/Win32Format.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <limits>

using namespace KQAVRProtocol;

namespace {

constexpr wchar_t kGameSendFailure[] = L"请求失败Error:%d";

}  // namespace

int RoomSession::Room_CreateGame(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::Room_CreateGame";
    PtInner::CreateGame choice;
    if (!ParsedOrLogged(&choice, payload, operation, __LINE__)) {
        return 0;
    }
    KQAVRoomCreateGameReq request;
    request.set_gametype(choice.gametype());
    KQAVRoomCreateGameAck reply;
    ExchangeTexts texts{operation, __LINE__, FormatW(L"[请求]创建游戏Type:%d", choice.gametype()), L"创建游戏失败 Ret:%d"};
    texts.sendFailureFormat = kGameSendFailure;
    if (exchange_.Run(kqid::KQAVRoomCreateGameReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // The opened-game notification brings the game to the screen.
    WriteLogLine(L"[应答]创建游戏成功");
    return 1;
}

int RoomSession::Room_DestroyGame() {
    KQAVRoomDestroyGameReq request;
    request.set_rev(0);
    KQAVRoomDestroyGameAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_DestroyGame", __LINE__, L"[请求]销毁游戏", L"销毁游戏失败 Ret:%d"};
    texts.sendFailureFormat = kGameSendFailure;
    if (exchange_.Run(kqid::KQAVRoomDestroyGameReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    WriteLogLine(L"[应答]销毁游戏成功");
    return 1;
}

void RoomSession::ShowGameRoomView(int gameFlag) {
    if (state_.userType != 0) {
        panel_.ShowRoom(1, ReceptionistFlag(state_), gameFlag, state_.gameType);
        if (state_.videoLive) {
            panel_.ShowLiveStopButton(1);
        } else {
            panel_.ShowLiveStartDlg(1);
        }
    } else if (state_.anchorMap.count(state_.currentAnchor) != 0) {
        panel_.ShowRoom(0, ReceptionistFlag(state_), gameFlag, state_.gameType);
    }
}

int RoomSession::Room_CreateGameNtf(const std::string& body) {
    return HandleParsed<KQAVRoomCreateGameNtf>(
        body, L"KQAVClientDlg::Room_CreateGameNtf", __LINE__, L"ParseFromString failed.", [&](const auto& notice) {
            state_.gameType = notice.gametype();
            // The room view is told a game runs; the handlers that pass the flag on later (a PK
            // ending) must tell it the same.
            state_.gameRunning = 1;
            WriteLogLine(L"[通知]创建游戏,类型:%d", state_.gameType);
            ShowGameRoomView(1);
            ShowGamePanel(state_.userType != 0 ? 1 : 0);
        });
}

int RoomSession::Room_DestroyGameNtf(const std::string& body) {
    return HandleParsed<KQAVRoomDestroyGameNtf>(
        body, L"KQAVClientDlg::Room_DestroyGameNtf", __LINE__, L"ParseFromString failed.", [&](const auto&) {
            WriteLogLine(L"[通知]销毁游戏");
            ShowGameRoomView(0);
            state_.gameRunning = 0;  // the game type stays for the next view
        });
}

int RoomSession::GameCQ_SelectPlayer(const std::string& payload) {
    return HandleParsed<PtInner::GameCQSelectPlayer>(payload, L"KQAVClientDlg::GameCQ_SelectPlayer", __LINE__, L"Parse error",
                                                     [&](const auto& choice) {
                                                         panel_.SetGameCQPlayer(choice.username(), choice.nickname());
                                                     });
}

int RoomSession::GameGB_SelPlayer(const std::string& payload) {
    const wchar_t* operation = L"KQAVClientDlg::GameGB_SelPlayer";
    return HandleParsed<PtInner::GameGBSelPlayer>(payload, operation, __LINE__, L"Parse Error", [&](const auto& choice) {
        // The panel keeps signed ids; one beyond them would turn negative.
        if (choice.id() > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
            WriteLogLineTagged(operation, __LINE__, L"id out of range:%u", choice.id());
            return;
        }
        panel_.AddToolPresentPlayer(static_cast<int>(choice.id()), choice.nickname());
    });
}

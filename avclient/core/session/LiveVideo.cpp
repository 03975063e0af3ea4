// Starting and ending a broadcast, and the stream notifications that decide whether this client
// publishes (the table's anchor) or plays.
#include "core/session/RoomSession.h"

#include "core/session/ClientState.h"
#include "core/media/MediaClient.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"

#include "common/Utilities.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

using namespace KQAVRProtocol;

// Returns 1 once the server accepts, with just the loading display shown. Publishing itself starts
// later, in Room_RTMPLiveStartNtf, which also sets videoLive.
int RoomSession::Room_VideoLiveStart(const std::string& payload) {
    PtInner::LiveStart choice;
    if (!ParsedOrLogged(&choice, payload, L"KQAVClientDlg::Room_VideoLiveStart", __LINE__)) {
        return 0;
    }
    // The choices are kept even when the server refuses: the next start uses them.
    state_.cameraId = choice.cameraid();
    state_.audioInputId = choice.ainputid();
    state_.videoQuality = choice.level();
    state_.frameRate = choice.framerate();
    KQAVRoomStartAVReq request;
    request.set_type(0);
    KQAVRoomStartAVAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_VideoLiveStart", __LINE__, L"[请求]开始直播", L"开始直播失败 Ret:%d"};
    texts.examineSend = false;
    if (exchange_.Run(kqid::KQAVRoomStartAVReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    panel_.ShowVideoLoading();
    WriteLogLine(L"[应答]开始直播");
    return 1;
}

// Unlike the start, a stop takes effect in the state and the window as soon as the reply is in.
// Sharing is stopped in Room_RTMPLiveStopNtf, which clears videoLive again without harm.
int RoomSession::Room_VideoLiveStop() {
    KQAVRoomStopAVReq request;
    request.set_type(0);
    KQAVRoomStopAVAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_VideoLiveStop", __LINE__, L"[请求]结束直播", L"结束直播失败 Ret:%d"};
    texts.examineSend = false;
    if (exchange_.Run(kqid::KQAVRoomStopAVReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    // Reached after an accepted stop; on a refusal the live flag and the stop button stay as they
    // were, so the user can try again.
    state_.videoLive = 0;
    panel_.SetAnchorLive(0);
    panel_.ClearVideo();
    panel_.ShowLiveStartDlg(1);
    panel_.ShowLiveStopButton(0);
    WriteLogLine(L"[应答]结束直播");
    return 1;
}

// The heart-beat goes out before the body is parsed, so even a notice that fails to parse triggers
// one.
int RoomSession::Room_RTMPLiveStartNtf(const std::string& body) {
    Room_HeartBeat();
    KQAVRoomStartRtmpNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_RTMPLiveStartNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]开启RTMP音视频流:%S", notice.rtmp_url().c_str());
    // Stored ahead of both branches, so the state holds this notice's address before sharing or
    // receiving begins.
    Utf8ToAnsi(notice.rtmp_url(), &state_.streamAddress);
    // The notice decides the role, not an earlier request from this client. The anchor's window
    // also swaps the start dialog for the stop button.
    if (notice.is_anchor()) {
        WriteLogLine(L"--本桌主播，开启共享");
        panel_.ShowLiveStopButton(1);
        panel_.ShowLiveStartDlg(0);
        panel_.ClearVideo();
        panel_.ShowVideoLoading();
        media_.StartVideoShare();
    } else {
        WriteLogLine(L"--一般顾客，开启接收");
        panel_.ClearVideo();
        panel_.ShowVideoLoading();
        media_.StartVideoRecv();
    }
    state_.videoLive = 1;
    panel_.SetAnchorLive(1);
    return 1;
}

// The role is read from this notice rather than remembered from the start. The start dialog and
// stop button are left alone here; Room_VideoLiveStop switches them.
int RoomSession::Room_RTMPLiveStopNtf(const std::string& body) {
    KQAVRoomStopRtmpNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_RTMPLiveStopNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]停止RTMP音视频流:%S", notice.rtmp_url().c_str());
    if (notice.is_anchor()) {
        WriteLogLine(L"--本桌主播，停止共享");
        media_.StopVideoShare();
    } else {
        WriteLogLine(L"--一般顾客，停止接收");
        media_.StopVideoRecv();
    }
    panel_.ClearVideo();
    state_.videoLive = 0;
    panel_.SetAnchorLive(0);
    return 1;
}

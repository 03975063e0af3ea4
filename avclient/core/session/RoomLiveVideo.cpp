/*
 * Starts and stops a broadcast and keeps state, panel and media client in step with it. Asking and
 * doing are separate: Room_VideoLiveStart only sends the request and shows the loading picture,
 * while the stream itself begins when the start notification arrives with its address. That notice
 * also decides the role, the table's anchor sharing video and others receiving it. The stop
 * notification undoes this by role, and state.videoLive follows both.
 */
#include "core/session/RoomLiveVideo.h"

#include "core/worker/AreaHandler.h"
#include "core/worker/CommandDispatch.h"
#include "core/worker/NotificationDispatch.h"
#include "core/worker/PanelCommands.h"
#include "core/state/PlaybackVolume.h"
#include "core/session/RoomHeartBeat.h"
#include "core/state/ClientState.h"
#include "core/media/MediaClient.h"
#include "core/session/NoticeParse.h"
#include "core/view/RootPanel.h"

#include "common/Utilities.h"

#include "kqprotocol/MessageIds.h"
#include "KQPAVRoom.pb.h"
#include "PtInner.pb.h"

#include <algorithm>

using namespace KQAVRProtocol;

// An Ok reply does not yet mark the broadcast as live; Room_RTMPLiveStartNtf sets videoLive once
// the stream address is known.
int RoomLiveVideo::Room_VideoLiveStart(const std::string& payload) {
    PtInner::LiveStart choice;
    if (!ParsedOrLogged(&choice, payload, L"KQAVClientDlg::Room_VideoLiveStart", __LINE__)) {
        return 0;
    }
    // The choices are kept even when the server refuses: the next start uses them.
    m_c.state.cameraId = choice.cameraid();
    m_c.state.audioInputId = choice.ainputid();
    m_c.state.videoQuality = choice.level();
    m_c.state.frameRate = choice.framerate();
    KQAVRoomStartAVReq request;
    request.set_type(0);
    KQAVRoomStartAVAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_VideoLiveStart", __LINE__, L"[请求]开始直播", L"开始直播失败 Ret:%d"};
    texts.examineSend = false;
    if (m_c.exchange.Run(kqid::KQAVRoomStartAVReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    m_c.panel.ShowVideoLoading();
    WriteLogLine(L"[应答]开始直播");
    return 1;
}

// If the server refuses, the method returns before touching state or panel, so the broadcast goes
// on being shown as live. The media client is stopped by Room_RTMPLiveStopNtf, not here.
int RoomLiveVideo::Room_VideoLiveStop() {
    KQAVRoomStopAVReq request;
    request.set_type(0);
    KQAVRoomStopAVAck reply;
    ExchangeTexts texts{L"KQAVClientDlg::Room_VideoLiveStop", __LINE__, L"[请求]结束直播", L"结束直播失败 Ret:%d"};
    texts.examineSend = false;
    if (m_c.exchange.Run(kqid::KQAVRoomStopAVReq, request, &reply, texts) != ExchangeStatus::Ok) {
        return 0;
    }
    m_c.state.videoLive = 0;
    m_c.panel.SetAnchorLive(0);
    m_c.panel.ClearVideo();
    m_c.panel.ShowLiveStartDlg(1);
    m_c.panel.ShowLiveStopButton(0);
    WriteLogLine(L"[应答]结束直播");
    return 1;
}

int RoomLiveVideo::Room_RTMPLiveStartNtf(const std::string& body) {
    // Sent before the body is parsed, so a beat goes out even for a notice that cannot be read.
    // Its result does not affect the handling.
    m_heartBeat.Room_HeartBeat();
    KQAVRoomStartRtmpNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_RTMPLiveStartNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]开启RTMP音视频流:%S", notice.rtmp_url().c_str());
    // Stored ahead of the media calls below, which are given no address of their own.
    Utf8ToAnsi(notice.rtmp_url(), &m_c.state.streamAddress);
    if (notice.is_anchor()) {
        WriteLogLine(L"--本桌主播，开启共享");
        m_c.panel.ShowLiveStopButton(1);
        m_c.panel.ShowLiveStartDlg(0);
        m_c.panel.ClearVideo();
        m_c.panel.ShowVideoLoading();
        m_media.StartVideoShare();
    } else {
        WriteLogLine(L"--一般顾客，开启接收");
        m_c.panel.ClearVideo();
        m_c.panel.ShowVideoLoading();
        m_media.StartVideoRecv();
    }
    m_c.state.videoLive = 1;
    m_c.panel.SetAnchorLive(1);
    return 1;
}

// Only the media call depends on the role; clearing the video and the live marks is the same for
// anchor and guests.
int RoomLiveVideo::Room_RTMPLiveStopNtf(const std::string& body) {
    KQAVRoomStopRtmpNtf notice;
    if (!ParsedOrLogged(&notice, body, L"KQAVClientDlg::Room_RTMPLiveStopNtf", __LINE__)) {
        return 0;
    }
    WriteLogLine(L"[通知]停止RTMP音视频流:%S", notice.rtmp_url().c_str());
    if (notice.is_anchor()) {
        WriteLogLine(L"--本桌主播，停止共享");
        m_media.StopVideoShare();
    } else {
        WriteLogLine(L"--一般顾客，停止接收");
        m_media.StopVideoRecv();
    }
    m_c.panel.ClearVideo();
    m_c.state.videoLive = 0;
    m_c.panel.SetAnchorLive(0);
    return 1;
}

// With a payload that does not parse, the previous volume stays. Otherwise the value is clamped
// before both uses, so -5 is kept and applied as 0, and anything above kMaxVolume as kMaxVolume.
int RoomLiveVideo::Room_VolumeSet(const std::string& payload) {
    PtInner::VolumeSetValue value;
    if (!value.ParseFromString(payload)) {
        return 0;
    }
    // The panel's value is held to the volume's range before it is kept or used.
    m_c.state.volume = std::clamp<int32_t>(value.val(), 0, kMaxVolume);
    m_media.SetPlaybackVolume(m_c.state.volume);
    return 1;
}

void RoomLiveVideo::RegisterCommands(CommandDispatch& dispatch) {
    dispatch.Set(PanelCommand::LiveStart, Calls(this, &RoomLiveVideo::Room_VideoLiveStart));
    dispatch.Set(PanelCommand::LiveStop, Calls(this, &RoomLiveVideo::Room_VideoLiveStop));
    // The payload belongs to the start, as the stop needs none. The result of the stop is not
    // looked at, so the start is tried even after a refused stop. The lambda holds this object's
    // pointer, so the object must outlive any use of the handler.
    dispatch.Set(PanelCommand::LiveRestart, [this](const std::string& body) {
        Room_VideoLiveStop();
        Room_VideoLiveStart(body);
    });
    // Only restarts receiving; no request is sent to the server and the payload is ignored.
    dispatch.Set(PanelCommand::PlayAgain, [this](const std::string&) { m_media.StartVideoRecv(); });
    dispatch.Set(PanelCommand::Volume, Calls(this, &RoomLiveVideo::Room_VolumeSet));
}

void RoomLiveVideo::RegisterNotifications(NotificationDispatch& dispatch) {
    dispatch.Set(kqid::KQAVRoomStartRtmpNtf, Calls(this, &RoomLiveVideo::Room_RTMPLiveStartNtf));
    dispatch.Set(kqid::KQAVRoomStopRtmpNtf, Calls(this, &RoomLiveVideo::Room_RTMPLiveStopNtf));
}

#include "ui/VideoLiveStartDlg.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"
#include "ui/PlainButton.h"

#include "PtInner.pb.h"

namespace {

// Shows the device at `*chosen`, falling back to index 0; the text stays when neither exists.
void ShowDevice(Kite2DStatic* line, const std::map<int32_t, std::wstring>& devices, int32_t* chosen) {
    auto it = devices.find(*chosen);
    if (it == devices.end()) {
        *chosen = 0;
        it = devices.find(0);
    }
    if (it != devices.end()) line->SetText((std::to_wstring(*chosen + 1) + L": " + it->second).c_str());
}

void StepBack(int32_t* chosen, int count) {
    if (*chosen > 0)
        --*chosen;
    else if (*chosen == 0)
        *chosen = count - 1;
}

void StepOn(int32_t* chosen, int count) { *chosen = *chosen + 1 < count ? *chosen + 1 : 0; }

const wchar_t* const kQualityNames[4] = {L"Btn\\avhd_btn", L"Btn\\avsd_btn", L"Btn\\avf_btn", L"Btn\\sav_btn"};
const wchar_t* const kFrameNames[4] = {L"Btn\\frame_15_btn", L"Btn\\frame_14_btn", L"Btn\\frame_13_btn",
                                       L"Btn\\frame_12_btn"};

Kite2DButton* ChoiceButton(OwnedChildren& children, Kite2DWindows* parent, const wchar_t* base) {
    const std::wstring b(base);
    return children.Button(parent, (b + L".png").c_str(), (b + L"_hover.png").c_str(), (b + L"_active.png").c_str());
}

}  // namespace

VideoLiveStartDlg::~VideoLiveStartDlg() = default;

int VideoLiveStartDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"Pic\\avsetting_bg_pic.png");
    OwnedChildren& c = m_children;
    // A device's name is the system's and may be long: it keeps to its 20-pixel line.
    const unsigned oneLine = K2D_DT_LEFT | K2D_DT_VCENTER | K2D_DT_SINGLELINE | K2D_DT_END_ELLIPSIS;
    m_cameraName = c.Text(this, L"无摄像头", 0xFF000000, oneLine);
    m_cameraName->SetBgColor(0xFFAD9B9B);
    m_audioName = c.Text(this, L"无麦克风", 0xFF000000, oneLine);
    m_audioName->SetBgColor(0xFFAD9B9B);
    m_cameraPrev = c.Button(this, L"Btn\\left_btn.png", L"Btn\\left_btn_hover.png", L"Btn\\left_btn_press.png");
    m_cameraNext = c.Button(this, L"Btn\\right_btn.png", L"Btn\\right_btn_hover.png", L"Btn\\right_btn_press.png");
    m_audioPrev = c.Button(this, L"Btn\\left_btn.png", L"Btn\\left_btn_hover.png", L"Btn\\left_btn_press.png");
    m_audioNext = c.Button(this, L"Btn\\right_btn.png", L"Btn\\right_btn_hover.png", L"Btn\\right_btn_press.png");
    m_start =
        c.Button(this, L"Btn\\startlive_btn.png", L"Btn\\startlive_btn_hover.png", L"Btn\\startlive_btn_active.png");
    // With its pictures lost to a damaged pack the live could not be started, nor a device chosen.
    DrawPlainlyWhenPictureLost(m_start, L"开始直播");
    for (Kite2DButton* previous : {m_cameraPrev, m_audioPrev}) DrawPlainlyWhenPictureLost(previous, L"<");
    for (Kite2DButton* next : {m_cameraNext, m_audioNext}) DrawPlainlyWhenPictureLost(next, L">");
    for (int i = 0; i < 4; ++i) m_quality[i] = ChoiceButton(c, this, kQualityNames[i]);
    for (int i = 0; i < 4; ++i) m_frameRate[i] = ChoiceButton(c, this, kFrameNames[i]);
    m_quality[1]->SetEnable(0);
    m_frameRate[0]->SetEnable(0);
    // A panel of the video's, not a dialog: it shows by itself while the room loads, so it takes
    // no keys. Enter and Escape stay with whatever the user was typing in, and only a click on
    // its start button starts the live.
    return 1;
}

int VideoLiveStartDlg::OnShowWindow(int show) {
    Kite2DDialog::OnShowWindow(show);
    if (show) RefreshDevices();
    return 1;
}

int VideoLiveStartDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    m_cameraName->SetWindowPos(l + 130, t + 64, rr - 40, t + 84);
    m_cameraPrev->MoveWindow(l + 110, t + 64, 20, 20);
    m_cameraNext->MoveWindow(rr - 40, t + 64, 20, 20);
    m_audioName->SetWindowPos(l + 130, t + 102, rr - 40, t + 122);
    m_audioPrev->MoveWindow(l + 110, t + 102, 20, 20);
    m_audioNext->MoveWindow(rr - 40, t + 102, 20, 20);
    for (int i = 0; i < 4; ++i) {
        m_quality[i]->MoveWindow(l + 110 + 50 * i, t + 138, 41, 22);
        m_frameRate[i]->MoveWindow(l + 110 + 50 * i, t + 165, 41, 22);
    }
    m_start->MoveWindow((l + rr - 120) / 2, b - 53, 120, 39);
    return 1;
}

void VideoLiveStartDlg::RefreshDevices() {
    ShowDevice(m_cameraName, g_RoomState.cameras, &g_RoomSettings.CameraID);
    ShowDevice(m_audioName, g_RoomState.audioInputs, &g_RoomSettings.AudioInputID);
}

int VideoLiveStartDlg::OnLButtonClk(unsigned int id, intptr_t) {
    const int cameras = static_cast<int>(g_RoomState.cameras.size());
    const int inputs = static_cast<int>(g_RoomState.audioInputs.size());
    if (id == m_start->GetIDItem()) {
        StartLive();
        return 1;
    }
    if (id == m_cameraPrev->GetIDItem())
        StepBack(&g_RoomSettings.CameraID, cameras);
    else if (id == m_cameraNext->GetIDItem())
        StepOn(&g_RoomSettings.CameraID, cameras);
    else if (id == m_audioPrev->GetIDItem())
        StepBack(&g_RoomSettings.AudioInputID, inputs);
    else if (id == m_audioNext->GetIDItem())
        StepOn(&g_RoomSettings.AudioInputID, inputs);
    else {
        Choose(m_quality, id);
        Choose(m_frameRate, id);
        return 1;
    }
    RefreshDevices();
    return 1;
}

void VideoLiveStartDlg::Choose(Kite2DButton* const (&group)[4], unsigned int id) {
    bool inGroup = false;
    for (Kite2DButton* b : group) inGroup = inGroup || b->GetIDItem() == id;
    if (!inGroup) return;
    for (Kite2DButton* b : group) b->SetEnable(b->GetIDItem() != id);
}

int VideoLiveStartDlg::FirstDisabled(Kite2DButton* const (&group)[4], int none) {
    for (int i = 0; i < 4; ++i)
        if (!group[i]->GetEnable()) return i;
    return none;
}

void VideoLiveStartDlg::StartLive() {
    // Without a camera nothing could be published: the room would show the anchor live and every
    // viewer would wait for a stream that never comes. The panel stays and says why.
    if (g_RoomState.cameras.count(g_RoomSettings.CameraID) == 0) {
        m_cameraName->SetText(L"无摄像头，不能开始直播");
        return;
    }
    ShowWindow(0);
    PtInner::LiveStart message;
    message.set_cameraid(g_RoomSettings.CameraID);
    message.set_ainputid(g_RoomSettings.AudioInputID);
    message.set_level(FirstDisabled(m_quality, 1));
    message.set_framerate(FirstDisabled(m_frameRate, 0));
    std::string body;
    if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::LiveStart, body);
}

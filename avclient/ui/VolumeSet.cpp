/*
 * Draws a vertical volume slider and turns drags and wheel steps into a new level, which is kept
 * in the shared g_RoomState.volume and posted to the worker. Painting and input both read that one
 * value. Muting posts zero but leaves the stored level alone, so unmuting can post it again.
 */
#include "ui/VolumeSet.h"

#include "core/worker/PanelCommands.h"
#include "panel/PanelHost.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include "kite2d/Kite2DDevice.h"

#include "PtInner.pb.h"

#include <algorithm>

VolumeSet::~VolumeSet() = default;

int VolumeSet::OnCreate() {
    Kite2DWindows::OnCreate();
    m_dragging = false;
    m_dragStartVolume = g_RoomState.volume;
    m_mute = m_children.Button(this, L"Volume\\mute_btn.png", L"Volume\\mute_btn_hover.png",
                               L"Volume\\mute_btn_hover.png", false);
    m_volumeButton =
        m_children.Button(this, L"Volume\\vol_btn.png", L"Volume\\vol_btn_hover.png", L"Volume\\vol_btn_hover.png");
    return 1;
}

int VolumeSet::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_mute->MoveWindow(r.left, r.bottom - 36, 30, 36);
    // Both buttons share one rectangle, so the click handler shows one as it hides the other.
    m_volumeButton->MoveWindow(r.left, r.bottom - 36, 30, 36);
    return 1;
}

int VolumeSet::OnPaint() {
    if (!m_shown) return 1;
    Kite2DDevice* device = GetKite2DEV();
    const Kite2DRect& r = GetWindowRect();
    const int volume = g_RoomState.volume;
    device->Render_Fill(r, 0x9F000000);
    device->Render_Fill(r.left + 10, r.top + 10, r.right - 10, r.top + 120, 0xFFFFFFFF);
    // One volume unit is one pixel: at 100 the 10-pixel knob spans top + 10 to top + 20, at 0 it
    // spans top + 110 to top + 120 and the fill below it is empty.
    device->Render_Fill(r.left + 5, r.top + 120 - volume - 10, r.right - 5, r.top + 120 - volume, 0xFFF05A5B);
    device->Render_Fill(r.left + 10, r.top + 120 - volume, r.right - 10, r.top + 120, 0xFFF07A5B);
    return 1;
}

int VolumeSet::OnLButtonDown(Kite2DPoint point) {
    m_dragging = true;
    m_dragStartVolume = g_RoomState.volume;
    m_dragStart = point;
    SetCapture();
    return 1;
}

int VolumeSet::OnLButtonUp(Kite2DPoint) {
    m_dragging = false;
    ReleaseCapture();
    return 1;
}

int VolumeSet::OnMouseLeave() {
    m_dragging = false;
    return 1;
}

int VolumeSet::OnMouseMove(Kite2DPoint point) {
    if (!m_dragging) return 1;
    // Measured from the press point, not the last move, and y grows downwards: pressing at level
    // 40 and moving up 25 pixels gives 65.
    SetVolume(m_dragStartVolume + (m_dragStart.y - point.y));
    return 1;
}

int VolumeSet::OnMouseWheel(int delta, Kite2DPoint) {
    SetVolume(g_RoomState.volume + (delta < 0 ? -5 : 5));
    m_dragStartVolume = g_RoomState.volume;
    return 1;
}

int VolumeSet::OnLButtonClk(unsigned int id, intptr_t) {
    if (id == m_volumeButton->GetIDItem()) {
        m_volumeButton->ShowWindow(0);
        m_mute->ShowWindow(1);
        PostVolume(0);
    } else if (id == m_mute->GetIDItem()) {
        m_mute->ShowWindow(0);
        m_volumeButton->ShowWindow(1);
        PostVolume(g_RoomState.volume);
    }
    return 1;
}

void VolumeSet::SetShown(int value) {
    InvalidateIf(kite2d::Assign(m_shown, value));
    ShowWindow(value != 0);
}

void VolumeSet::ShowVolume(int volume) {
    InvalidateIf(kite2d::Assign(g_RoomState.volume, std::clamp(volume, 0, kMaxVolume)));
}

void VolumeSet::SetVolume(int volume) {
    InvalidateIf(kite2d::Assign(g_RoomState.volume, std::clamp(volume, 0, kMaxVolume)));
    // A new level also ends a mute, so the buttons must return to the unmuted state to match what
    // is posted next.
    m_volumeButton->ShowWindow(1);
    m_mute->ShowWindow(0);
    PostVolume(g_RoomState.volume);
}

void VolumeSet::PostVolume(int volume) {
    PtInner::VolumeSetValue message;
    message.set_val(volume);
    std::string body;
    if (message.SerializeToString(&body)) m_host.PostCommand(PanelCommand::Volume, body);
}

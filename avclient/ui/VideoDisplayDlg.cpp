#include "ui/VideoDisplayDlg.h"

#include "chat/FlyScreenDisp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

VideoDisplayDlg::~VideoDisplayDlg() {
    ReleaseTexture();
    if (m_spinnerBg) m_spinnerBg->Release();
    if (m_spinnerBar) m_spinnerBar->Release();
}

int VideoDisplayDlg::OnCreate() {
    Kite2DDialog::OnCreate();
    SetBgPic(L"Pic\\video-wrap.png");
    // The fly-screen messages run over the picture.
    m_flyScreen = m_children.Add<FlyScreenDisp>(this, true);
    m_statusText = m_children.Text(this, L"错误", 0xFFFF0000, 1, false);
    m_statusText->SetBgColor(0xFF000000);
    GetKite2DEV()->System_LoadSprite(L"Pic\\loading_bg.png", &m_spinnerBg);
    GetKite2DEV()->System_LoadSprite(L"Pic\\loading_bar.png", &m_spinnerBar);
    if (m_spinnerBg) m_spinnerBg->SetAlignment(K2D_ALIGN_CENTER);
    if (m_spinnerBar) m_spinnerBar->SetAlignment(K2D_ALIGN_CENTER);
    return 1;
}

int VideoDisplayDlg::OnMoveWindow() {
    const Kite2DRect& r = GetWindowRect();
    m_flyScreen->MoveWindow(r);
    m_statusText->SetWindowPos(r.left, r.bottom - 65, r.right, r.bottom - 30);
    TellSize();
    return 1;
}

void VideoDisplayDlg::SetSizeListener(std::function<void(int width, int height)> listener) {
    m_sizeListener = std::move(listener);
    TellSize();
}

void VideoDisplayDlg::TellSize() const {
    const Kite2DRect& r = GetWindowRect();
    if (m_sizeListener && r.Width() > 0 && r.Height() > 0) m_sizeListener(r.Width(), r.Height());
}

int VideoDisplayDlg::UpdateFrame(const unsigned char* pixels, int width, int height, unsigned int status) {
    if (IsNull()) return 0;
    if (!pixels) {
        if (status & kRefusedStream) return ShowInWords(kRefusedText);
        return (status & kNoPictureStream) ? ShowInWords(kNoPictureText) : 0;
    }
    if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) return 0;
    // The frame is shown at the display's size; one made at that size by the sender is only copied.
    // Before the display is laid out it keeps the frame's own size.
    const Kite2DRect& r = GetWindowRect();
    const int targetWidth = r.Width() > 0 ? r.Width() : width;
    const int targetHeight = r.Height() > 0 ? r.Height() : height;
    const bool bgra = (status & kBgraFrame) != 0;
    // Made for the size before a move: the frames after it come at the new one.
    if (bgra && (width != targetWidth || height != targetHeight)) return 0;
    status &= ~kBgraFrame;
    if (status) {
        m_statusText->SetText(L"音频输入设备不可用,初始化失败!");
        m_statusText->ShowWindow(1);
    } else {
        m_statusText->ShowWindow(0);
    }
    Kite2DDevice* device = GetKite2DEV();
    if (!m_texture || device->Texture_Width(m_texture) != targetWidth ||
        device->Texture_Height(m_texture) != targetHeight) {
        ReleaseTexture();
        m_texture = device->Texture_CreateOpaque(targetWidth, targetHeight);
        if (!m_texture) return 0;
        m_sprite = Kite2DSprite::GetInstance2(device, m_texture);
    }
    unsigned char* out = device->Texture_Lock(m_texture);
    if (out) {
        // Scaled once, straight from the caller's pixels, so that a paint only copies the picture.
        if (bgra)
            std::memcpy(out, pixels, static_cast<size_t>(width) * height * 4);
        else
            m_scaler.Scale(pixels, width, height, out, targetWidth, targetHeight, targetWidth * 4);
        device->Texture_Unlock(m_texture);
    }
    m_hasFrame = true;
    m_loading = false;
    SetOpaque(out != nullptr);  // the picture covers the display: nothing beneath it is painted
    Invalidate();
    return 1;
}

// Said in words where the picture and the spinner were: the stream itself has nothing to show, the
// server is there and waiting will not help. A later frame takes the words away again.
int VideoDisplayDlg::ShowInWords(const wchar_t* text) {
    m_hasFrame = false;
    m_loading = false;
    SetOpaque(false);
    m_statusText->SetText(text);
    m_statusText->ShowWindow(1);
    Invalidate();
    return 1;
}

int VideoDisplayDlg::Clear() {
    if (IsNull()) return 0;
    m_hasFrame = false;
    m_loading = false;
    SetOpaque(false);
    Invalidate();
    m_flyScreen->ClearAll();
    m_statusText->ShowWindow(0);
    return 1;
}

int VideoDisplayDlg::ShowLoading() {
    if (IsNull()) return 0;
    m_loading = true;
    m_loadingSeconds = 0;
    Invalidate();
    return 1;
}

int VideoDisplayDlg::OnTimer(unsigned int id) {
    Kite2DDialog::OnTimer(id);
    if (!m_loading) return 1;
    // Ten steps a second, drawing only the spinner's square: turning it at every paint tick
    // cost a good part of a core for as long as a stream kept the user waiting.
    if (id == 100 && IsVisible()) {
        m_angle += kSpinnerStep;
        GetKite2DEV()->Render_Invalidate(SpinnerBounds());
    }
    // A stream that has shown nothing for a while is said to be so, over the spinner.
    if (id == 1000 && ++m_loadingSeconds == kNoAnswerSeconds) {
        m_statusText->SetText(kNoAnswerText);
        m_statusText->ShowWindow(1);
    }
    return 1;
}

// The square the turning bar and its background cover, centred on the display.
Kite2DRect VideoDisplayDlg::SpinnerBounds() const {
    float side = 0;
    for (const Kite2DSprite* sprite : {m_spinnerBg, m_spinnerBar}) {
        if (sprite) side = std::max(side, std::hypot(sprite->GetWidth(), sprite->GetHeight()));
    }
    const Kite2DRect& r = GetWindowRect();
    const int half = static_cast<int>(std::ceil(side / 2)) + 1;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    return Kite2DRect(cx - half, cy - half, cx + half, cy + half);
}

int VideoDisplayDlg::OnPaint() {
    const Kite2DRect& r = GetWindowRect();
    // The frame covers the background.
    if (!m_hasFrame || !m_sprite) Kite2DDialog::OnPaint();
    if (m_hasFrame && m_sprite) {
        m_sprite->SetColor(m_statusText->IsShowWindow() ? 0xFF0000FF : 0xFFFFFFFF);
        m_sprite->DrawStretch2(r.left, r.top, r.Width(), r.Height());
    }
    if (m_loading) {
        const float cx = (r.left + r.right) / 2.0f, cy = (r.top + r.bottom) / 2.0f;
        if (m_spinnerBg) m_spinnerBg->Draw(cx, cy);
        if (m_spinnerBar) m_spinnerBar->DrawEx(cx, cy, m_angle, 1.0f, 1.0f);
    }
    return 1;
}

void VideoDisplayDlg::ReleaseTexture() {
    if (m_sprite) m_sprite->Release();
    m_sprite = nullptr;
    if (m_texture) GetKite2DEV()->Texture_Release(m_texture);
    m_texture = nullptr;
}

#pragma once
// Draws the decoded video frames from one texture at the display's size, with a loading spinner and a status line, and
// hosts the fly-screen layer over the picture.

#include "panel/OwnedChildren.h"

#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DFrameScaler.h"
#include "kite2d/Kite2DSprite.h"
#include "kite2d/Kite2DStatic.h"

#include <functional>

class FlyScreenDisp;

class VideoDisplayDlg : public Kite2DDialog {
public:
    // Frames above this many pixels on either side are refused as damaged.
    static constexpr int kMaxFrameSide = 4096;
    // The spinner's turn at each tenth of a second, in radians.
    static constexpr float kSpinnerStep = 0.2f;
    // Loading this long without a frame shows kNoAnswerText on the status line.
    static constexpr int kNoAnswerSeconds = 10;
    static constexpr const wchar_t* kNoAnswerText = L"视频服务器没有响应,正在重试...";
    // A status bit of UpdateFrame: the pixels are blue, green, red, 255, already at the display's size.
    static constexpr unsigned int kBgraFrame = 0x10000;
    // A status bit of UpdateFrame without pixels: the played stream cannot be shown (the media
    // library refused it). kRefusedText then takes the place of the picture and of the wait.
    static constexpr unsigned int kRefusedStream = 0x20000;
    static constexpr const wchar_t* kRefusedText = L"该视频无法显示";
    // Likewise: the played stream has sound alone. kNoPictureText takes the place of the picture.
    static constexpr unsigned int kNoPictureStream = 0x40000;
    static constexpr const wchar_t* kNoPictureText = L"该视频没有画面,只有声音";

    ~VideoDisplayDlg() override;
    int OnCreate() override;
    int OnPaint() override;
    int OnTimer(unsigned int id) override;
    int OnMoveWindow() override;

    // RGB24 rows top to bottom, or kBgraFrame ones; 0 when not created, without pixels (unless the
    // status says kRefusedStream or kNoPictureStream), with a size out of bounds or with a kBgraFrame one other than
    // the display's.
    int UpdateFrame(const unsigned char* pixels, int width, int height, unsigned int status);
    // Told the display's size now (once it has one) and at each move, so that frames can be made
    // at that size where they are decoded.
    void SetSizeListener(std::function<void(int width, int height)> listener);
    int Clear();
    int ShowLoading();

    HTEXTURE Texture() const { return m_texture; }
    FlyScreenDisp* FlyScreen() const { return m_flyScreen; }

private:
    void ReleaseTexture();
    int ShowInWords(const wchar_t* text);
    void TellSize() const;
    Kite2DRect SpinnerBounds() const;

    bool m_hasFrame = false;
    Kite2DFrameScaler m_scaler;
    HTEXTURE m_texture = nullptr;  // the last frame at the display's size
    Kite2DSprite* m_sprite = nullptr;
    Kite2DStatic* m_statusText = nullptr;
    FlyScreenDisp* m_flyScreen = nullptr;
    bool m_loading = false;
    int m_loadingSeconds = 0;  // since ShowLoading
    float m_angle = 0;
    Kite2DSprite* m_spinnerBar = nullptr;
    Kite2DSprite* m_spinnerBg = nullptr;
    OwnedChildren m_children;
    std::function<void(int width, int height)> m_sizeListener;
};

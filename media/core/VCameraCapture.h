#pragma once

#include "MString.h"
#include "VMediaHelpers.h"

// One camera opened through FFmpeg's device inputs: reads, decodes and scales every frame to
// 480 x 360 RGB24. A camera is named as the camera list names it; a name of the form
// "lavfi:<filter graph>" opens a generated picture instead (the stand-in camera of a machine
// without one).
class VCameraCapture {
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 360;
    // The longest camera name taken; anything longer cannot be opened.
    static constexpr size_t kNameLimit = 1017;

    VCameraCapture();
    ~VCameraCapture();
    VCameraCapture(const VCameraCapture&) = delete;
    VCameraCapture& operator=(const VCameraCapture&) = delete;

    void setDevice(const char* cameraName);
    bool init();
    // The latest picture; unchanged when nothing new could be read.
    const AVFrame* readFrame();
    void fini();

private:
    bool openInput();

    MString m_name;
    bool m_nameTooLong = false;
    AVFormatContext* m_format = nullptr;
    int m_videoStream = -1;
    AVCodecContext* m_decoder = nullptr;
    AVFrame* m_rgb = nullptr;
    SwsContext* m_scaler = nullptr;
};

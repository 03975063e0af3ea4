#pragma once

#include <memory>

#include "VCameraCapture.h"
#include "VImage.h"
#include "VThread.h"

class VEncoderThread;

// Reads the camera at a fixed interval and hands each picture to the encoder and a copy to the
// frame callback (the publisher's own preview).
class VCameraCaptureThread : public VThread {
public:
    VCameraCaptureThread();
    ~VCameraCaptureThread() override;

    void setFrameCallback(VFrameCallback callback, void* userData);
    void setDevice(const char* cameraName) { m_camera->setDevice(cameraName); }
    void setFrameInterval(int ms) { m_frameInterval = ms; }
    void setEncoderThread(VEncoderThread* encoder) { m_encoderThread = encoder; }

protected:
    int run() override;

private:
    std::unique_ptr<VImage> takePicture();

    VEncoderThread* m_encoderThread = nullptr;
    int m_frameInterval = 67;
    VFrameCallback m_frameCallback = nullptr;
    void* m_frameUserData = nullptr;
    std::unique_ptr<VCameraCapture> m_camera;
};

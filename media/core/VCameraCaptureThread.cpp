/*
 * Runs the capture loop: run opens the camera, then on each pass takePicture copies the current
 * frame into a new VImage that goes to the preview callback and the encoder. The callback, encoder
 * and interval are plain members that the loop reads, so they are to be set before the thread
 * starts.
 */
#include "VCameraCaptureThread.h"

#include <algorithm>
#include <cstring>

#include "VEncoderThread.h"
#include "VLog.h"
#include "VTickSource.h"

VCameraCaptureThread::VCameraCaptureThread() : m_camera(std::make_unique<VCameraCapture>()) {}

VCameraCaptureThread::~VCameraCaptureThread() { m_camera->fini(); }

void VCameraCaptureThread::setFrameCallback(VFrameCallback callback, void* userData) {
    m_frameCallback = callback;
    m_frameUserData = userData;
}

int VCameraCaptureThread::run() {
    if (!m_camera->init()) {
        reportError(MString("camera init error."));
        VLOG_ERROR("VCameraCaptureThread::run", "camera init error.");
        return -1;
    }
    VLOG_TRACE("VCameraCaptureThread::run", "VCameraCaptureThread init camera success");
    VElapsedTimer timer;
    while (!isStopRequested()) {
        timer.restart();
        std::unique_ptr<VImage> image = takePicture();
        // The callback gets its own heap copy, made before the move below gives the original to
        // the encoder.
        if (image && m_frameCallback) m_frameCallback(new VImage(*image), m_frameUserData);
        if (image && m_encoderThread) m_encoderThread->addImage(std::move(image));
        // Waits only for what is left of the interval: with 67 ms and 20 ms spent, 47 ms; a pass
        // that overran waits 0.
        waitForStop(int(std::max<int64_t>(0, m_frameInterval - timer.elapsedMs())));
    }
    VLOG_TRACE("VCameraCaptureThread::run", "VCameraCaptureThread exit normally.");
    return 0;
}

std::unique_ptr<VImage> VCameraCaptureThread::takePicture() {
    const AVFrame* picture = m_camera->readFrame();
    if (!picture) return nullptr;
    auto image = std::make_unique<VImage>();
    image->width = picture->width;
    image->height = picture->height;
    // The image's rows are packed, 480 * 3 = 1440 bytes each, while the frame's rows lie
    // linesize[0] apart, so they are copied one by one.
    const size_t row = size_t(picture->width) * 3;
    image->size = int32_t(row * size_t(picture->height));
    image->data.resize(size_t(image->size));
    for (int y = 0; y < picture->height; ++y)
        std::memcpy(image->data.data() + size_t(y) * row, picture->data[0] + size_t(y) * size_t(picture->linesize[0]),
                    row);
    return image;
}

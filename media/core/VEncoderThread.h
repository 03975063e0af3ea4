#pragma once

#include <list>
#include <memory>

#include "VImage.h"
#include "VLock.h"
#include "VThread.h"

// Encodes the camera's pictures to H.264 and hands the access units to the publish queue;
// a key frame's parameter sets become the queue's video sequence header.
class VEncoderThread : public VThread {
public:
    struct Quality {
        int bitRate;
        int qMin;
        int qMax;
    };
    static constexpr size_t kImageQueueLimit = 16;
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 360;
    static constexpr int kGop = 5;

    static Quality qualitySettings(int quality);
    static int frameRate(int frameRateLevel);

    ~VEncoderThread() override;

    void setQuality(int quality) { m_quality = quality; }
    void setFrameRateLevel(int level) { m_frameRateLevel = level; }
    // Called on the camera thread; takes ownership.
    void addImage(std::unique_ptr<VImage> image);
    size_t pendingImages();

protected:
    int run() override;

private:
    void encodeImage(class VH264Encoder& encoder, const VImage& image);

    VLock m_lock;
    std::list<std::unique_ptr<VImage>> m_images;
    int m_quality = 0;
    int m_frameRateLevel = 0;
};

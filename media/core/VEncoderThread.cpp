/*
 * Turns queued RGB24 pictures into H.264 packets for the publish queue. addImage, called from the
 * camera thread, fills a bounded list under a lock and wakes run, which takes the whole list at
 * once and passes each picture through encodeImage. The encoder lives only inside run, so it is
 * created, used and closed on this thread.
 */
#include "VEncoderThread.h"

#include <cstring>

#include "VAVQueue.h"
#include "VH264Encoder.h"
#include "VH264Nal.h"
#include "VLog.h"
#include "common/LogWriter.h"

namespace {
// How long an idle encoder waits for the camera before looking at its stop flag again.
constexpr int kIdleWaitMs = 100;
}  // namespace

// Values are in the order bit rate, qMin, qMax. Level 0 shares the settings of level 1, and a
// level outside 0 to 3 gets the default row with the highest bit rate.
VEncoderThread::Quality VEncoderThread::qualitySettings(int quality) {
    switch (quality) {
    case 0:
    case 1: return {240000, 33, 33};
    case 2: return {200000, 34, 38};
    case 3: return {160000, 36, 42};
    default: return {420000, 38, 39};
    }
}

int VEncoderThread::frameRate(int frameRateLevel) {
    switch (frameRateLevel) {
    case 1: return 14;
    case 2: return 13;
    case 3: return 12;
    default: return 15;
    }
}

VEncoderThread::~VEncoderThread() = default;

void VEncoderThread::addImage(std::unique_ptr<VImage> image) {
    {
        VLocker guard(m_lock);
        // With 16 images waiting the new one is dropped and freed on return, so the older ones
        // keep their order and the camera thread does not wait for space.
        if (m_images.size() >= kImageQueueLimit) {
            VLOG_TRACE("VEncoderThread::addImage", "encoder has many many imags in queue, so discard this image.");
            return;
        }
        m_images.push_back(std::move(image));
    }
    wake();
}

size_t VEncoderThread::pendingImages() {
    VLocker guard(m_lock);
    return m_images.size();
}

int VEncoderThread::run() {
    auto encoder = std::make_unique<VH264Encoder>();
    // Quality and frame rate are read once here, so a later setQuality or setFrameRateLevel takes
    // effect only at the next run.
    Quality settings = qualitySettings(m_quality);
    int rate = frameRate(m_frameRateLevel);
    WriteLogLine(L"Frame:%d Bitrate:%d qMin:%d qMax:%d", rate, settings.bitRate, settings.qMin, settings.qMax);
    if (encoder->init(kWidth, kHeight, rate, settings.bitRate, kGop, settings.qMin, settings.qMax) != 0) {
        VLOG_ERROR("VEncoderThread::run", "H264 encoder init error.");
        encoder->fini();
        return -1;
    }
    while (!isStopRequested()) {
        // Read before the list is taken, so that an image added after the swap still ends the wait
        // below.
        uint64_t seen = wakeCount();
        std::list<std::unique_ptr<VImage>> batch;
        {
            VLocker guard(m_lock);
            // Swapping keeps the lock short, so addImage is not held up while the batch is
            // encoded. The limit counts only the new list, so 16 more can queue behind a batch of
            // 16.
            batch.swap(m_images);
        }
        if (batch.empty()) {
            waitForWake(seen, kIdleWaitMs);
            continue;
        }
        // A stop is seen between images: a backlog of them must not hold up the publisher's stop.
        for (auto image = batch.begin(); image != batch.end() && !isStopRequested(); ++image)
            encodeImage(*encoder, **image);
    }
    encoder->fini();
    VLOG_TRACE("VEncoderThread::run", "VEncoderThread exit normally.");
    return 0;
}

void VEncoderThread::encodeImage(VH264Encoder& encoder, const VImage& image) {
    AVFrameGuard frame(allocPicture(AV_PIX_FMT_RGB24, image.width, image.height));
    // The encoder was opened for 480 x 360, so a picture of another size is skipped.
    if (!frame || image.width != kWidth || image.height != kHeight) return;
    const size_t row = size_t(image.width) * 3;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(frame->data[0] + size_t(y) * size_t(frame->linesize[0]), image.data.data() + size_t(y) * row, row);
    std::unique_ptr<VAVPacket> packet = encoder.encode(frame.get());
    if (!packet) {
        VLOG_TRACE("VEncoderThread::encodeImage", "encoder no images output.!");
        return;
    }
    MString header;
    MString rest;
    if (VH264Nal::splitKeyFrame(packet->data, &header, &rest)) {
        // The header is set before the rest of the key frame is queued, so the queue holds it by
        // the time that packet arrives.
        VAVQueue::instance()->setVideoSequenceHeader(header);
        packet = std::make_unique<VAVPacket>(VAVPacket::Video, std::move(rest));
    }
    VAVQueue::instance()->enqueue(std::move(packet));
}

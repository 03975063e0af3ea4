#pragma once

// The media library's exported class. The owner derives from it, overrides OnVideoFrame and
// drives publishing and playing through it, one call at a time. Results on this interface are
// 1 for success, 0 for failure.

#define VIDLINK_API __attribute__((visibility("default")))

class Vidlink_Impl;

class VIDLINK_API Vidlink {
public:
    Vidlink();
    // Stop publishing and playing before the derived object goes: its OnVideoFrame is gone
    // first. (What still runs is stopped here, but a frame may meet the half-destroyed object.)
    virtual ~Vidlink();
    // A copy drives the same implementation as the original; the original keeps ownership,
    // so a copy must not outlive it.
    Vidlink(const Vidlink& other);
    Vidlink& operator=(const Vidlink& other);

    // One RGB24 frame (red, green, blue; rows top to bottom, width * 3 bytes each) and the
    // media status word. Runs on a library thread; `rgb24` is valid only during the call.
    // After SetVideoSize, frames marked VIDLINK_FRAME_BGRA in the status word are 32-bit pixels.
    // A call without pixels (rgb24 null, width and height 0) and with VIDLINK_STREAM_REFUSED says
    // that the played stream cannot be shown: its pictures are larger than the library plays, or
    // of a kind it cannot decode. The library asks for such a stream again at a long pause; once it
    // plays, its frames follow as usual. Such a call with VIDLINK_STREAM_NO_PICTURE says that the
    // stream has sound alone: it is heard, and no frame comes until its publisher adds pictures.
    virtual int OnVideoFrame(const char* rgb24, int width, int height, int status) = 0;

    // The index-th camera's or microphone's name (UTF-8, with its zero) into `name`, which holds
    // 260 bytes (a longer name is cut short); 1 when there is such a device, else 0 and `name`
    // is left alone. Cameras are the video capture devices; microphones count from 0 among the
    // sound devices that can record.
    int GetCAMList(int index, char* name);
    int GetMICList(int index, char* name);
    // Publishes camera and microphone to `url`, replacing a publication in progress. cameraName
    // is a name from GetCAMList, or "lavfi:<filter graph>" for a generated picture in place of
    // a camera; micIndex -1 is the default input. quality 0..3 and frameRateLevel 0..3 (15 to 12 frames a second)
    // pick the encoding. Preview frames of the camera reach OnVideoFrame. Always 1: failures
    // show in the status word. A write to a closed connection does not raise SIGPIPE: when it
    // is at its default, VSendStart sets it to ignored.
    int VSendStart(const char* url, const char* cameraName, int micIndex, int quality, int frameRateLevel);
    // Stops publishing and waits for its threads, also against a server that has gone silent.
    // Always 1.
    int VSendStop();

    // Plays the RTMP stream at `url`, replacing a playback in progress. Always 1.
    int VRecvStart(const char* url);
    // Ends the playback without waiting for its threads; no frame of it is delivered once this
    // has returned. Always 1.
    int VRecvStop();
    // Playback volume 0..100 (clamped); 100 until first set. Always 1.
    int SetVolume(int volume);
    // The size the owner shows played frames at: from the next frame on, each is scaled to
    // width x height on the library's thread and handed over as blue, green, red and 255 per
    // pixel (rows width * 4 bytes), marked VIDLINK_FRAME_BGRA in the status word. 0 x 0 (the
    // default) gives RGB24 frames of the stream's own size again. Unlike the calls above it may
    // come from any thread at any time, also during a frame. Always 1.
    int SetVideoSize(int width, int height);

private:
    Vidlink_Impl* m_impl;
    bool m_ownsImpl;
};

// Flags of the media status word passed with every frame.
enum VidlinkStatus {
    VIDLINK_CAMERA_OPEN_FAILED = 0x001,
    VIDLINK_CAMERA_ERROR = 0x002,
    VIDLINK_MICROPHONE_FAILED = 0x100,
    VIDLINK_FRAME_BGRA = 0x10000,  // this frame's pixels are 32-bit, at the size SetVideoSize asked for
    // No frame (see OnVideoFrame): the played stream cannot be shown.
    VIDLINK_STREAM_REFUSED = 0x20000,
    // No frame: the played stream has no pictures; its sound plays.
    VIDLINK_STREAM_NO_PICTURE = 0x40000,
};

#pragma once
// The media library's exported operations as the media binding calls them, so that the binding
// can run over the library or over a stand-in.

class MediaLibrary {
public:
    // Device names are UTF-8 with a terminator in a 260-byte buffer; 1 while the index names one.
    virtual int GetCAMList(int index, char* name) = 0;
    virtual int GetMICList(int index, char* name) = 0;
    virtual int VSendStart(const char* url, const char* cameraName, int micIndex, int quality, int frameRate) = 0;
    virtual int VSendStop() = 0;
    virtual int VRecvStart(const char* url) = 0;
    virtual int VRecvStop() = 0;
    virtual int SetVolume(int volume) = 0;
    virtual ~MediaLibrary() = default;
};

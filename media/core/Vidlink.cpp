/*
 * Hands the calls of the exported class on to the implementation object behind m_impl, and turns
 * an exception thrown there into 0, the interface's failure result.
 */
#include "Vidlink.h"

#include "Vidlink_Impl.h"

Vidlink::Vidlink() : m_impl(new Vidlink_Impl(this)), m_ownsImpl(true) {}

Vidlink::~Vidlink() {
    if (m_ownsImpl) delete m_impl;
}

// The copy borrows the pointer only. Frames still reach the original's OnVideoFrame, since the
// implementation was built with that object as its owner.
Vidlink::Vidlink(const Vidlink& other) : m_impl(other.m_impl), m_ownsImpl(false) {}

Vidlink& Vidlink::operator=(const Vidlink& other) {
    // The second test covers an owner assigned from its own copy: both hold the same m_impl, which
    // would otherwise be deleted and then kept.
    if (this != &other && m_impl != other.m_impl) {
        if (m_ownsImpl) delete m_impl;
        m_impl = other.m_impl;
        m_ownsImpl = false;
    }
    return *this;
}

// Everything below the interface may throw (the sound library does); nothing may cross it.
#define VIDLINK_FORWARD(call) \
    try {                     \
        return m_impl->call;  \
    } catch (...) {           \
        return 0;             \
    }

int Vidlink::GetCAMList(int index, char* name) { VIDLINK_FORWARD(GetCAMList(index, name)) }

int Vidlink::GetMICList(int index, char* name) { VIDLINK_FORWARD(GetMICList(index, name)) }

int Vidlink::VSendStart(const char* url, const char* cameraName, int micIndex, int quality, int frameRateLevel) {
    VIDLINK_FORWARD(VSendStart(url, cameraName, micIndex, quality, frameRateLevel))
}

int Vidlink::VSendStop() { VIDLINK_FORWARD(VSendStop()) }

int Vidlink::VRecvStart(const char* url) { VIDLINK_FORWARD(VRecvStart(url)) }

int Vidlink::VRecvStop() { VIDLINK_FORWARD(VRecvStop()) }

int Vidlink::SetVolume(int volume) { VIDLINK_FORWARD(SetVolume(volume)) }

int Vidlink::SetVideoSize(int width, int height) { VIDLINK_FORWARD(SetVideoSize(width, height)) }

#include "VRtmpConnection.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <librtmp/rtmp.h>

VRtmpConnection::VRtmpConnection(const MString& url) : m_url(url.bytes()) {}

VRtmpConnection::~VRtmpConnection() { close(); }

int VRtmpConnection::connect() {
    close();
    m_rtmp = RTMP_Alloc();
    if (!m_rtmp) return 0;
    RTMP_Init(m_rtmp);
    m_rtmp->Link.timeout = kTimeoutSeconds;
    int result = RTMP_SetupURL(m_rtmp, m_url.data());
    if (result != 1) return result;
    keepPlayPath();
    RTMP_EnableWrite(m_rtmp);
    int fd = openSocket();
    if (fd < 0) return 0;
    m_rtmp->m_sb.sb_socket = fd;  // librtmp closes it from here on
    result = RTMP_Connect1(m_rtmp, nullptr);
    if (result != 1) return result;
    return RTMP_ConnectStream(m_rtmp, 0);
}

// librtmp frees the play path it parsed whenever it closes the connection, and it closes it
// itself when a write fails in the middle of answering the server (after "connect" it sends
// releaseStream, FCPublish and createStream in a row): the sends after the failed one would
// read the freed path. The connection keeps its own copy, which no close can free.
void VRtmpConnection::keepPlayPath() {
    AVal& parsed = m_rtmp->Link.playpath0;  // the parser's own allocation
    AVal& path = m_rtmp->Link.playpath;
    m_playPath.assign(path.av_val ? path.av_val : "", path.av_val ? size_t(path.av_len) : 0);
    path = AVal{m_playPath.data(), int(m_playPath.size())};
    std::free(parsed.av_val);
    parsed = AVal{nullptr, 0};
}

// Resolved and connected here rather than inside librtmp: the socket is known before the
// handshake starts, so interrupt() can reach every blocking step after the connect.
int VRtmpConnection::openSocket() {
    std::string host(m_rtmp->Link.hostname.av_val, size_t(m_rtmp->Link.hostname.av_len));
    std::string port = std::to_string(m_rtmp->Link.port ? m_rtmp->Link.port : 1935);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) return -1;
    timeval timeout{kTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::lock_guard<std::mutex> guard(m_socketMutex);
    m_socket = fd;
    if (m_interrupted) shutdown(fd, SHUT_RDWR);
    return fd;
}

void VRtmpConnection::interrupt() {
    std::lock_guard<std::mutex> guard(m_socketMutex);
    m_interrupted = true;
    if (m_socket >= 0) shutdown(m_socket, SHUT_RDWR);
}

void VRtmpConnection::close() {
    if (!m_rtmp) return;
    bool interrupted;
    {
        std::lock_guard<std::mutex> guard(m_socketMutex);
        m_socket = -1;
        interrupted = m_interrupted;
    }
    // A cut connection says no goodbye: librtmp would write its closing messages into it.
    if (interrupted && m_rtmp->m_sb.sb_socket >= 0) {
        ::close(m_rtmp->m_sb.sb_socket);
        m_rtmp->m_sb.sb_socket = -1;
    }
    RTMP_Close(m_rtmp);
    RTMP_Free(m_rtmp);
    m_rtmp = nullptr;
}

int VRtmpConnection::sendPacket(const MString& body, int64_t timestamp, uint8_t messageType, int chunkStream) {
    if (!m_rtmp) return 0;
    RTMPPacket packet;
    RTMPPacket_Reset(&packet);
    if (!RTMPPacket_Alloc(&packet, uint32_t(body.length()))) return 0;
    packet.m_packetType = messageType;
    packet.m_nChannel = chunkStream;
    packet.m_headerType = RTMP_PACKET_SIZE_LARGE;
    packet.m_nTimeStamp = uint32_t(timestamp);
    packet.m_hasAbsTimestamp = 0;
    packet.m_nInfoField2 = m_rtmp->m_stream_id;
    packet.m_nBodySize = uint32_t(body.length());
    std::memcpy(packet.m_body, body.data(), body.length());
    int result = RTMP_SendPacket(m_rtmp, &packet, 0);
    RTMPPacket_Free(&packet);
    if (result != 1) std::fprintf(stderr, "RTMP_SendPacket error: %s\n", std::strerror(errno));
    return result;
}

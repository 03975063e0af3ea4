/*
 * Loads a picture through GDI+ from a path, a stream or a block of memory, steps through its
 * frames, draws it and saves it again. Each successful load ends in takePicture, which keeps the
 * GDI+ object and has readFrames fill the frame count and the per-frame delays. The current frame
 * index is shared state: NextFrame and SelectFrame move it together with the active frame of the
 * GDI+ object, and drawing shows that frame. GDI+ must be started before a load.
 */
#include "skin/AnimatedImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <memory>
#include <string>

#include "MemoryStream.h"

namespace {

constexpr Gdiplus::PROPID kFrameDelay = 0x5100;
// In milliseconds, while the stored delays count hundredths of a second.
constexpr int kShortestDelay = 100;  // milliseconds; shorter delays (0 among them) mean this

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// The class id of the first encoder one of whose extension patterns ends in `extension` (from
// its dot on, compared without regard to case); false when none does.
bool EncoderFor(const std::wstring& extension, CLSID* clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    // Sized in bytes, not entries: the strings the entries point to lie behind the array, so the
    // buffer must outlive the loop.
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
    std::wstring wanted = Lower(extension);
    for (UINT i = 0; i < count; ++i) {
        std::wstring patterns = encoders[i].FilenameExtension ? encoders[i].FilenameExtension : L"";
        size_t start = 0;
        // "*.JPG;*.JPEG" is taken apart at each semicolon; "<=" lets an empty last entry through,
        // which has no dot and matches nothing.
        while (start <= patterns.size()) {
            size_t end = patterns.find(L';', start);
            std::wstring entry = patterns.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
            size_t dot = entry.rfind(L'.');
            if (entry.size() < 260 && dot != std::wstring::npos && Lower(entry.substr(dot)) == wanted) {
                *clsid = encoders[i].Clsid;
                return true;
            }
            if (end == std::wstring::npos) break;
            start = end + 1;
        }
    }
    return false;
}

}  // namespace

void CAnimatedImage::Clear() {
    m_frameCount = 0;
    m_current = 0;
    m_delays.clear();
    delete m_picture;
    m_picture = nullptr;
}

// Takes ownership of the object and deletes it if GDI+ could not read it. m_picture is overwritten
// without a delete, so callers run Clear first.
BOOL CAnimatedImage::takePicture(Gdiplus::Image* picture) {
    if (!picture) return FALSE;
    if (picture->GetLastStatus() != Gdiplus::Ok) {
        delete picture;
        return FALSE;
    }
    m_picture = picture;
    return readFrames();
}

BOOL CAnimatedImage::Load(LPCWSTR path) {
    Clear();
    if (!path || !*path) return FALSE;
    return takePicture(new Gdiplus::Image(path));
}

BOOL CAnimatedImage::LoadFromStream(IStream* stream) {
    Clear();
    if (!stream) return FALSE;
    return takePicture(new Gdiplus::Image(stream));
}

// When no stream can be made, this returns before Clear and the previous picture stays; the other
// loads drop it first.
BOOL CAnimatedImage::LoadFromMemory(const void* bytes, size_t length) {
    IStream* stream = skin::StreamOverCopy(bytes, length);
    if (!stream) return FALSE;
    BOOL ok = LoadFromStream(stream);
    // The GDI+ image holds its own reference to the stream, so this one is given back whatever the
    // result.
    stream->Release();
    return ok;
}

BOOL CAnimatedImage::readFrames() {
    UINT dimensions = m_picture->GetFrameDimensionsCount();
    if (dimensions == 0) return FALSE;
    std::unique_ptr<GUID[]> ids(new GUID[dimensions]);
    if (m_picture->GetFrameDimensionsList(ids.get(), dimensions) != Gdiplus::Ok) return FALSE;
    m_frameCount = m_picture->GetFrameCount(&ids[0]);
    // A still picture is a success with no delays stored.
    if (m_frameCount < 2) return TRUE;
    UINT size = m_picture->GetPropertyItemSize(kFrameDelay);
    // Also keeps the subtraction below from wrapping around.
    if (size < sizeof(Gdiplus::PropertyItem)) return FALSE;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.get());
    if (m_picture->GetPropertyItem(kFrameDelay, size, item) != Gdiplus::Ok) return FALSE;
    // The values follow the item in the buffer: a length claiming more is held to what is there.
    Gdiplus::PropertyItem bounded = *item;
    bounded.length = std::min<ULONG>(item->length, static_cast<ULONG>(size - sizeof(Gdiplus::PropertyItem)));
    m_delays = DelaysFromProperty(bounded, m_frameCount);
    return TRUE;
}

// Frames without a stored value keep 100 ms. A stored 25 gives 250, while 5 gives 50 and is raised
// to 100, as are negative values.
std::vector<int> CAnimatedImage::DelaysFromProperty(const Gdiplus::PropertyItem& item, UINT frameCount) {
    std::vector<int> delays(frameCount, kShortestDelay);
    size_t values = item.value ? item.length / sizeof(int32_t) : 0;
    for (size_t i = 0; i < values && i < frameCount; ++i) {
        int32_t value;
        std::memcpy(&value, static_cast<const unsigned char*>(item.value) + i * sizeof value, sizeof value);
        // Multiplied in 64 bits, since a large 32-bit value times ten would overflow; the result
        // is capped at INT32_MAX.
        int64_t ms = static_cast<int64_t>(value) * 10;
        delays[i] = ms < kShortestDelay ? kShortestDelay : static_cast<int>(std::min<int64_t>(ms, INT32_MAX));
    }
    return delays;
}

BOOL CAnimatedImage::Save(LPCWSTR path) {
    if (!m_picture || !path) return FALSE;
    // Finds the last dot of the whole path: for "a.b\c" it yields ".b\c", which no encoder
    // matches, so nothing is saved.
    const wchar_t* dot = std::wcsrchr(path, L'.');
    if (!dot) return FALSE;
    CLSID encoder{};
    if (!EncoderFor(dot, &encoder)) return FALSE;
    return m_picture->Save(path, &encoder) == Gdiplus::Ok;
}

// -1 asks for the current frame; 0 means there is no delay to give.
int CAnimatedImage::GetFrameDelay(int frame) const {
    if (!IsAnimated() || m_delays.empty()) return 0;
    if (frame == -1) frame = m_current;
    if (frame < 0 || static_cast<size_t>(frame) >= m_delays.size()) return 0;
    return m_delays[static_cast<size_t>(frame)];
}

void CAnimatedImage::NextFrame() {
    if (!IsAnimated()) return;
    // With three frames the index runs 0, 1, 2, 0.
    m_current = (m_current + 1) % static_cast<int>(m_frameCount);
    m_picture->SelectActiveFrame(&FrameDimensionTime, static_cast<UINT>(m_current));
}

void CAnimatedImage::SelectFrame(int frame) {
    if (!IsAnimated() || frame < 0 || frame >= static_cast<int>(m_frameCount)) return;
    m_current = frame;
    m_picture->SelectActiveFrame(&FrameDimensionTime, static_cast<UINT>(frame));
}

// GDI+ scales by the picture's resolution here, so the drawn size can differ from its pixel size;
// DrawIn sets the size itself.
BOOL CAnimatedImage::DrawAt(HDC dc, int x, int y) {
    if (!m_picture) return FALSE;
    Gdiplus::Graphics graphics(dc);
    return graphics.DrawImage(m_picture, x, y) == Gdiplus::Ok;
}

BOOL CAnimatedImage::DrawIn(HDC dc, const RECT& rect, int frame) {
    if (!m_picture) return FALSE;
    // The selection outlasts the call; an index SelectFrame refuses draws the current frame.
    if (frame != -1) SelectFrame(frame);
    Gdiplus::Graphics graphics(dc);
    return graphics.DrawImage(m_picture, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top) ==
           Gdiplus::Ok;
}

BOOL CAnimatedImage::GetRawFormat(GUID* format) const {
    return m_picture && format && m_picture->GetRawFormat(format) == Gdiplus::Ok;
}

// GDI+ pictures: loading from files and streams, frames, the frame-delay property and saving.

#include <atomic>
#include <cstring>

#include "GdiPlusPicture.h"
#include "PictureBytes.h"
#include "platform/Win32Text.h"

// Our own identifiers: code only compares them with these names.
const GUID ImageFormatUndefined = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x00}};
const GUID ImageFormatBMP = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x01}};
const GUID ImageFormatJPEG = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x02}};
const GUID ImageFormatGIF = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x03}};
const GUID ImageFormatPNG = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x04}};
const GUID ImageFormatTIFF = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x05}};
const GUID ImageFormatIcon = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x91, 0x00, 0x06}};
// A picture has exactly one of these two dimensions: DecodePicture gives Time to every GIF, even
// one with a single frame, and Page to all other formats.
const GUID FrameDimensionTime = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x92, 0x00, 0x01}};
const GUID FrameDimensionPage = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x92, 0x00, 0x02}};

namespace Gdiplus {

namespace {

// Shared end of both loaders: when the bytes could not be read, the caller's own status is
// reported and decoding is skipped. The result is null unless the status is Ok.
std::unique_ptr<ImageData> decode(bool read, const std::vector<unsigned char>& bytes, Status unreadable,
                                  Status* status) {
    std::unique_ptr<ImageData> picture;
    *status = read ? DecodePicture(bytes, &picture) : unreadable;
    return picture;
}

std::unique_ptr<ImageData> fromFile(const WCHAR* filename, Status* status) {
    std::vector<unsigned char> bytes;
    bool read = platform::gdi::ReadPictureFile(filename, &bytes);
    std::unique_ptr<ImageData> picture = decode(read, bytes, filename ? FileNotFound : InvalidParameter, status);
    // The name is what DrawImage later reports to the draw listener. It is converted only after a
    // successful load.
    if (picture) picture->name = platform::ToUtf8(filename);
    return picture;
}

std::unique_ptr<ImageData> fromStream(IStream* stream, Status* status) {
    std::vector<unsigned char> bytes;
    bool read = platform::gdi::ReadPictureStream(stream, &bytes);
    // No name is set here, so the draw listener is not told about stream pictures.
    return decode(read, bytes, stream ? UnknownImageFormat : InvalidParameter, status);
}

// The delay property's bytes: the item, then one 32-bit value per frame.
UINT delayPropertySize(const ImageData& picture) {
    return static_cast<UINT>(sizeof(PropertyItem) + picture.delays.size() * sizeof(UINT));
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*) {
    static std::atomic<ULONG_PTR> next{1};
    if (!token || !input) return InvalidParameter;
    *token = next++;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

// A failed load does not throw: m_data stays null, the reason goes into m_lastStatus, and the
// other methods test m_data before using it.
Image::Image(const WCHAR* filename, BOOL) { m_data = fromFile(filename, &m_lastStatus); }

Image::Image(IStream* stream, BOOL) { m_data = fromStream(stream, &m_lastStatus); }

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    // Returns an object even when loading failed, so callers check GetLastStatus and not the
    // pointer. The caller deletes it.
    return new Image(filename, useEmbeddedColorManagement);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new Image(stream, useEmbeddedColorManagement);
}

// Defined here because the unique_ptr needs the complete ImageData type to delete it.
Image::~Image() = default;

Status Image::done(Status status) const {
    // Keeps the latest failure until GetLastStatus reads it; an Ok passes through without clearing
    // it.
    if (status != Ok) m_lastStatus = status;
    return status;
}

// For getters that return a number: the result is 0, and GetLastStatus tells why.
UINT Image::zero(Status status) const {
    done(status);
    return 0;
}

Status Image::GetLastStatus() const {
    Status last = m_lastStatus;
    // Reading clears the failure, so it is reported once.
    m_lastStatus = Ok;
    return last;
}

UINT Image::GetWidth() {
    if (!m_data) return zero(InvalidParameter);
    // The size is that of the active frame, taken from its surface.
    return static_cast<UINT>(cairo_image_surface_get_width(m_data->frame));
}

UINT Image::GetHeight() {
    if (!m_data) return zero(InvalidParameter);
    return static_cast<UINT>(cairo_image_surface_get_height(m_data->frame));
}

Status Image::GetRawFormat(GUID* format) {
    if (!m_data || !format) return done(InvalidParameter);
    *format = m_data->format;
    return Ok;
}

UINT Image::GetFrameDimensionsCount() {
    if (!m_data) return zero(InvalidParameter);
    return 1;
}

Status Image::GetFrameDimensionsList(GUID* dimensions, UINT count) {
    // The list has exactly one entry, so any other count is refused.
    if (!m_data || !dimensions || count != 1) return done(InvalidParameter);
    dimensions[0] = m_data->dimension;
    return Ok;
}

UINT Image::GetFrameCount(const GUID* dimension) {
    // The dimension must be the picture's own: asking a PNG for FrameDimensionTime gives 0 and
    // sets InvalidParameter.
    if (!m_data || !dimension || *dimension != m_data->dimension) return zero(InvalidParameter);
    return m_data->frameCount;
}

Status Image::SelectActiveFrame(const GUID* dimension, UINT index) {
    if (!m_data || !dimension || *dimension != m_data->dimension) return done(InvalidParameter);
    // On failure the previous frame stays active, and the status is both returned and remembered.
    return done(SelectFrame(m_data.get(), index));
}

UINT Image::GetPropertyItemSize(PROPID id) {
    if (!m_data) return zero(InvalidParameter);
    // Frame delays are the one property offered, and only for animations. With three frames the
    // size is that of PropertyItem plus 12 bytes.
    if (id != PropertyTagFrameDelay || m_data->delays.empty()) return zero(PropertyNotFound);
    return delayPropertySize(*m_data);
}

Status Image::GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer) {
    if (!m_data || !buffer) return done(InvalidParameter);
    if (id != PropertyTagFrameDelay || m_data->delays.empty()) return done(PropertyNotFound);
    // The size must equal what GetPropertyItemSize returned; a larger buffer is refused too.
    if (size != delayPropertySize(*m_data)) return done(InvalidParameter);
    // The values go directly behind the header in the caller's buffer, and buffer->value points at
    // them. The pointer is valid only while that buffer stays where it is.
    auto* values = reinterpret_cast<UINT*>(buffer + 1);
    memcpy(values, m_data->delays.data(), m_data->delays.size() * sizeof(UINT));
    buffer->id = id;
    buffer->length = static_cast<ULONG>(m_data->delays.size() * sizeof(UINT));
    buffer->type = PropertyTagTypeLong;
    buffer->value = values;
    return Ok;
}

Status Image::Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters*) {
    if (!m_data || !encoder) return done(InvalidParameter);
    // The path is checked in SaveFrame, which also picks the encoder by its id. Encoder parameters
    // such as quality are ignored.
    return done(SaveFrame(*m_data, filename, *encoder));
}

// This is the GDI+ picture class, not the registry's platform::gdi::Bitmap: it has no HBITMAP and
// is freed with delete, not DeleteObject.
Bitmap::Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement) : Image(filename, useEmbeddedColorManagement) {}

Bitmap::Bitmap(IStream* stream, BOOL useEmbeddedColorManagement) : Image(stream, useEmbeddedColorManagement) {}

// Hides Image::FromFile so that callers get a Bitmap pointer. As there, the result is never null
// and may hold a failed load.
Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new Bitmap(stream, useEmbeddedColorManagement);
}

}  // namespace Gdiplus

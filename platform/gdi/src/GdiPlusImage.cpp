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
const GUID FrameDimensionTime = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x92, 0x00, 0x01}};
const GUID FrameDimensionPage = {0x5d0a8e20, 0x6c1b, 0x4f27, {0xa4, 0x5e, 0x13, 0x70, 0x22, 0x92, 0x00, 0x02}};

namespace Gdiplus {

namespace {

std::unique_ptr<ImageData> decode(bool read, const std::vector<unsigned char>& bytes, Status unreadable, Status* status)
{
    std::unique_ptr<ImageData> picture;
    *status = read ? DecodePicture(bytes, &picture) : unreadable;
    return picture;
}

std::unique_ptr<ImageData> fromFile(const WCHAR* filename, Status* status)
{
    std::vector<unsigned char> bytes;
    bool read = platform::gdi::ReadPictureFile(filename, &bytes);
    std::unique_ptr<ImageData> picture = decode(read, bytes, filename ? FileNotFound : InvalidParameter, status);
    if (picture) picture->name = platform::ToUtf8(filename);
    return picture;
}

std::unique_ptr<ImageData> fromStream(IStream* stream, Status* status)
{
    std::vector<unsigned char> bytes;
    bool read = platform::gdi::ReadPictureStream(stream, &bytes);
    return decode(read, bytes, stream ? UnknownImageFormat : InvalidParameter, status);
}

// The delay property's bytes: the item, then one 32-bit value per frame.
UINT delayPropertySize(const ImageData& picture)
{
    return static_cast<UINT>(sizeof(PropertyItem) + picture.delays.size() * sizeof(UINT));
}

}  // namespace

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput*)
{
    static std::atomic<ULONG_PTR> next{1};
    if (!token || !input) return InvalidParameter;
    *token = next++;
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

Image::Image(const WCHAR* filename, BOOL)
{
    data_ = fromFile(filename, &lastStatus_);
}

Image::Image(IStream* stream, BOOL)
{
    data_ = fromStream(stream, &lastStatus_);
}

Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return new Image(filename, useEmbeddedColorManagement);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Image(stream, useEmbeddedColorManagement);
}

Image::~Image() = default;

Status Image::done(Status status) const
{
    if (status != Ok) lastStatus_ = status;
    return status;
}

UINT Image::zero(Status status) const
{
    done(status);
    return 0;
}

Status Image::GetLastStatus() const
{
    Status last = lastStatus_;
    lastStatus_ = Ok;
    return last;
}

UINT Image::GetWidth()
{
    if (!data_) return zero(InvalidParameter);
    return static_cast<UINT>(cairo_image_surface_get_width(data_->frame));
}

UINT Image::GetHeight()
{
    if (!data_) return zero(InvalidParameter);
    return static_cast<UINT>(cairo_image_surface_get_height(data_->frame));
}

Status Image::GetRawFormat(GUID* format)
{
    if (!data_ || !format) return done(InvalidParameter);
    *format = data_->format;
    return Ok;
}

UINT Image::GetFrameDimensionsCount()
{
    if (!data_) return zero(InvalidParameter);
    return 1;
}

Status Image::GetFrameDimensionsList(GUID* dimensions, UINT count)
{
    if (!data_ || !dimensions || count != 1) return done(InvalidParameter);
    dimensions[0] = data_->dimension;
    return Ok;
}

UINT Image::GetFrameCount(const GUID* dimension)
{
    if (!data_ || !dimension || *dimension != data_->dimension) return zero(InvalidParameter);
    return data_->frameCount;
}

Status Image::SelectActiveFrame(const GUID* dimension, UINT index)
{
    if (!data_ || !dimension || *dimension != data_->dimension) return done(InvalidParameter);
    return done(SelectFrame(data_.get(), index));
}

UINT Image::GetPropertyItemSize(PROPID id)
{
    if (!data_) return zero(InvalidParameter);
    if (id != PropertyTagFrameDelay || data_->delays.empty()) return zero(PropertyNotFound);
    return delayPropertySize(*data_);
}

Status Image::GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer)
{
    if (!data_ || !buffer) return done(InvalidParameter);
    if (id != PropertyTagFrameDelay || data_->delays.empty()) return done(PropertyNotFound);
    if (size != delayPropertySize(*data_)) return done(InvalidParameter);
    auto* values = reinterpret_cast<UINT*>(buffer + 1);
    memcpy(values, data_->delays.data(), data_->delays.size() * sizeof(UINT));
    buffer->id = id;
    buffer->length = static_cast<ULONG>(data_->delays.size() * sizeof(UINT));
    buffer->type = PropertyTagTypeLong;
    buffer->value = values;
    return Ok;
}

Status Image::Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters*)
{
    if (!data_ || !encoder) return done(InvalidParameter);
    return done(SaveFrame(*data_, filename, *encoder));
}

Bitmap::Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement) : Image(filename, useEmbeddedColorManagement) {}

Bitmap::Bitmap(IStream* stream, BOOL useEmbeddedColorManagement) : Image(stream, useEmbeddedColorManagement) {}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(stream, useEmbeddedColorManagement);
}

}  // namespace Gdiplus

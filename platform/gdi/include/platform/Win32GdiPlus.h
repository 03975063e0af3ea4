#pragma once
// GDI+ as far as the skin library uses it: pictures from files and streams (PNG, JPEG, BMP, GIF
// with its frames and frame delays, anything else gdk-pixbuf reads), their format, saving through
// the encoders (BMP, JPEG, PNG), and drawing them onto a DC. Decoding is gdk-pixbuf's, drawing
// cairo's. Starting GDI+ is not needed here; GdiplusStartup and GdiplusShutdown only keep the
// calling code as it is.

#include <memory>

#include "platform/Win32Com.h"
#include "platform/Win32Gdi.h"

namespace Gdiplus {

enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

struct GdiplusStartupInput {
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

typedef DWORD PROPID;
struct PropertyItem {
    PROPID id;
    ULONG length;  // bytes at value
    WORD type;
    VOID* value;
};
#define PropertyTagTypeLong 4
// The frame delays of an animated picture: one 32-bit value per frame, in hundredths of a second.
#define PropertyTagFrameDelay 0x5100

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;  // patterns separated by ";", e.g. "*.BMP;*.DIB;*.RLE"
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};
#define ImageCodecFlagsEncoder 0x00000001
#define ImageCodecFlagsDecoder 0x00000002
#define ImageCodecFlagsSupportBitmap 0x00000004
#define ImageCodecFlagsBuiltin 0x00010000
// `size` is the bytes GetImageEncoders needs: the array followed by its texts.
Status GetImageEncodersSize(UINT* count, UINT* size);
Status GetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);

struct EncoderParameters;  // no encoder takes parameters here

struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT width, INT height) : X(x), Y(y), Width(width), Height(height) {}
};

struct ImageData;

class Image {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The status of the last call (the load, for a new picture); reading it resets it to Ok.
    Status GetLastStatus() const;
    UINT GetWidth();
    UINT GetHeight();
    Status GetRawFormat(GUID* format);
    // One dimension: FrameDimensionTime for a GIF, FrameDimensionPage for the others.
    UINT GetFrameDimensionsCount();
    Status GetFrameDimensionsList(GUID* dimensions, UINT count);
    UINT GetFrameCount(const GUID* dimension);
    Status SelectActiveFrame(const GUID* dimension, UINT index);
    // Only PropertyTagFrameDelay, for a picture of more than one frame.
    UINT GetPropertyItemSize(PROPID id);
    Status GetPropertyItem(PROPID id, UINT size, PropertyItem* buffer);
    // Saves the active frame with the encoder of that class id.
    Status Save(const WCHAR* filename, const CLSID* encoder, const EncoderParameters* parameters = nullptr);

private:
    friend class Graphics;
    // Keep a failure for GetLastStatus; `zero` for the calls that answer a number.
    Status done(Status status) const;
    UINT zero(Status status) const;

    std::unique_ptr<ImageData> m_data;
    mutable Status m_lastStatus = Ok;
};

class Bitmap : public Image {
public:
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
};

// Draws onto a DC (window or memory), blending with the pictures' alpha.
class Graphics {
public:
    explicit Graphics(HDC hdc);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    Status GetLastStatus() const;
    // At its own size, the active frame.
    Status DrawImage(Image* image, INT x, INT y);
    // Stretched into the rectangle.
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const Rect& rect);

private:
    Status done(Status status) const;

    HDC m_hdc;
    mutable Status m_lastStatus = Ok;
};

}  // namespace Gdiplus

// Picture formats (GetRawFormat) and frame dimensions.
extern const GUID ImageFormatUndefined;
extern const GUID ImageFormatBMP;
extern const GUID ImageFormatJPEG;
extern const GUID ImageFormatGIF;
extern const GUID ImageFormatPNG;
extern const GUID ImageFormatTIFF;
extern const GUID ImageFormatIcon;
extern const GUID FrameDimensionTime;
extern const GUID FrameDimensionPage;

// Icons from a module's resources: a PNG of type "ICON", scaled to the size asked for.
#include <cstring>

#include "Icons.h"
#include "platform/Win32Kernel.h"
#include "platform/Win32Resource.h"
#include "platform/Win32Window.h"

using namespace platform::window;

namespace {

// A read position in bytes that it does not own; they must stay valid until decoding ends.
struct ByteReader {
    const unsigned char* at;
    size_t left;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    // The stream wants exactly the length it asks for, so data that ends early fails the whole
    // decoding instead of giving part of a picture.
    if (length > reader->left) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->at, length);
    reader->at += length;
    reader->left -= length;
    return CAIRO_STATUS_SUCCESS;
}

// The PNG bytes as an ARGB32 picture of width x height (0: its own); null when they are no PNG.
cairo_surface_t* decode(const unsigned char* bytes, size_t size, int width, int height) {
    ByteReader reader{bytes, size};
    cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    // Cairo reports failure through a surface in an error state, not a null pointer, and that
    // surface is released like any other.
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(picture);
        return nullptr;
    }
    const int ownWidth = cairo_image_surface_get_width(picture);
    const int ownHeight = cairo_image_surface_get_height(picture);
    if (width <= 0) width = ownWidth;
    if (height <= 0) height = ownHeight;
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(icon);
    // The scale must come before the source is set, because cairo ties the source to the
    // transformation in force at that moment. A picture 64 wide asked for at 32 gets a factor of
    // 0.5.
    cairo_scale(cr, static_cast<double>(width) / ownWidth, static_cast<double>(height) / ownHeight);
    cairo_set_source_surface(cr, picture, 0, 0);
    // The filter belongs to the source pattern, so it can be chosen only once the picture is the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    cairo_surface_flush(icon);
    return icon;
}

}  // namespace

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type != IMAGE_ICON) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const HMODULE module = reinterpret_cast<HMODULE>(instance);
    HRSRC resource = FindResourceW(module, name, L"ICON");
    if (!resource) return nullptr;  // FindResourceW gave the error
    // Only with LR_DEFAULTSIZE does a 0 mean the system's icon size; without the flag it reaches
    // decode, which keeps the picture's own size.
    if ((flags & LR_DEFAULTSIZE) && cx == 0) cx = GetSystemMetrics(SM_CXICON);
    if ((flags & LR_DEFAULTSIZE) && cy == 0) cy = GetSystemMetrics(SM_CYICON);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    cairo_surface_t* picture = decode(bytes, SizeofResource(module, resource), cx, cy);
    if (!picture) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return MakeIcon(picture);
}

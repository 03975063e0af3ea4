#pragma once
// What a GDI+ picture holds: the decoded animation (a still picture is one frame of it), the GIF
// frame delays and the active frame as a premultiplied ARGB32 surface ready to draw.

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Win32GdiPlus.h"

namespace Gdiplus {

struct ImageData {
    ImageData() = default;
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    GUID format{};
    GUID dimension{};  // FrameDimensionTime for a GIF, FrameDimensionPage otherwise
    GdkPixbufAnimation* animation = nullptr;
    std::vector<UINT> delays;  // hundredths of a second, one per frame; empty for one frame
    UINT frameCount = 1;
    UINT activeFrame = 0;
    cairo_surface_t* frame = nullptr;
    std::string name;  // the file it was loaded from, for a draw listener
};

// Decodes the bytes and makes frame 0 active.
Status DecodePicture(const std::vector<unsigned char>& bytes, std::unique_ptr<ImageData>* picture);
// Makes frame `index` the active one.
Status SelectFrame(ImageData* picture, UINT index);
// Saves the active frame with the encoder of that class id.
Status SaveFrame(const ImageData& picture, LPCWSTR path, const CLSID& encoder);

}  // namespace Gdiplus

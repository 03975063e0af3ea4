// Decoding a GDI+ picture with gdk-pixbuf, and stepping through the frames of an animation.

#include <cstring>

#include "GdiPlusPicture.h"
#include "GifFrames.h"
#include "Pixbuf.h"

namespace Gdiplus {

namespace {

// Maps gdk-pixbuf's format name to the GDI+ identifier. A null name, or a format outside these
// four, gives ImageFormatUndefined; the picture can still be used.
const GUID& formatNamed(const char* name) {
    struct Named {
        const char* name;
        const GUID* format;
    };
    static const Named formats[] = {
        {"png", &ImageFormatPNG}, {"jpeg", &ImageFormatJPEG}, {"bmp", &ImageFormatBMP}, {"gif", &ImageFormatGIF}};
    for (const Named& f : formats) {
        if (name && strcmp(name, f.name) == 0) return *f.format;
    }
    return ImageFormatUndefined;
}

// The animation's pixbuf at frame `index`: its iterator is started at time 0 and advanced by the
// frames' own (decoder) delays, so each step lands on the next frame.
GdkPixbuf* frameAt(GdkPixbufAnimation* animation, UINT index) {
    // A still picture has no iterator to step through, so its one image is returned whatever the
    // index. Both paths return a reference that the caller must release.
    if (gdk_pixbuf_animation_is_static_image(animation)) {
        return GDK_PIXBUF(g_object_ref(gdk_pixbuf_animation_get_static_image(animation)));
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal time{0, 0};
    GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
    for (UINT i = 0; i < index; ++i) {
        int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
        // A negative delay means the frame is shown forever, so no later frame can be reached and
        // the walk ends here.
        if (delay < 0) break;
        // Delays are in milliseconds and g_time_val_add takes microseconds. For index 2 with
        // delays 100 and 50, the clock goes from 0 to 100 ms and then 150 ms, where the third
        // frame starts.
        g_time_val_add(&time, static_cast<glong>(delay) * 1000);
        gdk_pixbuf_animation_iter_advance(iter, &time);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    GdkPixbuf* pixbuf = GDK_PIXBUF(g_object_ref(gdk_pixbuf_animation_iter_get_pixbuf(iter)));
    // The pixbuf belongs to the iterator, which is why it got its own reference before the
    // iterator is released.
    g_object_unref(iter);
    return pixbuf;
}

}  // namespace

ImageData::~ImageData() {
    if (frame) cairo_surface_destroy(frame);
    if (animation) g_object_unref(animation);
}

// The result is handed over only at the very end, so on any failure *picture is null.
Status DecodePicture(const std::vector<unsigned char>& bytes, std::unique_ptr<ImageData>* picture) {
    picture->reset();
    GdkPixbufLoader* loader = platform::gdi::DecodeCheckedPicture(bytes.data(), bytes.size(), "GDI+ picture");
    if (!loader) return UnknownImageFormat;
    GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader);
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    auto data = std::make_unique<ImageData>();
    // The loader owns the animation, so a reference is taken before the loader is released below.
    if (animation) data->animation = GDK_PIXBUF_ANIMATION(g_object_ref(animation));
    gchar* name = format ? gdk_pixbuf_format_get_name(format) : nullptr;
    data->format = formatNamed(name);
    g_free(name);
    g_object_unref(loader);
    if (!data->animation) return UnknownImageFormat;

    data->dimension = data->format == ImageFormatGIF ? FrameDimensionTime : FrameDimensionPage;
    std::vector<UINT> delays;
    // Frames are counted by the number of delays read from the GIF bytes. Delays of 100, 100 and
    // 200 give three frames. A still GIF, or one with a single delay, keeps the default count and
    // an empty delay list, so it has no frame-delay property.
    if (data->format == ImageFormatGIF && !gdk_pixbuf_animation_is_static_image(data->animation) &&
        platform::gdi::GifFrameDelays(bytes.data(), bytes.size(), &delays) && delays.size() > 1) {
        data->frameCount = static_cast<UINT>(delays.size());
        data->delays = std::move(delays);
    }
    // Renders the first frame now, because the size getters, drawing and saving all read the frame
    // surface without checking it.
    Status status = SelectFrame(data.get(), 0);
    if (status != Ok) return status;
    *picture = std::move(data);
    return Ok;
}

// Copies one frame into a new surface. Each call walks the animation from its start, so later
// frames cost more steps.
Status SelectFrame(ImageData* picture, UINT index) {
    if (index >= picture->frameCount) return InvalidParameter;
    GdkPixbuf* pixbuf = frameAt(picture->animation, index);
    if (!platform::gdi::PixbufFits(pixbuf)) {
        g_object_unref(pixbuf);
        return OutOfMemory;
    }
    cairo_surface_t* frame =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf));
    if (cairo_surface_status(frame) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(frame);
        g_object_unref(pixbuf);
        return OutOfMemory;
    }
    platform::gdi::CopyPixbufPixels(pixbuf, frame, true);
    g_object_unref(pixbuf);
    // The old frame is dropped only once the new one is complete, so a failed selection leaves the
    // picture and its active index as they were.
    if (picture->frame) cairo_surface_destroy(picture->frame);
    picture->frame = frame;
    picture->activeFrame = index;
    return Ok;
}

}  // namespace Gdiplus

// GDI+ drawing onto a DC: the active frame of a picture, blended over what is there.

#include "DeviceContext.h"
#include "GdiPlusPicture.h"
#include "platform/GdiDrawListener.h"

namespace Gdiplus {

Graphics::Graphics(HDC hdc) : m_hdc(hdc) {
    // A constructor cannot return a status, so an unknown DC is remembered for GetLastStatus.
    if (!platform::gdi::FindDc(hdc)) m_lastStatus = InvalidParameter;
}

Status Graphics::done(Status status) const {
    // A success does not wipe out an earlier failure, so a caller can draw several times and check
    // once.
    if (status != Ok) m_lastStatus = status;
    return status;
}

Status Graphics::GetLastStatus() const {
    Status last = m_lastStatus;
    // Reading resets the status, so a second call in a row returns Ok.
    m_lastStatus = Ok;
    return last;
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (!image || !image->m_data) return done(InvalidParameter);
    // Draws at the frame's own pixel size, one to one. The picture is checked first because the
    // size comes from its frame.
    cairo_surface_t* frame = image->m_data->frame;
    return DrawImage(image, x, y, cairo_image_surface_get_width(frame), cairo_image_surface_get_height(frame));
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (!image || !image->m_data) return done(InvalidParameter);
    platform::gdi::Drawing d(m_hdc);
    if (!d) return done(InvalidParameter);
    // Nothing to draw, and a zero scale would put the cairo context into an error state.
    if (width == 0 || height == 0) return Ok;
    cairo_surface_t* frame = image->m_data->frame;
    cairo_t* cr = d.cr();
    // Moves first and scales second, so x and y are not scaled themselves. A 40 by 20 frame drawn
    // at (10, 10) as 80 by 60 is scaled by 2 and 3, and its far corner lands on (90, 70).
    cairo_translate(cr, x, y);
    cairo_scale(cr, static_cast<double>(width) / cairo_image_surface_get_width(frame),
                static_cast<double>(height) / cairo_image_surface_get_height(frame));
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Repeats the edge pixels outwards; otherwise bilinear filtering would mix in transparency and
    // fade the borders of an enlarged picture.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    const int frameWidth = cairo_image_surface_get_width(frame), frameHeight = cairo_image_surface_get_height(frame);
    cairo_rectangle(cr, 0, 0, frameWidth, frameHeight);
    cairo_fill(cr);
    platform::gdi::DrawListener* listener = platform::gdi::CurrentDrawListener();
    // Only pictures loaded from a file have a name; those from a stream are drawn without a
    // report.
    if (listener && !image->m_data->name.empty()) {
        listener->OnPicture(
            m_hdc, platform::gdi::DrawnPicture{image->m_data->name, frameWidth, frameHeight,
                                               RECT{0, 0, frameWidth, frameHeight}, RECT{x, y, x + width, y + height}});
    }
    return Ok;
}

Status Graphics::DrawImage(Image* image, const Rect& rect) {
    return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height);
}

}  // namespace Gdiplus

/*
 * Draws one rectangle of a shared texture with cairo, plain, turned, stretched or tiled, and steps
 * through the frames of a strip. The single-picture draws set up a matrix and call Paint, which
 * fills the frame that FrameSurface cuts out and reports it to a listener. The color works in two
 * places: its RGB part through a tinted copy kept by Source, its alpha part in FillPath. The
 * texture is shared and lives as long as the sprite needs it, but the device is a bare pointer and
 * must outlive the drawing.
 */
#include "kite2d/Kite2DSprite.h"

#include "Kite2DTexture.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DDrawListener.h"

#include <cmath>

Kite2DSprite::Kite2DSprite(Kite2DDevice* device, std::shared_ptr<Kite2DTexture> texture, float x, float y, float w,
                           float h)
    : m_device(device), m_texture(std::move(texture)), m_x(x), m_y(y), m_width(w), m_height(h) {
    // A sprite takes the texture's animation only when it starts at the origin and is exactly one
    // frame wide: 80 for a texture of 4 frames and 320 pixels. Other regions are still pictures.
    if (x == 0 && y == 0 && w * m_texture->frames == m_texture->Width()) {
        m_frames = m_texture->frames;
        m_fps = m_texture->fps;
        m_loop = m_texture->loop;
    }
}

Kite2DSprite::~Kite2DSprite() {
    if (m_tinted) cairo_surface_destroy(m_tinted);
}

Kite2DSprite* Kite2DSprite::GetInstance2(Kite2DDevice* device, Kite2DTexture* texture, float x, float y, float w,
                                         float h) {
    if (!device) return nullptr;
    std::shared_ptr<Kite2DTexture> shared = device->Shared(texture);
    if (!shared) return nullptr;
    // An empty size asks for the whole texture, whatever origin was given.
    if (w <= 0 || h <= 0) {
        x = y = 0;
        w = static_cast<float>(shared->Width());
        h = static_cast<float>(shared->Height());
    }
    return new Kite2DSprite(device, std::move(shared), x, y, w, h);
}

// The sprite frees itself, so it must come from new, as in GetInstance2, and must not be used
// afterwards.
void Kite2DSprite::Release() { delete this; }

cairo_surface_t* Kite2DSprite::Source() {
    // White leaves the pixels unchanged, so the texture's own surface serves without a copy.
    if ((m_color & 0x00FFFFFF) == 0x00FFFFFF) return m_texture->Surface();
    if (m_tinted && m_tintedGeneration == m_texture->Generation()) return m_tinted;
    // Multiply each premultiplied channel by the tint; kept until the tint or the texture changes.
    cairo_surface_t* src = m_texture->Surface();
    cairo_surface_flush(src);
    int w = m_texture->Width(), h = m_texture->Height();
    if (!m_tinted) m_tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo requires a flush before pixels are touched directly and a mark_dirty after they are
    // written; otherwise it may draw from stale data.
    cairo_surface_flush(m_tinted);
    uint32_t tr = (m_color >> 16) & 0xFF, tg = (m_color >> 8) & 0xFF, tb = m_color & 0xFF;
    const unsigned char* s = cairo_image_surface_get_data(src);
    unsigned char* d = cairo_image_surface_get_data(m_tinted);
    int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(m_tinted);
    // An opaque (RGB24) picture leaves its top byte undefined to cairo; the tinted copy is ARGB32.
    uint32_t opaque = cairo_image_surface_get_format(src) == CAIRO_FORMAT_RGB24 ? 0xFF000000u : 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* sp = reinterpret_cast<const uint32_t*>(s + static_cast<size_t>(y) * ss);
        uint32_t* dp = reinterpret_cast<uint32_t*>(d + static_cast<size_t>(y) * ds);
        for (int x = 0; x < w; ++x) {
            uint32_t p = sp[x];
            // A red of 200 under a tint of 128 becomes 200 * 128 / 255 = 100. Channels can only
            // shrink, so they stay within alpha as premultiplied pixels must.
            uint32_t r = ((p >> 16) & 0xFF) * tr / 255, g = ((p >> 8) & 0xFF) * tg / 255, b = (p & 0xFF) * tb / 255;
            dp[x] = (p & 0xFF000000) | opaque | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(m_tinted);
    m_tintedGeneration = m_texture->Generation();
    return m_tinted;
}

void Kite2DSprite::FillPath(cairo_t* cr) const {
    double alpha = ((m_color >> 24) & 0xFF) / 255.0;
    if (alpha >= 1.0) {
        cairo_fill(cr);
    } else {
        // The clip stays in force after this returns, so callers need a cairo_save before and a
        // cairo_restore after.
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
}

void Kite2DSprite::Heard(cairo_surface_t* surface, cairo_extend_t extend, double x, double y, double width,
                         double height) const {
    if (!m_device->Heard()) return;
    Kite2DDrawnPicture drawn;
    drawn.surface = surface;
    drawn.sourceX = drawn.x = x;
    drawn.sourceY = drawn.y = y;
    drawn.extend = extend;
    drawn.width = width;
    drawn.height = height;
    drawn.alpha = ((m_color >> 24) & 0xFF) / 255.0;
    drawn.name = m_texture->name;
    m_device->HearPicture(drawn);
}

cairo_surface_t* Kite2DSprite::FrameSurface() {
    cairo_surface_t* source = Source();
    // Both ways out give the caller a reference of its own, to be destroyed after use. The whole
    // texture needs no cutting; otherwise frame 2 of width 80 starts 160 pixels right of m_x.
    if (m_x == 0 && m_y == 0 && m_frames == 1 && m_width == m_texture->Width() && m_height == m_texture->Height())
        return cairo_surface_reference(source);
    return cairo_surface_create_for_rectangle(source, m_x + m_frame * m_width, m_y, m_width, m_height);
}

void Kite2DSprite::Paint(cairo_t* cr) {
    // Edges are padded so that a stretched or turned picture does not fade out at its border.
    cairo_surface_t* frame = FrameSurface();
    cairo_set_source_surface(cr, frame, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, m_width, m_height);
    FillPath(cr);
    Heard(frame, CAIRO_EXTEND_PAD, 0, 0, m_width, m_height);
    cairo_surface_destroy(frame);
}

// Alignments 0 to 8 form a grid of three columns and three rows. For 40 x 20, alignment 5 is
// column 2 and row 1, so the hot spot is (40, 10) before the offsets.
void Kite2DSprite::HotSpot(float* hx, float* hy) const {
    *hx = m_width * (m_align % 3) / 2.0f + m_alignDx;
    *hy = m_height * (m_align / 3) / 2.0f + m_alignDy;
}

void Kite2DSprite::Draw(float x, float y) {
    cairo_t* cr = m_device->System_GetCairo();
    if (!cr) return;
    float hx, hy;
    HotSpot(&hx, &hy);
    cairo_save(cr);
    // Whole coordinates keep an unscaled picture from blurring across pixels.
    cairo_translate(cr, std::round(x - hx), std::round(y - hy));
    Paint(cr);
    cairo_restore(cr);
}

void Kite2DSprite::DrawEx(float x, float y, float rotation, float hscale, float vscale) {
    cairo_t* cr = m_device->System_GetCairo();
    if (!cr) return;
    if (vscale == 0.0f) vscale = hscale;
    // A zero scale cannot be inverted and would put the cairo context into an error state that
    // spoils later drawing too.
    if (hscale == 0.0f || !std::isfinite(hscale) || !std::isfinite(vscale) || !std::isfinite(rotation)) return;
    float hx, hy;
    HotSpot(&hx, &hy);
    cairo_save(cr);
    // Cairo applies these to the picture from last to first: the hot spot moves to the origin,
    // then scaling and turning happen around it, and finally it lands on x, y.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, rotation);
    cairo_scale(cr, hscale, vscale);
    cairo_translate(cr, -hx, -hy);
    Paint(cr);
    cairo_restore(cr);
}

void Kite2DSprite::DrawStretch2(float x, float y, float width, float height) {
    cairo_t* cr = m_device->System_GetCairo();
    // A negative size is let through and mirrors the picture, which then reaches left of x or
    // above y. The hot spot plays no part here.
    if (!cr || width == 0 || height == 0 || m_width <= 0 || m_height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / m_width, height / m_height);
    Paint(cr);
    cairo_restore(cr);
}

void Kite2DSprite::DrawStretch1(float x1, float y1, float x2, float y2) { DrawStretch2(x1, y1, x2 - x1, y2 - y1); }

void Kite2DSprite::DrawStretch(const Kite2DRect& r) {
    DrawStretch2(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                 static_cast<float>(r.bottom));
}

void Kite2DSprite::DrawTiled(const Kite2DRect& rect) {
    cairo_t* cr = m_device->System_GetCairo();
    if (!cr || rect.IsEmpty() || m_width < 1 || m_height < 1) return;
    // The tile is the current frame alone, so a strip or a region tiles correctly.
    cairo_surface_t* tile = FrameSurface();
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix leads from the drawing to the pattern, hence the minus signs: the first
    // tile begins at the rectangle's corner.
    cairo_matrix_init_translate(&m, -rect.left, -rect.top);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
    FillPath(cr);
    Heard(tile, CAIRO_EXTEND_REPEAT, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(tile);
}

void Kite2DSprite::SetAlignment(int align, float dx, float dy) {
    m_align = align >= 0 && align <= 8 ? align : 0;
    m_alignDx = dx;
    m_alignDy = dy;
}

void Kite2DSprite::SetColor(K2DCOLOR color) {
    // Only a new RGB part makes the tinted copy stale. Alpha is applied while painting, so a fade
    // does not rebuild it.
    if ((color & 0x00FFFFFF) != (m_color & 0x00FFFFFF)) m_tintedGeneration = ~uint64_t(0);
    m_color = color;
}

void Kite2DSprite::Play() {
    m_playing = m_frames > 1;
    m_frame = 0;
    m_elapsed = 0;
}

void Kite2DSprite::UpdateFrame(float dt) {
    // Written as a negation so that a NaN is refused as well.
    if (!m_playing || !(dt > 0) || !std::isfinite(dt)) return;
    float period = 1.0f / m_fps;
    m_elapsed += dt;
    // Time short of a full frame is carried over: at 10 frames a second, 0.25 seconds gives 2
    // steps and leaves 0.05.
    int steps = static_cast<int>(m_elapsed / period);
    if (steps <= 0) return;
    m_elapsed -= steps * period;
    if (m_loop) {
        // The steps are reduced first so that the sum stays small: frame 3 of 4 plus 2 steps wraps
        // to frame 1.
        m_frame = (m_frame + steps % m_frames) % m_frames;
    } else if (m_frame + steps >= m_frames - 1) {
        // Without looping, playing ends on reaching the last frame, which then stays shown.
        m_frame = m_frames - 1;
        m_playing = false;
    } else {
        m_frame += steps;
    }
}

void Kite2DSprite::SetFrameCur(int frame) {
    if (frame < 0) frame = 0;
    if (frame >= m_frames) frame = m_frames - 1;
    m_frame = frame;
}

void Kite2DSprite::SetSpeed(float fps) {
    // UpdateFrame divides by the speed, so zero, negative and non-finite values leave the old one
    // in place.
    if (fps > 0 && std::isfinite(fps)) m_fps = fps;
}

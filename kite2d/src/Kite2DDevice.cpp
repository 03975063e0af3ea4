/*
 * Holds the cairo back buffer a window tree paints into, with the packs, pictures, textures and
 * text measures painting needs. A frame starts with System_BeginScene for the whole buffer or
 * System_BeginUpdate for the dirty part; drawing calls follow, and System_EndScene hands the
 * pixels to the presenter unless they are known to be unchanged. The drawing calls share the frame
 * region, the clip and a pending clear, which is painted before their own pixels. Sprites get
 * pictures through a cache, while textures are looked up by handle.
 */
#include "kite2d/Kite2DDevice.h"

#include "Kite2DDirtyRegion.h"
#include "Kite2DFiles.h"
#include "Kite2DPack.h"
#include "Kite2DText.h"
#include "Kite2DTextRenderer.h"
#include "Kite2DTexture.h"
#include "kite2d/Kite2DDrawListener.h"
#include "kite2d/Kite2DSprite.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

using kite2d::Kite2DPack;

namespace {

constexpr int kMaxBufferSide = 16384;
constexpr size_t kMaxFileBytes = 64u << 20;

// The watch every new device takes its listener from (tests only).
std::mutex g_watchLock;
Kite2DDevice::DrawWatch g_watch;

double NowSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A colour holds alpha in its top byte, then red, green and blue: 0x80FF0000 is red 1.0 at alpha
// 128 / 255, about 0.5.
void SetSource(cairo_t* cr, K2DCOLOR c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          ((c >> 24) & 0xFF) / 255.0);
}

}  // namespace

Kite2DDevice::Kite2DDevice()
    : m_dirty(std::make_shared<kite2d::Kite2DDirtyRegion>()),
      m_text(new kite2d::Kite2DTextRenderer),
      m_random(std::random_device{}()) {
    // The watch is copied under the lock and called after its release, so a watch that calls
    // Render_WatchEveryDevice does not deadlock. It runs last, when the region and the text
    // renderer already exist.
    DrawWatch watch;
    {
        std::lock_guard<std::mutex> guard(g_watchLock);
        watch = g_watch;
    }
    if (watch) m_watch = watch(*this);
}

Kite2DDevice::~Kite2DDevice() {
    m_watch.reset();
    if (m_frame) cairo_region_destroy(m_frame);
    if (m_cr) cairo_destroy(m_cr);
    if (m_backBuffer) cairo_surface_destroy(m_backBuffer);
}

void Kite2DDevice::Render_WatchEveryDevice(DrawWatch watch) {
    std::lock_guard<std::mutex> guard(g_watchLock);
    g_watch = std::move(watch);
}

void Kite2DDevice::CreateBackBuffer(int width, int height) {
    UseBackBuffer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

// Only an ARGB32 image surface of exactly the present size is taken, as the frame comparison reads
// 4-byte pixels and the device's size comes from the buffer. The reference added here is the one
// UseBackBuffer takes over; the caller keeps its own.
int Kite2DDevice::System_DrawInto(cairo_surface_t* surface) {
    if (!m_backBuffer || !surface || surface == m_backBuffer || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_width(surface) != System_GetWidth() ||
        cairo_image_surface_get_height(surface) != System_GetHeight())
        return surface == m_backBuffer ? 1 : 0;
    UseBackBuffer(cairo_surface_reference(surface));
    // What the surface holds is not known: the next frame paints it all.
    m_dirty->AddAll();
    return 1;
}

// Takes over the caller's reference to the surface. Everything tied to the old buffer goes with
// it: the context, the frame region, the clip and the kept copy of the presented pixels. SetBounds
// then marks the new buffer dirty, so the next System_BeginUpdate repaints it in full.
void Kite2DDevice::UseBackBuffer(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    cairo_t* cr = cairo_create(surface);
    if (m_cr) cairo_destroy(m_cr);
    if (m_backBuffer) cairo_surface_destroy(m_backBuffer);
    m_backBuffer = surface;
    m_cr = cr;
    if (m_frame) cairo_region_destroy(m_frame);
    m_frame = nullptr;
    m_clip = Kite2DRect(0, 0, width, height);
    m_presented.clear();
    m_dirty->SetBounds(width, height);
}

int Kite2DDevice::System_Initialize(void* window, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxBufferSide || height > kMaxBufferSide) return 0;
    m_window = window;
    CreateBackBuffer(width, height);
    return cairo_surface_status(m_backBuffer) == CAIRO_STATUS_SUCCESS ? 1 : 0;
}

int Kite2DDevice::System_Resize(int width, int height) {
    if (!m_backBuffer || width <= 0 || height <= 0 || width > kMaxBufferSide || height > kMaxBufferSide) return 0;
    if (width == System_GetWidth() && height == System_GetHeight()) return 1;
    CreateBackBuffer(width, height);
    return 1;
}

int Kite2DDevice::System_GetWidth() const { return m_backBuffer ? cairo_image_surface_get_width(m_backBuffer) : 0; }

int Kite2DDevice::System_GetHeight() const { return m_backBuffer ? cairo_image_surface_get_height(m_backBuffer) : 0; }

// Dropping the kept copy makes FrameChanged report the next frame as changed, so the new presenter
// gets a picture even if the pixels are the same.
void Kite2DDevice::System_SetPresenter(Presenter presenter) {
    m_presenter = std::move(presenter);
    m_presented.clear();
    // The new window shows nothing yet.
    m_dirty->AddAll();
}

// Common start of both kinds of frame; m_frame must already be set, because resetting the clip
// reads it. While m_lastFrame is below 0 there is no earlier start to measure from, so the delta
// is 0. The clear is only noted here and painted when drawing needs it or the scene ends, so an
// opaque fill can make it unnecessary.
void Kite2DDevice::StartFrame() {
    double now = NowSeconds();
    m_delta = m_lastFrame < 0 ? 0.0f : static_cast<float>(now - m_lastFrame);
    m_lastFrame = now;
    if (!m_cr) return;
    Render_SetClipping(static_cast<const Kite2DRect*>(nullptr));
    m_clearPending = true;
    m_covered = false;
}

// Must come after the frame has started, since StartFrame sets both flags anew, and before the
// first drawing call, which would already have painted the clear.
void Kite2DDevice::CoverFrame(bool covered) {
    // An opaque window paints every pixel the clear would.
    m_clearPending = !covered;
    m_covered = covered;
}

void Kite2DDevice::System_BeginScene() {
    if (m_frame) cairo_region_destroy(m_frame);
    m_frame = nullptr;
    StartFrame();
}

// Takes the dirty region as this frame's area, so changes reported while painting collect in a
// fresh region for the next frame. With nothing dirty it returns 0 and no frame starts.
int Kite2DDevice::System_BeginUpdate() {
    cairo_region_t* frame = m_dirty->Take();
    if (!frame) return 0;
    if (m_frame) cairo_region_destroy(m_frame);
    m_frame = frame;
    StartFrame();
    return 1;
}

void Kite2DDevice::Render_Invalidate(const Kite2DRect& rect) { m_dirty->Add(rect); }

void Kite2DDevice::Render_InvalidateAll() { m_dirty->AddAll(); }

void Kite2DDevice::Render_InvalidateShown() {
    // Compared with what was presented, a repaint of the same picture would be kept back, and the
    // window would go on showing what took its place.
    m_presented.clear();
    m_dirty->AddAll();
}

bool Kite2DDevice::Render_IsInvalid() const { return !m_dirty->Empty(); }

void Kite2DDevice::Render_SetInvalidListener(std::function<void()> listener) {
    m_dirty->SetListener(std::move(listener));
}

Kite2DRect Kite2DDevice::Render_InvalidExtents() const { return m_dirty->Extents(); }

// A null m_frame means the whole buffer, so the clip is only reset. Otherwise the rectangles are
// gathered into one path and clipped once; clipping to them in turn would leave only their
// intersection.
void Kite2DDevice::ClipToFrame() const {
    cairo_reset_clip(m_cr);
    if (!m_frame) return;
    for (int i = 0, n = cairo_region_num_rectangles(m_frame); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(m_frame, i, &r);
        cairo_rectangle(m_cr, r.x, r.y, r.width, r.height);
    }
    cairo_clip(m_cr);
}

Kite2DRect Kite2DDevice::FrameExtents() const {
    if (!m_frame) return Kite2DRect(0, 0, System_GetWidth(), System_GetHeight());
    cairo_rectangle_int_t r;
    cairo_region_get_extents(m_frame, &r);
    return Kite2DRect(r.x, r.y, r.x + r.width, r.y + r.height);
}

// The flag falls first, so later drawing calls do not clear over what is already drawn. Between
// save and restore the clip is widened to the whole frame, since the clear must also reach places
// outside the clip set at that moment.
void Kite2DDevice::ClearIfPending() const {
    if (!m_clearPending || !m_cr) return;
    m_clearPending = false;
    cairo_save(m_cr);
    ClipToFrame();
    cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(m_cr, 0, 0, 0, 1);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
    Tell([&](Kite2DDrawListener& l) { l.OnClear(FrameExtents()); });
}

void Kite2DDevice::HearPicture(Kite2DDrawnPicture& picture) const {
    cairo_get_matrix(m_cr, &picture.matrix);
    Tell([&](Kite2DDrawListener& l) { l.OnPicture(m_clip.Intersect(FrameExtents()), picture); });
}

// The clip must span the whole buffer, or a fill would be cut short. In an 800 x 600 buffer with a
// frame of (100,100)-(200,150), a fill of (0,0)-(400,300) covers the frame, but not while the clip
// is (0,0)-(400,300) too.
bool Kite2DDevice::CoversFrame(int left, int top, int right, int bottom) const {
    const int width = System_GetWidth(), height = System_GetHeight();
    const bool wholeClip = m_clip.left == 0 && m_clip.top == 0 && m_clip.right == width && m_clip.bottom == height;
    const Kite2DRect frame = FrameExtents();
    return wholeClip && left <= frame.left && top <= frame.top && right >= frame.right && bottom >= frame.bottom;
}

// A frame in which nothing was drawn still has its clear pending, so it is painted here. The flush
// makes cairo finish its drawing before the pixels are read directly. Without a presenter nothing
// is compared or kept.
void Kite2DDevice::System_EndScene() {
    if (!m_backBuffer) return;
    ClearIfPending();
    cairo_surface_flush(m_backBuffer);
    if (m_presenter && FrameChanged())
        m_presenter(cairo_image_surface_get_data(m_backBuffer), System_GetWidth(), System_GetHeight(),
                    cairo_image_surface_get_stride(m_backBuffer));
}

// A repainted place may come out as it was (a text set back); comparing costs one read of the
// place the frame repainted, while presenting costs copies into the window system.
bool Kite2DDevice::FrameChanged() {
    const unsigned char* pixels = cairo_image_surface_get_data(m_backBuffer);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(m_backBuffer));
    const size_t size = stride * System_GetHeight();
    // There is no usable copy, as it was cleared or never made: the whole buffer is kept, so no
    // place is unknown any more.
    if (m_presented.size() != size) {
        m_presented.assign(pixels, pixels + size);
        m_unkept = Kite2DRect();
        return true;
    }
    const Kite2DRect frame = FrameExtents().Intersect(Kite2DRect(0, 0, System_GetWidth(), System_GetHeight()));
    if (frame.IsEmpty()) return false;
    // A frame an opaque window covered is a new picture (a video frame): it is presented unread and
    // not kept, and the place stays unknown until a frame holding it all is kept again.
    if (m_covered) {
        m_unkept = m_unkept.IsEmpty()
                       ? frame
                       : Kite2DRect(std::min(m_unkept.left, frame.left), std::min(m_unkept.top, frame.top),
                                    std::max(m_unkept.right, frame.right), std::max(m_unkept.bottom, frame.bottom));
        return true;
    }
    // The kept rows are stale where the frame meets the unknown place, so the frame counts as
    // changed without a comparison. Only a frame holding that place entirely clears the mark,
    // because the loop below then copies all of it.
    const bool unknown = !m_unkept.Intersect(frame).IsEmpty();
    if (unknown && m_unkept.Intersect(frame) == m_unkept) m_unkept = Kite2DRect();
    // Pixels take 4 bytes: a frame from x 10, 20 wide, starts 40 bytes into each row and compares
    // 80.
    const size_t from = 4 * static_cast<size_t>(frame.left), length = 4 * static_cast<size_t>(frame.Width());
    bool changed = unknown;
    for (int y = frame.top; y < frame.bottom; ++y) {
        unsigned char* kept = m_presented.data() + stride * y + from;
        const unsigned char* now = pixels + stride * y + from;
        if (!changed && std::memcmp(kept, now, length) == 0) continue;  // rows before the first change
        changed = true;
        std::memcpy(kept, now, length);
    }
    return changed;
}

// Packs are searched in the order they were loaded, so the earlier one wins when two hold the same
// name. m_packs and m_packPaths must grow together, since Resource_Damaged matches them by index.
int Kite2DDevice::Resource_LoadZIP(const wchar_t* path) {
    if (!path) return 0;
    Kite2DPack* pack = Kite2DPack::Open(kite2d::ResolvePath(path));
    if (!pack) {
        m_unopened.emplace_back(path);
        return 0;
    }
    m_packs.emplace_back(pack);
    m_packPaths.emplace_back(path);
    return 1;
}

std::vector<std::wstring> Kite2DDevice::Resource_Damaged() const {
    std::vector<std::wstring> damaged = m_unopened;
    for (size_t i = 0; i < m_packs.size(); ++i)
        if (m_packs[i]->Damaged()) damaged.push_back(m_packPaths[i]);
    return damaged;
}

int Kite2DDevice::Resource_Exists(const wchar_t* name) const {
    if (!name) return 0;
    std::string key = kite2d::NameKey(std::wstring(name));
    for (const auto& pack : m_packs)
        if (pack->Contains(key)) return 1;
    return 0;
}

std::vector<std::string> Kite2DDevice::Resource_List() const {
    std::vector<std::string> names;
    for (const auto& pack : m_packs) {
        std::vector<std::string> keys = pack->Keys();
        names.insert(names.end(), keys.begin(), keys.end());
    }
    return names;
}

// Reads optional settings, one name=value on a line, from the entry named by the key plus .ani.
// Values out of range are passed over. With frames=4 a strip 256 wide is split into frames of 64,
// while one 250 wide leaves 2 over and is not split.
void Kite2DDevice::ReadFrames(const std::string& key, Kite2DTexture& texture) {
    std::vector<unsigned char> bytes;
    for (const auto& pack : m_packs)
        if (pack->Read(key + ".ani", bytes)) break;
    if (bytes.empty() || bytes.size() > 4096) return;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    int frames = 1;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq);
        double value = std::strtod(line.c_str() + eq + 1, nullptr);
        if (name == "frames" && value >= 2 && value <= 256) frames = static_cast<int>(value);
        if (name == "fps" && value > 0 && value <= 1000) texture.fps = static_cast<float>(value);
        if (name == "loop") texture.loop = value != 0;
    }
    // The strip must divide into whole frames; otherwise the picture stays a single frame.
    if (texture.Width() % frames == 0) texture.frames = frames;
}

// The first pack that has the name settles the result: if its entry cannot be read or is no
// picture, later packs are not tried. With opaqueFormat false the picture is decoded at once;
// otherwise only its size is worked out and the encoded bytes are kept.
std::shared_ptr<Kite2DTexture> Kite2DDevice::ReadPackPicture(const std::string& key, bool opaqueFormat) {
    std::vector<unsigned char> bytes;
    for (const auto& pack : m_packs) {
        if (!pack->Contains(key)) continue;
        if (!pack->Read(key, bytes)) return nullptr;
        std::shared_ptr<Kite2DTexture> texture;
        int width = 0, height = 0;
        if (!opaqueFormat) {
            cairo_surface_t* surface = kite2d::DecodePicture(bytes, false, key.c_str());
            if (surface) texture = std::make_shared<Kite2DTexture>(surface);
        } else if (kite2d::PictureSize(bytes, key.c_str(), &width, &height)) {
            // Sprite pictures only: their pixels are read by drawing, never handed out.
            texture = std::make_shared<Kite2DTexture>(std::move(bytes), width, height, true, key);
        }
        if (!texture) return nullptr;
        ReadFrames(key, *texture);
        return texture;
    }
    return nullptr;
}

std::shared_ptr<Kite2DTexture> Kite2DDevice::ReadLoosePicture(const std::string& path, bool opaqueFormat) {
    std::vector<unsigned char> bytes;
    if (!kite2d::ReadWholeFile(path, kMaxFileBytes, bytes)) return nullptr;
    cairo_surface_t* surface = kite2d::DecodePicture(bytes, opaqueFormat, path.c_str());
    return surface ? std::make_shared<Kite2DTexture>(surface) : nullptr;
}

// Looks in the cache, then the packs, then for a loose file, so a pack entry hides a file of the
// same name. Only callers passing cache can be given a shared texture; the others get one of their
// own, so writing to it cannot change a cached picture.
std::shared_ptr<Kite2DTexture> Kite2DDevice::LoadPicture(const wchar_t* nameOrPath, bool cache) {
    if (!nameOrPath || !*nameOrPath) return nullptr;
    std::string key = kite2d::NameKey(std::wstring(nameOrPath));
    if (cache) {
        auto it = m_pictures.find(key);
        if (it != m_pictures.end()) return it->second;
    }
    // A picture that failed is not read again (a downloaded avatar is handed over at every
    // notice): a pack entry never changes, a loose file only when it is replaced.
    const bool packed = Resource_Exists(nameOrPath);
    const std::string path = packed ? std::string() : kite2d::ResolvePath(nameOrPath);
    // A file's stamp changes with its size or modification time, so a replaced file is tried
    // again. The pack stamp differs from a file's: a name that failed as a file gets a new try
    // once a pack holds it.
    const std::string stamp = packed ? std::string("pack") : kite2d::FileStamp(path);
    if (stamp.empty()) return nullptr;  // not there (yet)
    auto failed = m_failed.find(key);
    if (failed != m_failed.end() && failed->second == stamp) return nullptr;
    // Cached pictures feed sprites, which only read them; textures stay ARGB32 for Texture_Lock.
    std::shared_ptr<Kite2DTexture> texture = packed ? ReadPackPicture(key, cache) : ReadLoosePicture(path, cache);
    if (!texture) {
        m_failed[key] = stamp;
        return nullptr;
    }
    texture->name = key;
    // Loose files (downloaded avatars) change under the same name, so only pack pictures stay.
    if (cache && packed) m_pictures[key] = texture;
    return texture;
}

// The sprite covers one frame, not the strip: 256 wide with 4 frames gives a sprite 64 wide. On
// failure the caller's pointer is left null.
int Kite2DDevice::System_LoadSprite(const wchar_t* name, Kite2DSprite** sprite) {
    if (!sprite) return 0;
    *sprite = nullptr;
    std::shared_ptr<Kite2DTexture> texture = LoadPicture(name, true);
    if (!texture) return 0;
    *sprite = new Kite2DSprite(this, texture, 0, 0, texture->Width() / texture->frames, texture->Height());
    return 1;
}

int Kite2DDevice::System_LoadSprite(HTEXTURE texture, Kite2DSprite** sprite) {
    if (!sprite) return 0;
    *sprite = Kite2DSprite::GetInstance2(this, texture);
    return *sprite ? 1 : 0;
}

// Handles are looked up by address without being followed, so a null or unknown one gives null;
// the texture calls rely on this before they use the pointer.
std::shared_ptr<Kite2DTexture> Kite2DDevice::Shared(HTEXTURE texture) const {
    auto it = m_owned.find(texture);
    return it == m_owned.end() ? nullptr : it->second;
}

HTEXTURE Kite2DDevice::Texture_Create(int width, int height) {
    return CreateTexture(CAIRO_FORMAT_ARGB32, width, height);
}

// Cairo copies an RGB24 surface where it would blend an ARGB32 one; the bytes are laid out alike.
HTEXTURE Kite2DDevice::Texture_CreateOpaque(int width, int height) {
    return CreateTexture(CAIRO_FORMAT_RGB24, width, height);
}

// Cairo reports a failed creation through an error surface instead of null, hence the status
// check. On success m_owned keeps the texture alive until Texture_Release.
HTEXTURE Kite2DDevice::CreateTexture(cairo_format_t format, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxBufferSide || height > kMaxBufferSide) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto texture = std::make_shared<Kite2DTexture>(surface);
    m_owned[texture.get()] = texture;
    return texture.get();
}

HTEXTURE Kite2DDevice::Texture_Load(const wchar_t* nameOrPath) {
    std::shared_ptr<Kite2DTexture> texture = LoadPicture(nameOrPath, false);
    if (!texture) return nullptr;
    m_owned[texture.get()] = texture;
    return texture.get();
}

// The flush finishes cairo's drawing before the caller touches the pixels. Texture_Unlock must
// follow writing, as it tells cairo that they changed behind its back.
unsigned char* Kite2DDevice::Texture_Lock(HTEXTURE texture) {
    if (!Shared(texture)) return nullptr;
    // Callers write rows back to back; an ARGB32 row is always width x 4 bytes, checked anyway.
    if (cairo_image_surface_get_stride(texture->Surface()) != texture->Width() * 4) return nullptr;
    cairo_surface_flush(texture->Surface());
    return cairo_image_surface_get_data(texture->Surface());
}

void Kite2DDevice::Texture_Unlock(HTEXTURE texture) {
    if (!Shared(texture)) return;
    cairo_surface_mark_dirty(texture->Surface());
    texture->Touch();
}

void Kite2DDevice::Texture_Release(HTEXTURE texture) { m_owned.erase(texture); }

int Kite2DDevice::Texture_Width(HTEXTURE texture) const { return Shared(texture) ? texture->Width() : 0; }

int Kite2DDevice::Texture_Height(HTEXTURE texture) const { return Shared(texture) ? texture->Height() : 0; }

// Both ends can come out, so 1 and 6 act like a die. Limits in the wrong order are swapped,
// because the distribution is undefined for them.
int Kite2DDevice::Random_Int(int min, int max) {
    if (min > max) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(m_random);
}

float Kite2DDevice::Random_Float(float min, float max) {
    if (min > max) std::swap(min, max);
    return std::uniform_real_distribution<float>(min, max)(m_random);
}

void Kite2DDevice::Render_Fill(int left, int top, int right, int bottom, K2DCOLOR color) {
    if (!m_cr || right <= left || bottom <= top) return;
    // An opaque fill over the whole buffer hides whatever the clear would have left.
    if (m_clearPending && (color >> 24) == 0xFF && CoversFrame(left, top, right, bottom)) m_clearPending = false;
    ClearIfPending();
    SetSource(m_cr, color);
    cairo_rectangle(m_cr, left, top, right - left, bottom - top);
    cairo_fill(m_cr);
    if (Heard()) {
        const Kite2DRect clip = m_clip.Intersect(FrameExtents()), rect(left, top, right, bottom);
        Tell([&](Kite2DDrawListener& l) { l.OnFill(clip, rect, color); });
    }
}

void Kite2DDevice::Render_Fill(const Kite2DRect& rect, K2DCOLOR color) {
    Render_Fill(rect.left, rect.top, rect.right, rect.bottom, color);
}

// The side strips run between the top and bottom ones, so a half-transparent colour is not blended
// twice in the corners. For (0,0)-(10,10) and width 1 the top takes y 0 to 1, the bottom 9 to 10
// and the sides 1 to 9.
void Kite2DDevice::Render_Box(const Kite2DRect& rect, K2DCOLOR color, int width) {
    if (width <= 0) return;
    Render_Fill(rect.left, rect.top, rect.right, rect.top + width, color);
    Render_Fill(rect.left, rect.bottom - width, rect.right, rect.bottom, color);
    Render_Fill(rect.left, rect.top + width, rect.left + width, rect.bottom - width, color);
    Render_Fill(rect.right - width, rect.top + width, rect.right, rect.bottom - width, color);
}

void Kite2DDevice::Render_SetTextConfig(int size, int flags) {
    m_textSize = size > 0 && size <= 512 ? size : 12;
    m_textFlags = flags;
}

// With K2D_DT_CALCRECT nothing is drawn: the rectangle's right and bottom are fitted to the text,
// which also works before there is a back buffer. A rectangle 200 wide wraps at 200 only with
// K2D_DT_WORDBREAK and without K2D_DT_SINGLELINE; otherwise -1 asks for no wrapping.
int Kite2DDevice::Render_Text(const wchar_t* text, Kite2DRect* rect, unsigned format, K2DCOLOR color) {
    if (!text || !rect) return 0;
    std::string utf8 = kite2d::ToUtf8(text);
    if (format & K2D_DT_CALCRECT) {
        bool wrap = (format & K2D_DT_WORDBREAK) && !(format & K2D_DT_SINGLELINE) && rect->Width() > 0;
        Kite2DPoint size = m_text->Measure(utf8, m_textSize, m_textFlags, wrap ? rect->Width() : -1);
        rect->right = rect->left + size.x;
        rect->bottom = rect->top + size.y;
        return size.y;
    }
    if (!m_cr) return 0;
    ClearIfPending();
    if (!Heard()) return m_text->Draw(m_cr, utf8, *rect, format, color, m_textSize, m_textFlags);
    const Kite2DRect clip = m_clip.Intersect(FrameExtents());
    Kite2DDrawnText drawn;
    int height = m_text->Draw(m_cr, utf8, *rect, format, color, m_textSize, m_textFlags, &drawn,
                              [&] { Tell([&](Kite2DDrawListener& l) { l.OnTextStart(clip, drawn); }); });
    Tell([&](Kite2DDrawListener& l) { l.OnText(clip, drawn); });
    return height;
}

// Uses the given size and flags 0, so the settings of Render_SetTextConfig play no part.
Kite2DPoint Kite2DDevice::Render_MeasureText(const std::wstring& text, int size, int wrapWidth) {
    return m_text->Measure(kite2d::ToUtf8(text), size, 0, wrapWidth);
}

// Widths are kept under size and character in one 64-bit key: size 12 and 'A' (65) give 12 x 2^32
// + 65. Casting the character to 32 unsigned bits keeps a negative wchar_t from spilling into the
// size half.
int Kite2DDevice::Render_MeasureChar(wchar_t ch, int size) {
    // Text from the network may hold any characters: the memory stays bounded.
    constexpr size_t kMaxRemembered = 1 << 16;
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 32) | static_cast<uint32_t>(ch);
    auto it = m_charWidths.find(key);
    if (it != m_charWidths.end()) return it->second;
    if (m_charWidths.size() >= kMaxRemembered) m_charWidths.clear();
    const int width = Render_MeasureText(std::wstring(1, ch), size).x;
    m_charWidths.emplace(key, width);
    return width;
}

// The sample has a tall letter and one reaching below the line. Once 1024 sizes are kept, new ones
// are measured at each call, so the table stays bounded.
int Kite2DDevice::Render_LineHeight(int size) {
    auto it = m_lineHeights.find(size);
    if (it != m_lineHeights.end()) return it->second;
    const int height = Render_MeasureText(L"Ag", size).y;
    if (m_lineHeights.size() < 1024) m_lineHeights.emplace(size, height);
    return height;
}

uint64_t Kite2DDevice::Render_TextLayoutsMade() const { return m_text->LayoutsMade(); }

// Cairo's clip can only shrink, so each call starts again from the frame's region; otherwise a
// second clip would be cut to the first. Null gives the whole buffer, still limited to the dirty
// region during an update.
void Kite2DDevice::Render_SetClipping(const Kite2DRect* rect) {
    if (!m_cr) return;
    Kite2DRect whole(0, 0, System_GetWidth(), System_GetHeight());
    m_clip = rect ? rect->Intersect(whole) : whole;
    ClipToFrame();
    cairo_rectangle(m_cr, m_clip.left, m_clip.top, m_clip.Width(), m_clip.Height());
    cairo_clip(m_cr);
}

void Kite2DDevice::System_SetClipboard(ClipboardGet get, ClipboardSet set) {
    m_clipGet = std::move(get);
    m_clipSet = std::move(set);
}

std::wstring Kite2DDevice::Clipboard_Get() const { return m_clipGet ? m_clipGet() : m_clipboard; }

// The text is kept here even when a setter takes it, so Clipboard_Get can return it if no getter
// was given.
void Kite2DDevice::Clipboard_Set(const std::wstring& text) {
    m_clipboard = text;
    if (m_clipSet) m_clipSet(text);
}

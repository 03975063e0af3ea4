// The drawing device: a cairo ARGB32 back buffer the size of the window, the opened ".pk" packs,
// textures, text (pango) and clipping. It never touches a window system: the owner of the window
// registers a presenter that receives the finished back buffer after every Delivery_Paint.
//
// The back buffer keeps its pixels between frames. The window tree reports the places whose look
// changed (Render_Invalidate); a tree paint repaints only those places and nothing at all when
// none changed, so a quiet window costs no drawing however often its paint timer fires.
//
// Pack layout (".pk"): a ZIP file; each picture is one entry named by its path with backslashes
// ("Skin\0.png", PNG/JPEG/BMP/GIF). A picture with several frames is a horizontal strip of equal
// frames, and beside it an entry with the same name plus ".ani" holds "key=value" lines:
// "frames=N" (2..256), optionally "fps=F" (default 10) and "loop=0|1" (default 1). Names are
// matched ignoring case and slash direction; the packs opened first win.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

class Kite2DTexture;
class Kite2DSprite;
class Kite2DDrawListener;
struct Kite2DDrawnPicture;
class Kite2DWindows;
namespace kite2d {
class Kite2DDirtyRegion;
class Kite2DPack;
class Kite2DTextRenderer;
}  // namespace kite2d

typedef Kite2DTexture* HTEXTURE;

class Kite2DDevice {
public:
    // Receives the finished frame: BGRA premultiplied rows of stride bytes. A frame equal to the
    // one presented before is not presented again.
    using Presenter = std::function<void(const unsigned char* pixels, int width, int height, int stride)>;

    Kite2DDevice();
    ~Kite2DDevice();
    Kite2DDevice(const Kite2DDevice&) = delete;
    Kite2DDevice& operator=(const Kite2DDevice&) = delete;

    // window is kept as the master handle only; 1 on success.
    int System_Initialize(void* window, int width = 1024, int height = 738);
    // A new size gives the device a back buffer of its own again.
    int System_Resize(int width, int height);
    // Draws from now on into `surface`, an ARGB32 image surface of the device's size that its owner
    // shows (a window's own), so that presenting copies nothing; the device keeps a reference until
    // a resize or another surface. 1 when taken (or already the back buffer), 0 when it does not fit.
    int System_DrawInto(cairo_surface_t* surface);
    void System_SetPresenter(Presenter presenter);
    // While the presenter runs: the part of the back buffer the frame repainted (all of it after a
    // full repaint). The rest is as presented before, so a presenter need copy no more.
    Kite2DRect System_GetPresentRect() const { return FrameExtents(); }
    // While a frame is drawn: the places it repaints (null: all of the buffer). Outside them the
    // buffer keeps what an earlier frame drew.
    const cairo_region_t* System_GetFrameRegion() const { return m_frame; }
    void* System_GetWindow() const { return m_window; }
    int System_GetWidth() const;
    int System_GetHeight() const;
    // Starts a frame of the whole buffer: clears the back buffer, resets clipping and advances the
    // frame timer.
    void System_BeginScene();
    // Starts a frame of the places invalidated since the last one: drawing, the clear and every
    // clipping stay inside them. 0, and no frame, when nothing was invalidated.
    int System_BeginUpdate();
    // Ends a frame and hands it to the presenter.
    void System_EndScene();
    // Marks a place of the back buffer for the next System_BeginUpdate; any thread.
    void Render_Invalidate(const Kite2DRect& rect);
    void Render_InvalidateAll();
    // The window no longer shows what was presented (its surface erased, the window shown again):
    // the next frame repaints all of the buffer and is presented whatever it compares to. On the
    // thread that paints.
    void Render_InvalidateShown();
    bool Render_IsInvalid() const;
    // Called each time a place is marked while none was, on the thread that marked it (any): an
    // owner that paints on demand wakes its painting thread there instead of looking at intervals.
    void Render_SetInvalidListener(std::function<void()> listener);
    // The smallest rectangle holding every place marked since the last frame; empty when none is.
    Kite2DRect Render_InvalidExtents() const;
    cairo_surface_t* System_GetBackBuffer() const {
        ClearIfPending();
        return m_backBuffer;
    }
    cairo_t* System_GetCairo() const {
        ClearIfPending();
        return m_cr;
    }

    // Opens a pack for later loads by name; 1 when opened.
    int Resource_LoadZIP(const wchar_t* path);
    // 1 when a picture of that name is in one of the opened packs.
    int Resource_Exists(const wchar_t* name) const;
    // Names (lower case, backslashes) of every entry of the opened packs.
    std::vector<std::string> Resource_List() const;
    // The packs, as their paths were given, that could not be opened or hold damaged entries
    // (found when opened or when read): some of the pictures they should give are missing.
    std::vector<std::wstring> Resource_Damaged() const;

    // Pack pictures by name (cached; shared), else a loose picture file; 1 and *sprite on success.
    int System_LoadSprite(const wchar_t* name, Kite2DSprite** sprite);
    // A sprite over a texture the caller owns (release the sprite before the texture).
    int System_LoadSprite(HTEXTURE texture, Kite2DSprite** sprite);

    HTEXTURE Texture_Create(int width, int height);
    // A texture every pixel of which its writer keeps opaque (a video frame): drawn by copying its
    // pixels, not by blending them. Its alpha bytes are not read.
    HTEXTURE Texture_CreateOpaque(int width, int height);
    // A picture by pack name or file path as a texture of the caller's (Texture_Release it).
    HTEXTURE Texture_Load(const wchar_t* nameOrPath);
    // Pixels of the texture: width x height x 4 bytes, blue, green, red, alpha, rows back to back.
    unsigned char* Texture_Lock(HTEXTURE texture);
    void Texture_Unlock(HTEXTURE texture);
    void Texture_Release(HTEXTURE texture);
    int Texture_Width(HTEXTURE texture) const;
    int Texture_Height(HTEXTURE texture) const;

    // Seconds between the last two frames (System_BeginScene), 0 before the second frame.
    float Timer_GetDelta() const { return m_delta; }
    // Uniform in [min, max]; the bounds are swapped when min > max.
    int Random_Int(int min, int max);
    // Restarts the sequence: the same seed gives the same numbers.
    void Random_Seed(unsigned seed) { m_random.seed(seed); }
    float Random_Float(float min, float max);

    void Render_Fill(int left, int top, int right, int bottom, K2DCOLOR color);
    void Render_Fill(const Kite2DRect& rect, K2DCOLOR color);
    // A frame of width pixels inside the rectangle.
    void Render_Box(const Kite2DRect& rect, K2DCOLOR color, int width = 1);
    // Pixel height of later texts; flags bit 0: bold.
    void Render_SetTextConfig(int size, int flags = 0);
    int Render_GetTextSize() const { return m_textSize; }
    int Render_GetTextFlags() const { return m_textFlags; }
    // Draws text in the rectangle with K2D_DT_* format bits; with K2D_DT_CALCRECT draws nothing
    // and sets right/bottom to the text's extent. Returns the text height.
    int Render_Text(const wchar_t* text, Kite2DRect* rect, unsigned format, K2DCOLOR color);
    template <class R>
    int Render_Text(const wchar_t* text, R* rect, unsigned format, K2DCOLOR color) {
        Kite2DRect r(*rect);
        int h = Render_Text(text, &r, format, color);
        r.CopyTo(rect);
        return h;
    }
    // Width and height of a single-line text at the given size.
    Kite2DPoint Render_MeasureText(const std::wstring& text, int size, int wrapWidth = -1);
    // The width of one character and the height of a line at the given size, remembered: rich
    // texts lay out a character at a time, and every chat row asks for the same characters.
    int Render_MeasureChar(wchar_t ch, int size);
    int Render_LineHeight(int size);
    // How many texts were laid out so far: a text drawn or measured again with the same size, width
    // and format reuses its layout.
    uint64_t Render_TextLayoutsMade() const;
    void Render_GetClipping(Kite2DRect* rect) const { *rect = m_clip; }
    template <class R>
    void Render_GetClipping(R* rect) const {
        m_clip.CopyTo(rect);
    }
    // nullptr: the whole back buffer.
    void Render_SetClipping(const Kite2DRect* rect);
    template <class R>
    void Render_SetClipping(const R* rect) {
        if (!rect) return Render_SetClipping(static_cast<const Kite2DRect*>(nullptr));
        Kite2DRect r(*rect);
        Render_SetClipping(&r);
    }

    // Benchmarks and tests only (see Kite2DDrawListener.h): hears every later draw; nullptr stops.
    void Render_SetDrawListener(Kite2DDrawListener* listener) { m_listener = listener; }
    // Tests only: every device made from now on in this process gets a listener of its own from
    // `watch` (called with the new device; nullptr: none), which hears beside the one set above
    // and ends with the device. An empty function stops it for later devices.
    using DrawWatch = std::function<std::unique_ptr<Kite2DDrawListener>(Kite2DDevice&)>;
    static void Render_WatchEveryDevice(DrawWatch watch);

    // Text put on the clipboard by the edits; the window owner may connect it to the system's.
    using ClipboardGet = std::function<std::wstring()>;
    using ClipboardSet = std::function<void(const std::wstring&)>;
    void System_SetClipboard(ClipboardGet get, ClipboardSet set);
    std::wstring Clipboard_Get() const;
    void Clipboard_Set(const std::wstring& text);

private:
    std::shared_ptr<Kite2DTexture> LoadPicture(const wchar_t* nameOrPath, bool cache);
    HTEXTURE CreateTexture(cairo_format_t format, int width, int height);
    std::shared_ptr<Kite2DTexture> ReadPackPicture(const std::string& key, bool opaqueFormat);
    std::shared_ptr<Kite2DTexture> ReadLoosePicture(const std::string& path, bool opaqueFormat);
    void ReadFrames(const std::string& key, Kite2DTexture& texture);
    void CreateBackBuffer(int width, int height);
    // Takes over the reference to `surface` as the back buffer.
    void UseBackBuffer(cairo_surface_t* surface);
    bool FrameChanged();
    void ClearIfPending() const;
    bool CoversFrame(int left, int top, int right, int bottom) const;
    void StartFrame();
    // Whether the frame is painted over by one opaque window (Delivery_Paint found it).
    void CoverFrame(bool covered);
    void ClipToFrame() const;
    Kite2DRect FrameExtents() const;
    // Hands a picture just drawn with the current matrix to the listener (only while one is set).
    void HearPicture(Kite2DDrawnPicture& picture) const;
    bool Heard() const { return m_listener || m_watch; }
    // Calls `hear` with each listener there is.
    template <class Hear>
    void Tell(Hear hear) const {
        if (m_watch) hear(*m_watch);
        if (m_listener) hear(*m_listener);
    }
    friend class Kite2DSprite;
    friend class Kite2DWindows;
    std::shared_ptr<Kite2DTexture> Shared(HTEXTURE texture) const;

    void* m_window = nullptr;
    cairo_surface_t* m_backBuffer = nullptr;
    cairo_t* m_cr = nullptr;
    // The frame's black clear waits for the first drawing: when that is an opaque fill of the whole
    // buffer, the clear is skipped (a quiet window repaints every tick; the clear was a full write).
    mutable bool m_clearPending = false;
    Kite2DRect m_clip;
    std::shared_ptr<kite2d::Kite2DDirtyRegion> m_dirty;
    cairo_region_t* m_frame = nullptr;  // the places the current frame repaints; null: all
    // While a tree paints: the opaque window covering all the frame repaints; the windows painted
    // before it lie beneath it there and are not painted.
    Kite2DWindows* m_cover = nullptr;
    Presenter m_presenter;
    std::vector<unsigned char> m_presented;  // the last presented frame; empty: present the next one
    bool m_covered = false;                  // the current frame, by an opaque window
    Kite2DRect m_unkept;                     // presented but not in m_presented
    std::vector<std::unique_ptr<kite2d::Kite2DPack>> m_packs;
    std::vector<std::wstring> m_packPaths;                             // as given, one per pack
    std::vector<std::wstring> m_unopened;                              // packs that could not be opened
    std::map<std::string, std::shared_ptr<Kite2DTexture>> m_pictures;  // by NameKey
    std::map<std::string, std::string> m_failed;                       // NameKey -> stamp of what failed
    std::map<HTEXTURE, std::shared_ptr<Kite2DTexture>> m_owned;        // handed-out textures
    std::unique_ptr<kite2d::Kite2DTextRenderer> m_text;
    std::unordered_map<uint64_t, int> m_charWidths;  // (size << 32 | character) -> width
    std::unordered_map<int, int> m_lineHeights;      // size -> height
    int m_textSize = 12;
    int m_textFlags = 0;
    std::mt19937 m_random;
    double m_lastFrame = -1;
    float m_delta = 0;
    Kite2DDrawListener* m_listener = nullptr;
    std::unique_ptr<Kite2DDrawListener> m_watch;
    ClipboardGet m_clipGet;
    ClipboardSet m_clipSet;
    std::wstring m_clipboard;
};

// Sets the device's text configuration for a scope and puts the caller's back afterwards, so a
// control drawing its text leaves the panel's configuration as it found it.
class Kite2DTextConfigScope {
public:
    Kite2DTextConfigScope(Kite2DDevice* device, int size, int flags = 0)
        : m_device(device), m_size(device->Render_GetTextSize()), m_flags(device->Render_GetTextFlags()) {
        device->Render_SetTextConfig(size, flags);
    }
    ~Kite2DTextConfigScope() { m_device->Render_SetTextConfig(m_size, m_flags); }
    Kite2DTextConfigScope(const Kite2DTextConfigScope&) = delete;
    Kite2DTextConfigScope& operator=(const Kite2DTextConfigScope&) = delete;

private:
    Kite2DDevice* m_device;
    int m_size, m_flags;
};

// Narrows the clipping to a rectangle for a scope and restores the previous clipping afterwards.
class Kite2DClipScope {
public:
    Kite2DClipScope(Kite2DDevice* device, const Kite2DRect& rect) : m_device(device) {
        device->Render_GetClipping(&m_saved);
        Kite2DRect inner = m_saved.Intersect(rect);
        device->Render_SetClipping(&inner);
    }
    ~Kite2DClipScope() { m_device->Render_SetClipping(&m_saved); }
    Kite2DClipScope(const Kite2DClipScope&) = delete;
    Kite2DClipScope& operator=(const Kite2DClipScope&) = delete;

private:
    Kite2DDevice* m_device;
    Kite2DRect m_saved;
};

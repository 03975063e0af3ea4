/*
 * Creates a cairo image surface over a System V shared memory segment that the X server also
 * attaches, then has the server copy rectangles from it into a window. A Shared record, hung on
 * the surface as user data, ties together the segment, the XImage describing it and the display.
 * PutShmSurface finds the record there, and cairo calls release when the surface is destroyed,
 * which leaves the teardown to an idle callback.
 */
#include "ShmSurface.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdk.h>
#include <glib.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::window {

namespace {

// Kept on the heap because the XImage holds a pointer to segment, which must stay at one address
// as long as the image lives.
struct Shared {
    Display* display = nullptr;
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
};

// Only the address matters: cairo tells user data apart by the key's pointer.
const cairo_user_data_key_t kSharedKey{};

// The X calls stay on the thread that made the surface (the back end's), wherever it is dropped.
gboolean detach(gpointer data) {
    auto* shared = static_cast<Shared*>(data);
    XShmDetach(shared->display, &shared->segment);
    shared->image->data = nullptr;  // the segment is not the image's to free
    XDestroyImage(shared->image);
    shmdt(shared->segment.shmaddr);
    delete shared;
    return G_SOURCE_REMOVE;
}

void release(void* data) { g_idle_add(detach, data); }

// Cairo's ARGB32 is a native-endian 32-bit pixel, so the masks, byte order and row length must all
// agree for both sides to share the bytes unconverted. A width of 100 needs rows of 400 bytes.
bool laidOutAsCairo(const XImage* image, int width) {
    return image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
           image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
           image->bytes_per_line == cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
}

}  // namespace

cairo_surface_t* CreateShmSurface(Display* display, Visual* visual, int depth, int width, int height) {
    if (!XShmQueryExtension(display) || depth != DefaultDepth(display, DefaultScreen(display)) || width <= 0 ||
        height <= 0)
        return nullptr;
    auto* shared = new Shared;
    shared->display = display;
    shared->image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &shared->segment, width, height);
    if (!shared->image || !laidOutAsCairo(shared->image, width)) {
        // The image has no pixel memory yet, so destroying it frees only the structure.
        if (shared->image) XDestroyImage(shared->image);
        delete shared;
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(shared->image->bytes_per_line) * height;
    shared->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = shared->segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(shared->segment.shmid, nullptr, 0);
    bool attached = memory != reinterpret_cast<void*>(-1);
    if (attached) {
        shared->segment.shmaddr = shared->image->data = static_cast<char*>(memory);
        // The server only reads the pixels, so it attaches without write access.
        shared->segment.readOnly = True;
        attached = XShmAttach(display, &shared->segment);
        // Makes the server handle the attach before the segment is marked for removal below.
        XSync(display, False);
    }
    // Gone from the system once both sides let go, even if the program dies.
    if (shared->segment.shmid >= 0) shmctl(shared->segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
        shared->image->data = nullptr;
        XDestroyImage(shared->image);
        delete shared;
        return nullptr;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shared->segment.shmaddr),
                                            CAIRO_FORMAT_ARGB32, width, height, shared->image->bytes_per_line);
    // From here the surface owns shared, and release runs once its last reference goes.
    cairo_surface_set_user_data(surface, &kSharedKey, shared, release);
    return surface;
}

bool PutShmSurface(cairo_surface_t* surface, Display* display, Drawable drawable, const cairo_rectangle_int_t& rect,
                   int dx, int dy) {
    auto* shared = static_cast<Shared*>(cairo_surface_get_user_data(surface, &kSharedKey));
    if (!shared || shared->display != display) return false;
    const cairo_rectangle_int_t whole{0, 0, shared->image->width, shared->image->height};
    cairo_rectangle_int_t box;
    // Clips to the image: with a width of 100, x 90 and width 20 leave 10 columns, drawn from 90 +
    // dx. A rectangle wholly outside counts as done.
    if (!gdk_rectangle_intersect(&rect, &whole, &box)) return true;
    // Cairo may still hold drawing back; it must reach the memory before the server reads it.
    cairo_surface_flush(surface);
    XShmPutImage(display, drawable, DefaultGC(display, DefaultScreen(display)), shared->image, box.x, box.y, box.x + dx,
                 box.y + dy, box.width, box.height, False);
    // The server reads the pixels when it handles the request; they must not change before.
    XSync(display, False);
    return true;
}

}  // namespace platform::window

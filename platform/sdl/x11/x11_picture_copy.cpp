// The scaled picture presented through the X server (x11_picture_copy.h):
// shared memory, a pixmap and X rendering. Writes its own two records only.
#include "platform/sdl/x11/x11_picture_copy.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/Xproto.h>
#include <X11/extensions/shmproto.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// The picture goes to the server at its own size through shared memory,
// into a pixmap; the server scales it from there into the window (X
// rendering with a transform, nearest pixel), in its own process while the
// next frame is drawn. Sending the scaled picture instead would mean
// writing and copying three times as many pixels in ours. A server that
// cannot reach our shared memory (another machine, or a sandbox with IPC
// of its own), or a system that lets us make none (a container's shmmax, a
// seccomp profile), gets the picture through the connection instead:
// measured, that costs a fraction of what scaling with GL on a software
// renderer does.
struct PictureCopy {
    Display* display;
    Window window;
    Visual* visual;
    int depth;
    GC gc;
    XImage* image;  // picture-sized, in shared memory or in `plain`; GL reads into it
    XShmSegmentInfo segment;
    int attached;
    uint32_t* plain;  // the picture's pixels when the server cannot share memory
    Pixmap pixmap;
    Picture source;  // the pixmap, with the scaling transform
    Picture target;  // the window
    int outputWidth, outputHeight;
    int x, y, width, height;  // the picture's rectangle, from the top left
    int pictureWidth, pictureHeight;
    int barsOwed;  // the bars are filled again at the next present
};
PictureCopy copy;

// Errors the server reports about the copy's own resources are the copy's
// business, not the program's end: the server frees the window's Picture
// with the window, and one that cannot map our shared memory refuses it
// only at the next round trip. Kept apart from the copy's record because
// such reports come after the resources are freed, and because a refusal
// holds for the whole run.
struct CopyErrors {
    Display* display;
    int shmOpcode;
    XID owned[16];  // the latest resources the copy made, freed ones too
    int nextOwned;
    int shmRefused;
    int refusalTold;
};
CopyErrors errors;

// Shared memory our own side could not make or map. Like the server's
// refusal it holds for the whole run, and it holds on any display.
struct OwnRefusal {
    int refused;
    int told;
};
OwnRefusal ownRefusal;

void own(XID id)
{
    errors.owned[errors.nextOwned] = id;
    errors.nextOwned = (errors.nextOwned + 1) % static_cast<int>(sizeof errors.owned / sizeof errors.owned[0]);
}

// Nothing here waits for the server, which may be gone: the requests go
// out with the next one, or with the connection.
void freeImage()
{
    if (copy.target) XRenderFreePicture(copy.display, copy.target);
    if (copy.source) XRenderFreePicture(copy.display, copy.source);
    if (copy.pixmap) XFreePixmap(copy.display, copy.pixmap);
    copy.target = 0;
    copy.source = 0;
    copy.pixmap = 0;
    if (copy.attached) XShmDetach(copy.display, &copy.segment);
    copy.attached = 0;
    if (copy.image) {
        copy.image->data = nullptr;
        XDestroyImage(copy.image);
        copy.image = nullptr;
    }
    if (copy.segment.shmaddr) {
        shmdt(copy.segment.shmaddr);
        copy.segment.shmaddr = nullptr;
    }
    std::free(copy.plain);
    copy.plain = nullptr;
}

// GL writes its rows packed, 4 bytes a pixel.
bool packedRows(const XImage* image, int width)
{
    return image && image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->bytes_per_line == 4 * width;
}

bool makeSharedImage(int width, int height)
{
    copy.image = XShmCreateImage(copy.display, copy.visual, static_cast<unsigned>(copy.depth), ZPixmap, nullptr,
                                 &copy.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!packedRows(copy.image, width)) return false;
    size_t bytes = static_cast<size_t>(copy.image->bytes_per_line) * height;
    copy.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (copy.segment.shmid < 0) {
        ownRefusal.refused = 1;
        return false;
    }
    void* memory = shmat(copy.segment.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides have let go,
    // whichever way the program ends.
    shmctl(copy.segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) {
        ownRefusal.refused = 1;
        return false;
    }
    copy.segment.shmaddr = static_cast<char*>(memory);
    copy.image->data = copy.segment.shmaddr;
    copy.segment.readOnly = True;
    if (!XShmAttach(copy.display, &copy.segment)) return false;
    copy.attached = 1;
    own(copy.segment.shmseg);
    // A refusal comes back as an error, which the round trip brings.
    XSync(copy.display, False);
    // The server never made the segment, so there is no attach to undo.
    if (errors.shmRefused) copy.attached = 0;
    return !errors.shmRefused;
}

bool makePlainImage(int width, int height)
{
    size_t bytes = static_cast<size_t>(width) * height * 4;
    copy.plain = static_cast<uint32_t*>(std::malloc(bytes));
    if (!copy.plain) return false;
    copy.image = XCreateImage(copy.display, copy.visual, static_cast<unsigned>(copy.depth), ZPixmap, 0,
                              reinterpret_cast<char*>(copy.plain), static_cast<unsigned>(width),
                              static_cast<unsigned>(height), 32, 4 * width);
    return packedRows(copy.image, width);
}

bool makeImage(int width, int height)
{
    if (!errors.shmRefused && !ownRefusal.refused) {
        if (makeSharedImage(width, height)) return true;
        freeImage();
        if (!errors.shmRefused && !ownRefusal.refused) return false;
    }
    if (ownRefusal.refused && !ownRefusal.told) {
        std::fprintf(stderr, "SKAVO: shared memory cannot be made here; the picture goes through the connection\n");
        ownRefusal.told = 1;
    } else if (errors.shmRefused && !errors.refusalTold) {
        std::fprintf(stderr, "SKAVO: the X server cannot use shared memory; the picture goes through the connection\n");
        errors.refusalTold = 1;
    }
    return makePlainImage(width, height);
}

// The window's pixel (x, y) shows the picture's pixel its centre falls on;
// GL's rows run from the bottom, so the transform also turns it upright.
bool makePictures()
{
    XRenderPictFormat* format = XRenderFindVisualFormat(copy.display, copy.visual);
    if (!format) return false;
    copy.pixmap = XCreatePixmap(copy.display, copy.window, static_cast<unsigned>(copy.pictureWidth),
                                static_cast<unsigned>(copy.pictureHeight), static_cast<unsigned>(copy.depth));
    copy.source = XRenderCreatePicture(copy.display, copy.pixmap, format, 0, nullptr);
    copy.target = XRenderCreatePicture(copy.display, copy.window, format, 0, nullptr);
    own(copy.pixmap);
    own(copy.source);
    own(copy.target);
    double scaleX = static_cast<double>(copy.pictureWidth) / copy.width;
    double scaleY = static_cast<double>(copy.pictureHeight) / copy.height;
    XTransform transform = {{
        {XDoubleToFixed(scaleX), 0, 0},
        {0, XDoubleToFixed(-scaleY), XDoubleToFixed(copy.pictureHeight)},
        {0, 0, XDoubleToFixed(1.0)},
    }};
    XRenderSetPictureTransform(copy.display, copy.source, &transform);
    XRenderSetPictureFilter(copy.display, copy.source, FilterNearest, nullptr, 0);
    return true;
}

void fillBars()
{
    const XRectangle bars[4] = {
        {0, 0, static_cast<unsigned short>(copy.x), static_cast<unsigned short>(copy.outputHeight)},
        {static_cast<short>(copy.x + copy.width), 0,
         static_cast<unsigned short>(copy.outputWidth - copy.x - copy.width),
         static_cast<unsigned short>(copy.outputHeight)},
        {static_cast<short>(copy.x), 0, static_cast<unsigned short>(copy.width), static_cast<unsigned short>(copy.y)},
        {static_cast<short>(copy.x), static_cast<short>(copy.y + copy.height), static_cast<unsigned short>(copy.width),
         static_cast<unsigned short>(copy.outputHeight - copy.y - copy.height)},
    };
    XRenderColor black = {0, 0, 0, 0xFFFF};
    XRenderFillRectangles(copy.display, PictOpSrc, copy.target, &black, bars, 4);
}

}  // namespace

bool x11CopyAvailable(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    int eventBase = 0, errorBase = 0;
    if (!XShmQueryExtension(display) || !XRenderQueryExtension(display, &eventBase, &errorBase) ||
        !XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        return false;
    }
    Visual* visual = attributes.visual;
    bool rgb = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (!rgb || (attributes.depth != 24 && attributes.depth != 32)) return false;
    copy = PictureCopy{};
    copy.display = display;
    copy.window = info.info.x11.window;
    copy.visual = visual;
    copy.depth = attributes.depth;
    copy.gc = XCreateGC(display, copy.window, 0, nullptr);
    if (errors.display != display) {
        int event = 0, error = 0;
        errors = CopyErrors{};
        errors.display = display;
        XQueryExtension(display, "MIT-SHM", &errors.shmOpcode, &event, &error);
    }
    own(XGContextFromGC(copy.gc));
    return true;
}

bool x11CopyResize(int outputWidth, int outputHeight, int x, int y, int width, int height, int pictureWidth,
                   int pictureHeight)
{
    if (!copy.display) return false;
    bool same = copy.image && copy.outputWidth == outputWidth && copy.outputHeight == outputHeight &&
                copy.x == x && copy.y == y && copy.width == width && copy.height == height &&
                copy.pictureWidth == pictureWidth && copy.pictureHeight == pictureHeight;
    if (same) return true;
    freeImage();
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return false;
    copy.outputWidth = outputWidth;
    copy.outputHeight = outputHeight;
    copy.x = x;
    copy.y = y;
    copy.width = width;
    copy.height = height;
    copy.pictureWidth = pictureWidth;
    copy.pictureHeight = pictureHeight;
    copy.barsOwed = 1;
    if (!makeImage(pictureWidth, pictureHeight) || !makePictures()) {
        freeImage();
        return false;
    }
    return true;
}

// The server must have taken the last picture out of the shared memory
// before GL writes the next one there; it had the whole frame's drawing to
// do so. Without shared memory the wait keeps us from running frames ahead
// of the server.
uint32_t* x11CopyPicture()
{
    if (!copy.image) return nullptr;
    XSync(copy.display, False);
    return reinterpret_cast<uint32_t*>(copy.image->data);
}

void x11CopyPresent()
{
    if (!copy.image) return;
    if (copy.plain) {
        XPutImage(copy.display, copy.pixmap, copy.gc, copy.image, 0, 0, 0, 0, static_cast<unsigned>(copy.pictureWidth),
                  static_cast<unsigned>(copy.pictureHeight));
    } else {
        XShmPutImage(copy.display, copy.pixmap, copy.gc, copy.image, 0, 0, 0, 0,
                     static_cast<unsigned>(copy.pictureWidth), static_cast<unsigned>(copy.pictureHeight), False);
    }
    // The bars change only when the window was sized or uncovered.
    if (copy.barsOwed) {
        fillBars();
        copy.barsOwed = 0;
    }
    XRenderComposite(copy.display, PictOpSrc, copy.source, None, copy.target, 0, 0, 0, 0, copy.x, copy.y,
                     static_cast<unsigned>(copy.width), static_cast<unsigned>(copy.height));
    XFlush(copy.display);
}

void x11CopyExposed()
{
    copy.barsOwed = 1;
}

void x11CopyEnd()
{
    if (!copy.display) return;
    freeImage();
    XFreeGC(copy.display, copy.gc);
    copy = PictureCopy{};
}

bool x11CopyTakesError(const void* display, unsigned long resource, int request, int minorRequest)
{
    if (!errors.display || display != errors.display) return false;
    if (errors.shmOpcode != 0 && request == errors.shmOpcode && minorRequest == X_ShmAttach) {
        errors.shmRefused = 1;
        return true;
    }
    for (XID id : errors.owned) {
        if (id != 0 && resource == id) return true;
    }
    return false;
}

#else

bool x11CopyAvailable(SDL_Window*)
{
    return false;
}
bool x11CopyResize(int, int, int, int, int, int, int, int)
{
    return false;
}
uint32_t* x11CopyPicture()
{
    return nullptr;
}
void x11CopyPresent() {}
void x11CopyExposed() {}
void x11CopyEnd() {}
bool x11CopyTakesError(const void*, unsigned long, int, int)
{
    return false;
}

#endif

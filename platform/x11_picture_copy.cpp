/*
 * Shows a 32-bit picture in an X window by scaling it in memory and handing it to the server
 * through a shared memory image as large as the output. x11CopyAvailable comes first and fills the
 * one shared record; x11CopyResize then builds the image, the picture buffer and the lookup
 * tables. For each frame the caller writes into the buffer from x11CopyPicture and calls
 * x11CopyPresent, which scales by nearest pixel and sends the result. x11CopyEnd releases it all.
 * Built without X11, the same calls report failure or do nothing.
 */
#include "platform/x11_picture_copy.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// A null display means there is no usable window, a null picture that no resize has succeeded
// since the last release. The functions below test these two before they work.
struct PictureCopy {
    Display* display;
    Window window;
    Visual* visual;
    int depth;
    GC gc;
    XImage* image;
    XShmSegmentInfo segment;
    // Set while the server has been asked to attach the segment, so a detach is owed before the
    // memory goes.
    int attached;
    uint32_t* picture;
    int pictureWidth;
    int pictureHeight;
    int* sourceColumn;  // for each column of the rectangle
    int* sourceRow;     // for each row of the rectangle, from the top; rows of the picture from the bottom
    // Where the scaled picture sits inside the output; the rest of the image is the bars.
    int x, y, width, height;
    int barsOwed;  // the whole window is sent, bars and all, at the next present
};
PictureCopy copy;

// Copes with a half-built image, as each part is tested and then cleared. The order matters: the
// server lets go before this process unmaps the memory.
void freeImage()
{
    if (copy.attached) {
        XShmDetach(copy.display, &copy.segment);
        XSync(copy.display, False);
        copy.attached = 0;
    }
    if (copy.image) {
        // The pixels belong to the shared segment, not to the image record; shmdt below lets them
        // go.
        copy.image->data = nullptr;
        XDestroyImage(copy.image);
        copy.image = nullptr;
    }
    if (copy.segment.shmaddr) {
        shmdt(copy.segment.shmaddr);
        copy.segment.shmaddr = nullptr;
    }
}

void freeTables()
{
    std::free(copy.picture);
    std::free(copy.sourceColumn);
    std::free(copy.sourceRow);
    copy.picture = nullptr;
    copy.sourceColumn = nullptr;
    copy.sourceRow = nullptr;
}

// On failure it leaves whatever it had made in the record, and the caller clears that with
// freeImage.
bool makeImage(int width, int height)
{
    copy.image = XShmCreateImage(copy.display, copy.visual, static_cast<unsigned>(copy.depth), ZPixmap, nullptr,
                                 &copy.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Present stores whole uint32_t pixels with no conversion, so any other pixel size or byte
    // order is refused.
    if (!copy.image || copy.image->bits_per_pixel != 32 || copy.image->byte_order != LSBFirst) return false;
    size_t bytes = static_cast<size_t>(copy.image->bytes_per_line) * height;
    copy.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (copy.segment.shmid < 0) return false;
    void* memory = shmat(copy.segment.shmid, nullptr, 0);
    // Marked for removal at once: it goes when both sides have let go,
    // whichever way the program ends.
    shmctl(copy.segment.shmid, IPC_RMID, nullptr);
    if (memory == reinterpret_cast<void*>(-1)) return false;
    // Stored only after the check for -1, so freeImage never detaches an address that was not
    // mapped.
    copy.segment.shmaddr = static_cast<char*>(memory);
    copy.image->data = copy.segment.shmaddr;
    copy.segment.readOnly = True;
    std::memset(copy.image->data, 0, bytes);  // the bars
    if (!XShmAttach(copy.display, &copy.segment)) return false;
    copy.attached = 1;
    XSync(copy.display, False);
    return true;
}

}  // namespace

bool x11CopyAvailable(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, info.info.x11.window, &attributes)) {
        return false;
    }
    Visual* visual = attributes.visual;
    // With these masks a pixel is 0xRRGGBB, which lets the picture's values be copied as they are.
    bool rgb = visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
    if (!rgb || (attributes.depth != 24 && attributes.depth != 32)) return false;
    // The record is replaced without freeing, so an earlier one has to be ended with x11CopyEnd
    // first. A refused window returns above and leaves the record as it was.
    copy = PictureCopy{};
    copy.display = display;
    copy.window = info.info.x11.window;
    copy.visual = visual;
    copy.depth = attributes.depth;
    copy.gc = XCreateGC(display, copy.window, 0, nullptr);
    return true;
}

// The rectangle must lie inside the output, since present writes its rows without clipping. A
// rebuild frees the old picture, so the pointer from x11CopyPicture has to be fetched again, and
// the new buffer starts with unset contents.
bool x11CopyResize(int outputWidth, int outputHeight, int x, int y, int width, int height, int pictureWidth,
                   int pictureHeight)
{
    if (!copy.display) return false;
    bool sameOutput = copy.image && copy.image->width == outputWidth && copy.image->height == outputHeight;
    // After a failed attempt the picture is null, so asking again for the same sizes tries afresh.
    bool sameRect = copy.picture && copy.x == x && copy.y == y && copy.width == width && copy.height == height &&
                    copy.pictureWidth == pictureWidth && copy.pictureHeight == pictureHeight;
    if (sameOutput && sameRect) return true;
    freeImage();
    freeTables();
    if (width <= 0 || height <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return false;
    if (!makeImage(outputWidth, outputHeight)) {
        freeImage();
        return false;
    }
    copy.x = x;
    copy.y = y;
    copy.width = width;
    copy.height = height;
    copy.pictureWidth = pictureWidth;
    copy.pictureHeight = pictureHeight;
    copy.barsOwed = 1;
    copy.picture = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * pictureWidth * pictureHeight));
    copy.sourceColumn = static_cast<int*>(std::malloc(sizeof(int) * width));
    copy.sourceRow = static_cast<int*>(std::malloc(sizeof(int) * height));
    if (!copy.picture || !copy.sourceColumn || !copy.sourceRow) {
        freeTables();
        freeImage();
        return false;
    }
    // Each pixel of the rectangle shows the picture's pixel its centre
    // falls on.
    for (int column = 0; column < width; ++column) {
        // For a picture 800 wide shown 1600 wide, columns 0 and 1 give 0 (800 / 3200, 2400 /
        // 3200), column 2 gives 1 and column 1599 gives 799. The 64-bit product keeps large sizes
        // from overflowing.
        copy.sourceColumn[column] = static_cast<int>((2LL * column + 1) * pictureWidth / (2LL * width));
    }
    for (int row = 0; row < height; ++row) {
        int fromTop = static_cast<int>((2LL * row + 1) * pictureHeight / (2LL * height));
        // The picture's first row is its bottom one: with 600 rows, the top of the rectangle reads
        // row 599.
        copy.sourceRow[row] = pictureHeight - 1 - fromTop;
    }
    return true;
}

uint32_t* x11CopyPicture()
{
    return copy.picture;
}

void x11CopyPresent()
{
    if (!copy.image || !copy.picture) return;
    // The server must have taken the last frame's picture before this one
    // overwrites it; it had the whole frame's drawing to do so.
    XSync(copy.display, False);
    const int stride = copy.image->bytes_per_line / 4;
    uint32_t* pixels = reinterpret_cast<uint32_t*>(copy.image->data);
    const uint32_t* previous = nullptr;
    int previousSource = -1;
    for (int row = 0; row < copy.height; ++row) {
        uint32_t* out = pixels + static_cast<size_t>(copy.y + row) * stride + copy.x;
        int source = copy.sourceRow[row];
        // When enlarging, neighbouring rows often share a source row; the finished row above is
        // copied instead of being looked up pixel by pixel.
        if (source == previousSource) {
            std::memcpy(out, previous, sizeof(uint32_t) * copy.width);
        } else {
            const uint32_t* in = copy.picture + static_cast<size_t>(source) * copy.pictureWidth;
            for (int column = 0; column < copy.width; ++column) out[column] = in[copy.sourceColumn[column]];
        }
        previous = out;
        previousSource = source;
    }
    // The bars change only when the window was sized or uncovered.
    if (copy.barsOwed) {
        XShmPutImage(copy.display, copy.window, copy.gc, copy.image, 0, 0, 0, 0,
                     static_cast<unsigned>(copy.image->width), static_cast<unsigned>(copy.image->height), False);
        copy.barsOwed = 0;
    } else {
        // Source and destination offsets are equal because the image covers the whole output.
        XShmPutImage(copy.display, copy.window, copy.gc, copy.image, copy.x, copy.y, copy.x, copy.y,
                     static_cast<unsigned>(copy.width), static_cast<unsigned>(copy.height), False);
    }
    XFlush(copy.display);
}

// Sends nothing itself; the next present repaints the whole window.
void x11CopyExposed()
{
    copy.barsOwed = 1;
}

// Nothing here waits for the server, which may be gone: the detach and the
// GC's release go out with the next request, or with the connection.
void x11CopyEnd()
{
    if (!copy.display) return;
    if (copy.attached) XShmDetach(copy.display, &copy.segment);
    // Cleared so that freeImage skips its own detach and the XSync that would wait.
    copy.attached = 0;
    freeImage();
    freeTables();
    XFreeGC(copy.display, copy.gc);
    copy = PictureCopy{};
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

#endif

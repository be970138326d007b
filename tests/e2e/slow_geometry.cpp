// Preloaded into the real program by tests/e2e/record_ways_out.sh
// (LD_PRELOAD): every window-size query (XGetGeometry), which Mesa's software
// path makes in each frame's GL calls, waits 30 ms before it asks the
// server. An X server killed meanwhile is then first seen broken inside a
// frame's GL calls rather than in the event pump. Nothing of this is in the
// program itself.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <time.h>

namespace {

using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);

}  // namespace

extern "C" Status XGetGeometry(Display* display, Drawable drawable, Window* root, int* x, int* y, unsigned* width,
                               unsigned* height, unsigned* border, unsigned* depth)
{
    static Query real = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XGetGeometry"));
    const timespec wait = {0, 30 * 1000 * 1000};
    nanosleep(&wait, nullptr);
    return real(display, drawable, root, x, y, width, height, border, depth);
}

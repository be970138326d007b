// What the end-to-end scripts cannot see with xdotool and ImageMagick alone,
// asked of the X server itself:
//
//   skavo-xprobe presents WINDOW MS  prints how many times the window's
//                                    contents were replaced within MS ms
//   skavo-xprobe frames WINDOW N MS  waits until the window's contents were
//                                    replaced N times, at most MS ms; fails
//                                    when fewer came
//   skavo-xprobe cursor              prints "hidden" or "shown": whether the
//                                    pointer's current cursor shows a pixel
//   skavo-xprobe close WINDOW        asks the window to close, as a window
//                                    manager's close button does
//   skavo-xprobe texts               prints every string any client draws,
//                                    one line per request, until killed
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/record.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Display* openDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "skavo-xprobe: cannot open the display\n");
        std::exit(2);
    }
    return display;
}

Window windowArgument(const char* text)
{
    return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// Every buffer swap puts a new image into the window, which the server
// reports as damage; one report per swap. Counts for the given time, or
// until `enough` when that is not 0.
long countPresents(Window window, long milliseconds, long enough)
{
    Display* display = openDisplay();
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "skavo-xprobe: no DAMAGE extension\n");
        std::exit(2);
    }
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);

    long count = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify) {
                auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
                if (!damage->more) ++count;  // the last rectangle of one change
            }
        }
        if (enough > 0 && count >= enough) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(left));
    }
    XCloseDisplay(display);
    return count;
}

int reportCursor()
{
    Display* display = openDisplay();
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "skavo-xprobe: no cursor image\n");
        return 2;
    }
    bool visible = false;
    for (int i = 0; i < image->width * image->height && !visible; ++i) {
        visible = (image->pixels[i] >> 24) != 0;  // ARGB: any pixel not fully transparent
    }
    std::printf("%s\n", visible ? "shown" : "hidden");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}

int askToClose(Window window)
{
    Display* display = openDisplay();
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

// Text as drawn: a client may draw a line one character per request, so the
// characters of consecutive requests on the same drawable at the same
// height, each further right, are one line; it ends when the drawable or
// height changes or drawing starts again further left (a redraw). When
// drawing pauses the line so far is printed, and printed again whole if more
// of it comes: on a busy machine a line can stall halfway.
struct TextLine {
    std::string text;
    uint32_t drawable;
    int x;
    int y;
    bool printed;
};
TextLine pending;

void printLine()
{
    if (pending.text.empty() || pending.printed) return;
    std::printf("%s\n", pending.text.c_str());
    std::fflush(stdout);
    pending.printed = true;
}

void endLine()
{
    printLine();
    pending.text.clear();
}

uint32_t read32(const unsigned char* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

int16_t read16(const unsigned char* at)
{
    int16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The characters of one text request. Requests arrive in the client's byte
// order, which is ours on a local display.
std::string requestText(const unsigned char* request, size_t size)
{
    int opcode = request[0];
    std::string text;
    if (opcode == X_ImageText8 || opcode == X_ImageText16) {
        size_t count = request[1];
        size_t width = opcode == X_ImageText16 ? 2 : 1;
        for (size_t i = 0; i < count && 16 + (i + 1) * width <= size; ++i) {
            text += static_cast<char>(request[16 + i * width + width - 1]);
        }
        return text;
    }
    // PolyText: items of length, delta and characters; 255 shifts the font.
    size_t width = opcode == X_PolyText16 ? 2 : 1;
    size_t at = 16;
    while (at + 2 <= size) {
        size_t count = request[at];
        if (count == 255) {
            at += 5;
            continue;
        }
        if (count == 0) break;
        at += 2;
        for (size_t i = 0; i < count && at + (i + 1) * width <= size; ++i) {
            text += static_cast<char>(request[at + i * width + width - 1]);
        }
        at += count * width;
    }
    return text;
}

void onRecorded(XPointer, XRecordInterceptData* data)
{
    if (data->category == XRecordFromClient && data->data && data->data_len >= 4) {
        const unsigned char* request = data->data;
        size_t size = static_cast<size_t>(data->data_len) * 4;
        uint32_t drawable = read32(request + 4);
        int x = read16(request + 12);
        int y = read16(request + 14);
        if (drawable != pending.drawable || y != pending.y || x <= pending.x) endLine();
        pending.drawable = drawable;
        pending.x = x;
        pending.y = y;
        pending.text += requestText(request, size);
        pending.printed = false;
    }
    XRecordFreeData(data);
}

int recordTexts()
{
    Display* control = openDisplay();
    Display* source = openDisplay();
    int major = 0;
    int minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        std::fprintf(stderr, "skavo-xprobe: no RECORD extension\n");
        return 2;
    }
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_PolyText8;
    range->core_requests.last = X_ImageText16;
    XRecordClientSpec clients = XRecordAllClients;
    XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XSync(control, False);
    if (!XRecordEnableContextAsync(source, context, onRecorded, nullptr)) {
        std::fprintf(stderr, "skavo-xprobe: cannot record\n");
        return 2;
    }
    std::printf("recording\n");
    std::fflush(stdout);
    for (;;) {  // until killed
        pollfd descriptor = {ConnectionNumber(source), POLLIN, 0};
        if (poll(&descriptor, 1, 150) == 0) printLine();  // drawing paused
        XRecordProcessReplies(source);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "presents" && argc == 4) {
        std::printf("%ld\n", countPresents(windowArgument(argv[2]), std::atol(argv[3]), 0));
        return 0;
    }
    if (command == "frames" && argc == 5) {
        long wanted = std::atol(argv[3]);
        long seen = countPresents(windowArgument(argv[2]), std::atol(argv[4]), wanted);
        std::printf("%ld\n", seen);
        return seen >= wanted ? 0 : 1;
    }
    if (command == "cursor" && argc == 2) return reportCursor();
    if (command == "close" && argc == 3) return askToClose(windowArgument(argv[2]));
    if (command == "texts" && argc == 2) return recordTexts();
    std::fprintf(stderr, "usage: skavo-xprobe presents WINDOW MS | frames WINDOW N MS | cursor | close WINDOW | texts\n");
    return 2;
}

// skavo-wlpointer: relative pointer motion through a wlroots compositor's
// virtual pointer, as a real mouse would send it: the compositor passes it
// to Wayland clients as relative motion (and to Xwayland, which makes X
// input's raw motion of it), not only as a new pointer position.
//
//   skavo-wlpointer PAUSE_MS DX,DY [DX,DY...]
//
// Each DX,DY is one motion and frame, then a round trip and PAUSE_MS of
// rest before the next, so that the program under test handles each move
// on its own. Exit status 1 when the compositor or its virtual pointer
// cannot be reached, 2 for bad arguments.
//
// The protocol's two interfaces are described here by hand (only the
// requests this tool sends, in the protocol's order, are ever marshalled).
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const wl_interface* noTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};

extern const wl_interface pointerInterface;
const wl_interface* createTypes[] = {&wl_seat_interface, &pointerInterface};

const wl_message pointerRequests[] = {
    {"motion", "uff", noTypes},
    {"motion_absolute", "uuuuu", noTypes},
    {"button", "uuu", noTypes},
    {"axis", "uuf", noTypes},
    {"frame", "", noTypes},
    {"axis_source", "u", noTypes},
    {"axis_stop", "uu", noTypes},
    {"axis_discrete", "uufi", noTypes},
    {"destroy", "", noTypes},
};
const wl_interface pointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, pointerRequests, 0, nullptr};

const wl_message managerRequests[] = {
    {"create_virtual_pointer", "?on", createTypes},
    {"destroy", "", noTypes},
};
const wl_interface managerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, managerRequests, 0, nullptr};

enum { motionRequest = 0, frameRequest = 4, pointerDestroyRequest = 8 };
enum { createRequest = 0, managerDestroyRequest = 1 };

struct Globals {
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};
Globals globals;

void announce(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, "wl_seat") == 0 && !globals.seat) {
        globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, managerInterface.name) == 0) {
        globals.manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &managerInterface, 1));
    }
}
void withdraw(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener = {announce, withdraw};

uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void pause(long ms) {
    timespec rest{ms / 1000, (ms % 1000) * 1000000};
    nanosleep(&rest, nullptr);
}

bool readMove(const char* text, int& dx, int& dy) {
    char end = 0;
    return std::sscanf(text, "%d,%d%c", &dx, &dy, &end) == 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: skavo-wlpointer PAUSE_MS DX,DY [DX,DY...]\n");
        return 2;
    }
    long pauseMs = std::atol(argv[1]);
    for (int i = 2; i < argc; ++i) {
        int dx = 0;
        int dy = 0;
        if (!readMove(argv[i], dx, dy)) {
            std::fprintf(stderr, "skavo-wlpointer: not a move DX,DY: %s\n", argv[i]);
            return 2;
        }
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "skavo-wlpointer: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!globals.seat || !globals.manager) {
        std::fprintf(stderr, "skavo-wlpointer: the compositor offers no %s\n",
                     globals.seat ? "virtual pointer" : "seat");
        return 1;
    }
    wl_proxy* pointer = wl_proxy_marshal_constructor(globals.manager, createRequest, &pointerInterface,
                                                     globals.seat, nullptr);
    wl_display_roundtrip(display);
    for (int i = 2; i < argc; ++i) {
        int dx = 0;
        int dy = 0;
        readMove(argv[i], dx, dy);
        wl_proxy_marshal(pointer, motionRequest, milliseconds(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
        wl_proxy_marshal(pointer, frameRequest);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "skavo-wlpointer: the compositor closed the connection\n");
            return 1;
        }
        pause(pauseMs);
    }
    wl_proxy_marshal(pointer, pointerDestroyRequest);
    wl_proxy_destroy(pointer);
    wl_proxy_marshal(globals.manager, managerDestroyRequest);
    wl_proxy_destroy(globals.manager);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

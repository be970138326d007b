// The message queue: the page's events become the layer's messages, and
// paint messages are offered whenever nothing else waits and the player is
// with the page, no sooner than the paint clock allows (web_clock.cpp).
// Get-message yields to the browser whenever it would wait, and after every
// paint until the browser has shown it; the browser runs the page's
// handlers meanwhile.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/key_holders.h"
#include "platform/message_params.h"
#include "platform/web/web_backend.h"

namespace {

// The page's handlers run only while get-message sleeps on an empty queue,
// so between two looks the queue takes what one slice of the browser's
// events brings; consecutive mouse motion merges into one move (mouse look
// reads the cursor itself, so only the latest move counts).
struct Queue {
    PlatformMessage messages[256];
    int head;
    int count;
    int quitPosted;
};
Queue queue;
constexpr int queueCapacity = sizeof queue.messages / sizeof queue.messages[0];

PlatformMessage& queueTail()
{
    return queue.messages[(queue.head + queue.count - 1) % queueCapacity];
}

// Where the player is: with the page while it is visible and has not lost
// the keyboard focus. A page the browser never focused (a headless browser,
// a page opened in the background and then shown) counts as with the
// player, as a desktop window the desktop never focused does.
enum class Focus { notYetGiven, held, lost };
struct Visibility {
    Focus focus;
    int hidden;
};
Visibility visibility;

bool playerAway()
{
    return visibility.hidden || visibility.focus == Focus::lost;
}

void tellClockWhetherSeen()
{
    noteWindowSeen(!(theWindow.alive && theWindow.shown) || !playerAway());
}

// Leaving the page lets go of the pointer: the browser ends pointer lock
// itself, and keys held then come up as the player left them (the page
// hears nothing of their release elsewhere).
void noteAway()
{
    tellClockWhetherSeen();
    if (!playerAway()) return;
    cursorLetGo();
    keysLetGo();
}

EM_BOOL onFocus(int eventType, const EmscriptenFocusEvent*, void*)
{
    visibility.focus = eventType == EMSCRIPTEN_EVENT_FOCUS ? Focus::held : Focus::lost;
    noteAway();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*)
{
    visibility.hidden = event->hidden ? 1 : 0;
    noteAway();
    return EM_FALSE;
}

void readVisibility()
{
    EmscriptenVisibilityChangeEvent now;
    visibility.hidden = emscripten_get_visibility_status(&now) == EMSCRIPTEN_RESULT_SUCCESS && now.hidden ? 1 : 0;
    visibility.focus = EM_ASM_INT({ return document.hasFocus() ? 1 : 0; }) ? Focus::held : Focus::notYetGiven;
}

void yieldFor(int milliseconds)
{
    emscripten_sleep(static_cast<unsigned>(milliseconds));
    tellClockWhetherSeen();
}

// A paint was handed out: the browser shows it only once the program
// yields, at its next animation frame, so the next get-message waits for
// that frame before it offers another paint. Drawing on meanwhile would
// only queue pictures the screen never shows, and with WebGL drawn in
// software it would keep the browser from showing any. A hidden page has
// no animation frames: the wait ends when the player leaves.
int owesShownFrame = 0;

constexpr int frameWaitSliceMs = 1;

void waitForShownFrame()
{
    EM_ASM({
        Module.skavoPaints = (Module.skavoPaints || 0) + 1;  // for the page's tests: frames drawn so far
        Module.skavoFrameShown = false;
        requestAnimationFrame(function() { Module.skavoFrameShown = true; });
    });
    while (!EM_ASM_INT({ return Module.skavoFrameShown ? 1 : 0; }) && !playerAway()) {
        yieldFor(frameWaitSliceMs);
    }
    owesShownFrame = 0;
}

bool paintOffered()
{
    return theWindow.alive && theWindow.shown && !playerAway();
}

// While no paint is offered the page sleeps in slices of this length.
constexpr int idleWaitMs = 100;

}  // namespace

void post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    PlatformMessage entry = {theWindow.alive ? &theWindow : nullptr, message, wParam, lParam};
    if (message == msgMouseMove && queue.count > 0 && queueTail().message == msgMouseMove) {
        queueTail() = entry;
        return;
    }
    if (queue.count == queueCapacity) return;
    ++queue.count;
    queueTail() = entry;
}

bool queueHasRoomFor(int messages)
{
    return queue.count + messages <= queueCapacity;
}

void startEvents()
{
    static bool started = false;
    if (started) return;
    started = true;
    readVisibility();
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    startKeys();
    startMouse();
}

bool windowHasFocus()
{
    return theWindow.alive && !playerAway();
}

void resetVisibility()
{
    cursorLetGo();
    readVisibility();
}

int platformPeekMessage()
{
    return queue.count > 0 || queue.quitPosted || (paintOffered() && !owesShownFrame && paintDueInUs() == 0);
}

// Waiting messages first, then the quit message, then a paint when one is
// offered and due. Until then it sleeps, and the browser runs the page's
// handlers meanwhile.
int platformGetMessage(PlatformMessage* message)
{
    for (;;) {
        gamepadsTick();
        if (queue.count > 0) {
            *message = queue.messages[queue.head];
            queue.head = (queue.head + 1) % queueCapacity;
            --queue.count;
            return 1;
        }
        if (queue.quitPosted) {
            queue.quitPosted = 0;
            pageFlightEnded();
            *message = {nullptr, msgQuit, 0, 0};
            return 0;
        }
        if (!paintOffered()) {
            yieldFor(idleWaitMs);
            continue;
        }
        if (owesShownFrame) {
            waitForShownFrame();
            continue;
        }
        int64_t dueUs = paintDueInUs();
        if (dueUs == 0) {
            notePaintBegins();
            owesShownFrame = 1;
            *message = {&theWindow, msgPaint, 0, 0};
            return 1;
        }
        yieldFor(static_cast<int>((dueUs + 999) / 1000));
    }
}

void platformTranslateMessage(const PlatformMessage* message)
{
    PlatformMessage character;
    bool shifted = (keyHolders(vkShift) & keyboardHolder) != 0;
    if (characterMessage(*message, shifted, &character)) post(character.message, character.wParam, character.lParam);
}

intptr_t platformDispatchMessage(const PlatformMessage* message)
{
    if (message->window != &theWindow || !theWindow.alive) return 0;
    return deliver(message->message, message->wParam, message->lParam);
}

void platformPostQuitMessage(int)
{
    queue.quitPosted = 1;
}

intptr_t platformDefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

intptr_t platformSendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (window != &theWindow || !theWindow.alive) return 0;
    return deliver(message, wParam, lParam);
}

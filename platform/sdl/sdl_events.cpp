// The message queue: SDL's events become the layer's messages, and paint
// messages are offered whenever nothing else waits and the window can be
// seen, no sooner than the paint clock allows (sdl_paint_clock.cpp). Writes
// the keyboard's holds into the key holders' table (key_holders.h).
#include "platform/key_holders.h"
#include "platform/message_params.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_display_loss.h"
#include "platform/sdl/sdl_termination.h"
#include "platform/sdl/x11/x11_display_watch.h"

namespace {

// SDL events become messages in a queue of our own. Only when this queue has
// room is the next event taken from SDL's queue, so a flood of input waits
// there, in order, instead of being dropped here: no key-up, button-up or
// close is ever lost. Mouse motion that follows a waiting move merges into
// it (mouse look reads the cursor itself, so only the latest move counts),
// which is how a flood of motion makes room rather than fills the queue.
constexpr int queueCapacity = 256;
struct Queue {
    PlatformMessage messages[queueCapacity];
    int head;
    int count;
    int quitPosted;
};

// What the desktop tells of the window: whether it has the keyboard focus,
// is minimised or unmapped. Every reader of these facts asks here. A new
// window counts as away only once the focus was given and taken again: a
// Wayland compositor shows (and then focuses) a window only once it has
// drawn, and a bare X server may never give it the focus at all.
enum class Focus { notYetGiven, held, lost };
struct Visibility {
    Focus focus;
    int minimized;
    int unmapped;
    int exposePaintOwed;  // uncovered while away: one paint shows the last picture again
};

// What this file keeps: the queue, whether each key's current press is a
// system key (Alt, F10 and any key pressed while Alt is held: its repeats
// and its release follow the press, so a key pressed alone and released
// while Alt is down still comes up), and the window's visibility.
struct Events {
    Queue queue;
    uint8_t systemPress[256];
    Visibility visibility;
};
Events events;

PlatformMessage& queueTail()
{
    Queue& queue = events.queue;
    return queue.messages[(queue.head + queue.count - 1) % queueCapacity];
}

bool mergesIntoTail(uint32_t message)
{
    return message == msgMouseMove && events.queue.count > 0 && queueTail().message == msgMouseMove;
}

}  // namespace

// Events are taken from SDL only when there is room (see pumpEvents), and
// the pads' repeats and right-stick motion wait while there is too little
// (gamepadsTick). What can still meet a full queue is a message the
// program's own calls make between two looks at SDL: the character message
// of a translation, which nothing reads, or the move that reports a cursor
// position the program set, which it knows already (every later move
// reports the cursor as it is then). Such a message is dropped.
void post(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    PlatformMessage entry = {theWindow.alive ? &theWindow : nullptr, message, wParam, lParam};
    if (mergesIntoTail(message)) {
        queueTail() = entry;
        return;
    }
    if (events.queue.count == queueCapacity) return;
    ++events.queue.count;
    queueTail() = entry;
}

bool queueHasRoomFor(int messages)
{
    return events.queue.count + messages <= queueCapacity;
}

namespace {

// SDL keycodes to virtual-key codes; 0 for keys the program has no code for.
uint32_t virtualKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z) return vkA + static_cast<uint32_t>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return vk0 + static_cast<uint32_t>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vkF1 + static_cast<uint32_t>(key - SDLK_F1);
    switch (key) {
    case SDLK_SPACE: return vkSpace;
    case SDLK_ESCAPE: return vkEscape;
    case SDLK_LEFT: return vkLeft;
    case SDLK_UP: return vkUp;
    case SDLK_RIGHT: return vkRight;
    case SDLK_DOWN: return vkDown;
    case SDLK_HOME: return vkHome;
    case SDLK_END: return vkEnd;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return vkReturn;
    case SDLK_TAB: return vkTab;
    case SDLK_BACKSPACE: return vkBack;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return vkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return vkControl;
    case SDLK_LALT:
    case SDLK_RALT: return vkMenu;
    default: return 0;
    }
}

void postKey(const SDL_KeyboardEvent& event)
{
    uint32_t key = virtualKey(event.keysym.sym);
    if (key == 0) return;
    bool down = event.type == SDL_KEYDOWN;
    if (down && !event.repeat) {
        events.systemPress[key] = key == vkMenu || key == vkF10 || (event.keysym.mod & KMOD_ALT) != 0;
        // Alt+Enter is the layer's own: full screen or a window.
        if (key == vkReturn && (event.keysym.mod & KMOD_ALT)) {
            switchFullscreenOrWindow();
            return;
        }
    }
    bool system = events.systemPress[key] != 0;
    uint32_t message = system ? (down ? msgSysKeyDown : msgSysKeyUp) : (down ? msgKeyDown : msgKeyUp);
    bool wasDown = event.repeat;
    if (!system) {
        // A pad may hold the same key: it comes up only when neither does.
        KeyHold hold = holdKey(key, keyboardHolder, down);
        if (!down && hold.isDown) return;
        wasDown = wasDown || hold.wasDown;
    }
    post(message, key, keyParam(down, wasDown, system && key != vkF10));
}

void postButton(const SDL_MouseButtonEvent& event)
{
    bool down = event.type == SDL_MOUSEBUTTONDOWN;
    uint32_t message;
    switch (event.button) {
    case SDL_BUTTON_LEFT: message = down ? msgLButtonDown : msgLButtonUp; break;
    case SDL_BUTTON_RIGHT: message = down ? msgRButtonDown : msgRButtonUp; break;
    case SDL_BUTTON_MIDDLE: message = down ? msgMButtonDown : msgMButtonUp; break;
    default: return;
    }
    post(message, 0, pointParam(event.x, event.y));
}

void noteFocus(bool focused)
{
    bool held = windowHasFocus();
    events.visibility.focus = focused ? Focus::held : Focus::lost;
    if (held != focused) cursorHoldPointer(focused);
}

void noteWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        presentationFollowWindow();
        post(msgSize, 0, pointParam(event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_CLOSE: post(msgClose, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED: events.visibility.minimized = 1; break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: events.visibility.minimized = 0; break;
    case SDL_WINDOWEVENT_HIDDEN: events.visibility.unmapped = 1; break;
    case SDL_WINDOWEVENT_SHOWN: events.visibility.unmapped = 0; break;
    case SDL_WINDOWEVENT_EXPOSED:
        presentationExposed();
        events.visibility.exposePaintOwed = 1;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: noteFocus(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: noteFocus(false); break;
    default: break;
    }
}

void translateEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: postKey(event.key); break;
    case SDL_MOUSEMOTION: cursorPointerMoved(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: postButton(event.button); break;
    case SDL_WINDOWEVENT: noteWindowEvent(event.window); break;
    case SDL_QUIT: post(msgClose, 0, 0); break;  // SIGINT and SIGTERM: sdl_termination.cpp
    case SDL_SYSWMEVENT:
        x11NoteSystemEvent(event.syswm.msg);
        break;
    default:
        if (isGamepadEvent(event.type)) noteGamepadEvent(event);
        break;
    }
}

bool roomFor(const SDL_Event& event)
{
    if (isGamepadEvent(event.type)) return queueHasRoomFor(gamepadEventMessages);
    return events.queue.count < queueCapacity || (event.type == SDL_MOUSEMOTION && mergesIntoTail(msgMouseMove));
}

void tellClockWhetherSeen();

// Takes SDL's waiting events while there is room for them; what stays
// waits in SDL's queue, in order.
void pumpEvents()
{
    noteEventsTaken();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (!roomFor(event)) break;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1) break;
        translateEvent(event);
    }
    gamepadsTick();
    tellClockWhetherSeen();
}

// While no paint is offered the queue waits for events in slices of this
// length: a signal cannot wake SDL's wait for the display's events, so it
// is seen at the end of a slice at the latest.
constexpr int idleWaitMs = 100;

bool onScreen()
{
    const Visibility& visibility = events.visibility;
    return theWindow.alive && theWindow.shown && !nativeWindowLost() && !visibility.minimized && !visibility.unmapped;
}

// The player is with SKAVO while its shown window is on the screen and has
// not lost the keyboard focus. Away, the clock stands and nothing is drawn, on
// every desktop and in a window alike: a window the player left for
// another stays in sight on many desktops, and drawing on behind it would
// take the machine from what the player turned to.
bool playerAway()
{
    return !onScreen() || focusTakenAway();
}

// A shown window is never validated, so it has a paint waiting whenever the
// player is with it. Away, an uncovered window gets one paint, which the
// standing clock makes the last picture again.
bool paintOffered()
{
    return onScreen() && (!focusTakenAway() || events.visibility.exposePaintOwed);
}

// The millisecond clock stands while a shown window is away
// (sdl_paint_clock.cpp).
void tellClockWhetherSeen()
{
    noteWindowSeen(!(theWindow.alive && theWindow.shown) || !playerAway());
}

bool messageWaiting()
{
    return events.queue.count > 0 || events.queue.quitPosted || lossCloseOwed() || terminationCloseOwed();
}

// Sleeps until an SDL event comes or the time is up; takes the event.
void waitForEvent(int milliseconds)
{
    SDL_Event event;
    noteEventsTaken();
    if (SDL_WaitEventTimeout(&event, milliseconds)) translateEvent(event);
    tellClockWhetherSeen();
}

}  // namespace

int platformPeekMessage()
{
    pumpEvents();
    return messageWaiting() || (paintOffered() && paintDueInUs() == 0);
}

// Waiting messages first, then the quit message, then a paint when one is
// offered and due. Until then it sleeps, and any event that comes meanwhile
// is taken at once.
int platformGetMessage(PlatformMessage* message)
{
    Queue& queue = events.queue;
    for (;;) {
        if (queue.count == 0) pumpEvents();
        if (queue.count > 0) {
            *message = queue.messages[queue.head];
            queue.head = (queue.head + 1) % queueCapacity;
            --queue.count;
            return 1;
        }
        if (queue.quitPosted) {
            queue.quitPosted = 0;
            *message = {nullptr, msgQuit, 0, 0};
            return 0;
        }
        if (lossCloseOwed()) {
            takeLossClose();
            *message = {&theWindow, msgClose, 0, 0};
            return 1;
        }
        if (terminationCloseOwed()) {
            takeTerminationClose();
            *message = {theWindow.alive ? &theWindow : nullptr, msgClose, 0, 0};
            return 1;
        }
        if (!paintOffered()) {
            waitForEvent(idleWaitMs);
            continue;
        }
        int64_t dueUs = paintDueInUs();
        if (dueUs == 0) {
            notePaintBegins();
            events.visibility.exposePaintOwed = 0;
            *message = {&theWindow, msgPaint, 0, 0};
            return 1;
        }
        waitForEvent(static_cast<int>((dueUs + 999) / 1000));
    }
}

void platformTranslateMessage(const PlatformMessage* message)
{
    PlatformMessage character;
    if (characterMessage(*message, (SDL_GetModState() & KMOD_SHIFT) != 0, &character)) {
        post(character.message, character.wParam, character.lParam);
    }
}

intptr_t platformDispatchMessage(const PlatformMessage* message)
{
    if (message->window != &theWindow || !theWindow.alive) return 0;
    return deliver(message->message, message->wParam, message->lParam);
}

void platformPostQuitMessage(int)
{
    events.queue.quitPosted = 1;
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

bool windowHasFocus()
{
    return events.visibility.focus == Focus::held;
}

bool focusTakenAway()
{
    return events.visibility.focus == Focus::lost;
}

void resetVisibility()
{
    noteFocus(false);
    events.visibility = Visibility{};
}

// Game pads, through SDL's game-controller mappings: each control becomes
// the key message of the key it stands for, and the right stick moves the
// cursor as a mouse would. Writes the pads' holds into the key holders'
// table (key_holders.h): the keyboard and every pad hold keys in that one
// record, so a key goes down when its first holder takes it and comes up
// only when its last holder lets go.
#include "platform/key_holders.h"
#include "platform/message_params.h"
#include "platform/sdl/sdl_backend.h"

#include <cmath>

namespace {

constexpr intptr_t pressBits = keyParam(true, false, false);
constexpr intptr_t repeatBits = keyParam(true, true, false);
constexpr intptr_t releaseBits = keyParam(false, true, false);

constexpr int padSlots = 16;
static_assert(padSlots <= padHolderSlots, "every slot is a holder of its own");

// A key held only by pads repeats like a keyboard key, on the X server's
// default schedule: the first repeat 660 ms after the press, then 25 a
// second. While the keyboard holds it too, the keyboard's own repeats come.
constexpr int64_t repeatDelayUs = 660000;
constexpr int64_t repeatIntervalUs = 40000;

// The only keys a pad can hold.
const uint32_t padKeys[] = {vkUp, vkDown, vkLeft, vkRight, vkSpace, vkB, vkX,
                            vkV,  vkHome, vkEnd,  vkL,     vkC,     vkS, vkEscape};
static_assert(sizeof padKeys / sizeof padKeys[0] == gamepadEventMessages, "one pad event can move every pad key");

struct ButtonBinding {
    SDL_GameControllerButton button;
    uint32_t key;
};
const ButtonBinding buttonBindings[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, vkUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, vkDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, vkLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, vkRight},
    {SDL_CONTROLLER_BUTTON_A, vkSpace},
    {SDL_CONTROLLER_BUTTON_B, vkB},
    {SDL_CONTROLLER_BUTTON_X, vkX},
    {SDL_CONTROLLER_BUTTON_Y, vkV},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, vkHome},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, vkEnd},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, vkL},
    {SDL_CONTROLLER_BUTTON_BACK, vkC},
    {SDL_CONTROLLER_BUTTON_START, vkS},
};

// An axis stands for a key once it is past half way in one direction. It
// lets go a little nearer the rest, so a stick or trigger held right at half
// way does not chatter between down and up (each new X press fires at once).
struct AxisBinding {
    SDL_GameControllerAxis axis;
    int direction;
    uint32_t key;
};
const AxisBinding axisBindings[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, -1, vkLeft},
    {SDL_CONTROLLER_AXIS_LEFTX, 1, vkRight},
    {SDL_CONTROLLER_AXIS_LEFTY, -1, vkUp},
    {SDL_CONTROLLER_AXIS_LEFTY, 1, vkDown},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1, vkX},
};
constexpr int axisBindingCount = sizeof axisBindings / sizeof axisBindings[0];
constexpr int pressPast = 16384;
constexpr int releaseWithin = 13107;  // four tenths

struct Pad {
    SDL_GameController* controller;  // null for a free slot
    SDL_JoystickID id;
    uint8_t buttons[SDL_CONTROLLER_BUTTON_MAX];
    int16_t axes[SDL_CONTROLLER_AXIS_MAX];
    uint8_t axisPast[axisBindingCount];
};

// Mouse look from the right sticks: the motion they owe builds up with
// time, fractions of a pixel included, and is handed over as one move at
// most this often (the usual mouse's 125 reports a second).
constexpr double fullSpeed = 1000.0;      // pixels a second at full deflection
constexpr double deadZone = 8689.0 / 32767.0;  // the usual right-stick dead zone
constexpr int64_t moveIntervalUs = 8000;

struct Look {
    double velocityX;  // pixels a second, all pads together
    double velocityY;
    double owedX;
    double owedY;
    int64_t sinceUs;  // owed motion counted up to here
    int64_t lastMoveUs;
};

// What this file keeps: the pads in their slots, when each key a pad holds
// repeats next, and the sticks' mouse look.
struct Gamepads {
    Pad pads[padSlots];
    int64_t repeatDueUs[256];
    Look look;
};
Gamepads gamepads;

// The pad in a slot took or let go of a key: the first holder's press and
// the last holder's release are the program's.
void padHoldsKey(uint32_t key, int slot, bool held)
{
    KeyHold hold = holdKey(key, padHolder(slot), held);
    if (!hold.wasDown && hold.isDown) {
        post(msgKeyDown, key, pressBits);
        gamepads.repeatDueUs[key] = seenMicroseconds() + repeatDelayUs;
    } else if (hold.wasDown && !hold.isDown) {
        post(msgKeyUp, key, releaseBits);
    }
}

bool padWants(const Pad& pad, uint32_t key)
{
    for (const ButtonBinding& binding : buttonBindings) {
        if (binding.key == key && pad.buttons[binding.button]) return true;
    }
    for (int i = 0; i < axisBindingCount; ++i) {
        if (axisBindings[i].key == key && pad.axisPast[i]) return true;
    }
    return key == vkEscape && pad.buttons[SDL_CONTROLLER_BUTTON_START] && pad.buttons[SDL_CONTROLLER_BUTTON_BACK];
}

void updateAxisKeys(Pad& pad)
{
    for (int i = 0; i < axisBindingCount; ++i) {
        int value = pad.axes[axisBindings[i].axis] * axisBindings[i].direction;
        pad.axisPast[i] = value > pressPast || (pad.axisPast[i] && value > releaseWithin);
    }
}

// Holds and lets go of keys to match the pad's controls; a free slot
// lets go of everything.
void settleKeys(int slot)
{
    Pad& pad = gamepads.pads[slot];
    updateAxisKeys(pad);
    for (uint32_t key : padKeys) padHoldsKey(key, slot, pad.controller && padWants(pad, key));
}

void stickVelocity(const Pad& pad, double* x, double* y)
{
    double sx = pad.axes[SDL_CONTROLLER_AXIS_RIGHTX] / 32767.0;
    double sy = pad.axes[SDL_CONTROLLER_AXIS_RIGHTY] / 32767.0;
    double reach = std::sqrt(sx * sx + sy * sy);
    if (reach <= deadZone) return;
    double speed = fullSpeed * (std::fmin(reach, 1.0) - deadZone) / (1.0 - deadZone);
    *x += sx / reach * speed;
    *y += sy / reach * speed;
}

// Counted on the layer's clock, which stands while SKAVO cannot be seen and
// over a stop of the process: a stick held meanwhile owes nothing for it.
void countOwedMotion(int64_t nowUs)
{
    Look& look = gamepads.look;
    double seconds = (nowUs - look.sinceUs) / 1e6;
    look.owedX += look.velocityX * seconds;
    look.owedY += look.velocityY * seconds;
    look.sinceUs = nowUs;
}

// The sticks changed: what they owe so far is counted at the old speed.
void updateLook()
{
    Look& look = gamepads.look;
    countOwedMotion(seenMicroseconds());
    look.velocityX = 0;
    look.velocityY = 0;
    for (const Pad& pad : gamepads.pads) {
        if (pad.controller) stickVelocity(pad, &look.velocityX, &look.velocityY);
    }
    if (look.velocityX == 0 && look.velocityY == 0) {
        // Back at rest: what is left of a pixel is forgotten, so the next
        // deflection starts from nothing.
        look.owedX = std::trunc(look.owedX);
        look.owedY = std::trunc(look.owedY);
    }
}

void handOverMotion(int64_t nowUs)
{
    Look& look = gamepads.look;
    countOwedMotion(nowUs);
    if (nowUs - look.lastMoveUs < moveIntervalUs) return;
    int dx = static_cast<int>(look.owedX);
    int dy = static_cast<int>(look.owedY);
    if (dx == 0 && dy == 0) return;
    look.owedX -= dx;
    look.owedY -= dy;
    look.lastMoveUs = nowUs;
    cursorMovedBy(dx, dy);
}

int slotOf(SDL_JoystickID id)
{
    for (int slot = 0; slot < padSlots; ++slot) {
        if (gamepads.pads[slot].controller && gamepads.pads[slot].id == id) return slot;
    }
    return -1;
}

void takePad(int deviceIndex)
{
    if (slotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex)) >= 0) return;
    int slot = 0;
    while (slot < padSlots && gamepads.pads[slot].controller) ++slot;
    if (slot == padSlots) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    Pad& pad = gamepads.pads[slot];
    pad = Pad{};
    pad.controller = controller;
    pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Whatever is held as it arrives counts at once.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        pad.buttons[b] = SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b));
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        pad.axes[a] = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a));
    }
    settleKeys(slot);
    updateLook();
}

// Everything the pad held is let go.
void dropPad(SDL_JoystickID id)
{
    int slot = slotOf(id);
    if (slot < 0) return;
    SDL_GameControllerClose(gamepads.pads[slot].controller);
    gamepads.pads[slot] = Pad{};
    settleKeys(slot);
    updateLook();
}

}  // namespace

void startGamepads()
{
    // Without pad support the program still runs on the keyboard and mouse.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool isGamepadEvent(uint32_t type)
{
    return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMOVED;
}

void noteGamepadEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: takePad(event.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: dropPad(event.cdevice.which); return;
    default: break;
    }
    int slot = slotOf(event.type == SDL_CONTROLLERAXISMOTION ? event.caxis.which : event.cbutton.which);
    if (slot < 0) return;
    Pad& pad = gamepads.pads[slot];
    if (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        pad.axes[event.caxis.axis] = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX || event.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) {
            updateLook();
            return;
        }
    } else if (event.type != SDL_CONTROLLERAXISMOTION && event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
        pad.buttons[event.cbutton.button] = event.cbutton.state == SDL_PRESSED;
    }
    settleKeys(slot);
}

void gamepadsTick()
{
    int64_t nowUs = seenMicroseconds();
    // Like the keyboard's, a pad's repeats and motion go only to a window
    // that has the focus: the desktop's pointer is not moved meanwhile.
    if (!windowHasFocus()) {
        gamepads.look.sinceUs = nowUs;
        return;
    }
    // With too little room in the queue they wait for a later look: the
    // motion owed keeps adding up, and the repeats that fell due meanwhile
    // come as after a slow frame (one, late).
    if (!queueHasRoomFor(gamepadEventMessages + 1)) return;
    handOverMotion(nowUs);
    for (uint32_t key : padKeys) {
        uint32_t holders = keyHolders(key);
        int64_t& dueUs = gamepads.repeatDueUs[key];
        if (holders == 0 || nowUs < dueUs) continue;
        if (holders & keyboardHolder) {
            dueUs = nowUs + repeatIntervalUs;
            continue;
        }
        post(msgKeyDown, key, repeatBits);
        dueUs += repeatIntervalUs;
        if (dueUs <= nowUs) dueUs = nowUs + repeatIntervalUs;  // a slow frame skips repeats
    }
}

// Game pads, through the browser's Gamepad API in its standard layout (the
// browser's own mapping, as SDL's game-controller mappings are on the
// desktop): each control becomes the key message of the key it stands for,
// and the right stick moves the cursor as a mouse would, as on the desktop.
// The browser reports pads only by their state, so the pads are sampled at
// every look at the queue; a change of a control is an event.
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>

#include "platform/key_holders.h"
#include "platform/message_params.h"
#include "platform/web/web_backend.h"

namespace {

constexpr intptr_t pressBits = keyParam(true, false, false);
constexpr intptr_t repeatBits = keyParam(true, true, false);
constexpr intptr_t releaseBits = keyParam(false, true, false);

constexpr int padSlots = 16;
static_assert(padSlots <= padHolderSlots, "every slot is a holder of its own");

// A key held only by pads repeats like a keyboard key: the first repeat
// 660 ms after the press, then 25 a second.
constexpr int64_t repeatDelayUs = 660000;
constexpr int64_t repeatIntervalUs = 40000;
int64_t repeatDueUs[256];

const uint32_t padKeys[] = {vkUp, vkDown, vkLeft, vkRight, vkSpace, vkB, vkX,
                            vkV,  vkHome, vkEnd,  vkL,     vkC,     vkS, vkEscape};
static_assert(sizeof padKeys / sizeof padKeys[0] == gamepadMessages, "one look can move every pad key");

// The standard layout's numbers.
enum Button { padA = 0, padB = 1, padX = 2, padY = 3, shoulderLeft = 4, shoulderRight = 5, triggerRight = 7,
              padBack = 8, padStart = 9, stickLeft = 10, dpadUp = 12, dpadDown = 13, dpadLeft = 14, dpadRight = 15 };
enum Axis { leftX = 0, leftY = 1, rightX = 2, rightY = 3 };

struct ButtonBinding {
    int button;
    uint32_t key;
};
const ButtonBinding buttonBindings[] = {
    {dpadUp, vkUp}, {dpadDown, vkDown}, {dpadLeft, vkLeft}, {dpadRight, vkRight},
    {padA, vkSpace}, {padB, vkB}, {padX, vkX}, {padY, vkV},
    {shoulderLeft, vkHome}, {shoulderRight, vkEnd}, {stickLeft, vkL}, {padBack, vkC}, {padStart, vkS},
};

// A stick or the right trigger stands for a key once past half way, and
// lets go a little nearer the rest (four tenths), so one held right at half
// way does not chatter. The trigger is a button of the layout, 0 to 1.
struct AxisBinding {
    int axis;  // -1: the right trigger
    int direction;
    uint32_t key;
};
const AxisBinding axisBindings[] = {
    {leftX, -1, vkLeft}, {leftX, 1, vkRight}, {leftY, -1, vkUp}, {leftY, 1, vkDown}, {-1, 1, vkX},
};
constexpr int axisBindingCount = sizeof axisBindings / sizeof axisBindings[0];
constexpr double pressPast = 0.5;
constexpr double releaseWithin = 0.4;

struct Pad {
    int present;
    uint8_t buttons[16];
    double axes[4];
    double trigger;
    uint8_t axisPast[axisBindingCount];
};
Pad pads[padSlots];

void padHoldsKey(uint32_t key, int slot, bool held)
{
    KeyHold hold = holdKey(key, padHolder(slot), held);
    if (!hold.wasDown && hold.isDown) {
        post(msgKeyDown, key, pressBits);
        repeatDueUs[key] = seenMicroseconds() + repeatDelayUs;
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
    return key == vkEscape && pad.buttons[padStart] && pad.buttons[padBack];
}

void settleKeys(int slot)
{
    Pad& pad = pads[slot];
    for (int i = 0; i < axisBindingCount; ++i) {
        const AxisBinding& binding = axisBindings[i];
        double value = (binding.axis < 0 ? pad.trigger : pad.axes[binding.axis]) * binding.direction;
        pad.axisPast[i] = value > pressPast || (pad.axisPast[i] && value > releaseWithin);
    }
    for (uint32_t key : padKeys) padHoldsKey(key, slot, pad.present && padWants(pad, key));
}

// Mouse look from the right sticks: up to 1000 pixels a second at full
// deflection, nothing inside the usual dead zone; the motion owed builds
// up with the layer's clock (which stands while the player is away),
// fractions of a pixel included, and is handed over as one move at most
// every 8 ms.
constexpr double fullSpeed = 1000.0;
constexpr double deadZone = 8689.0 / 32767.0;
constexpr int64_t moveIntervalUs = 8000;

struct Look {
    double owedX;
    double owedY;
    int64_t sinceUs;
    int64_t lastMoveUs;
};
Look look;

// The sticks' speed, all pads together, in pixels a second.
void lookVelocity(double* x, double* y)
{
    *x = 0;
    *y = 0;
    for (const Pad& pad : pads) {
        if (!pad.present) continue;
        double sx = pad.axes[rightX];
        double sy = pad.axes[rightY];
        double reach = std::sqrt(sx * sx + sy * sy);
        if (reach <= deadZone) continue;
        double speed = fullSpeed * (std::fmin(reach, 1.0) - deadZone) / (1.0 - deadZone);
        *x += sx / reach * speed;
        *y += sy / reach * speed;
    }
}

// Sampled at every look, so the speed since the last look is the one read
// then; back at rest, what is left of a pixel is forgotten.
void handOverMotion(int64_t nowUs, double velocityX, double velocityY)
{
    double seconds = (nowUs - look.sinceUs) / 1e6;
    look.sinceUs = nowUs;
    if (velocityX == 0 && velocityY == 0) {
        look.owedX = std::trunc(look.owedX);
        look.owedY = std::trunc(look.owedY);
    }
    look.owedX += velocityX * seconds;
    look.owedY += velocityY * seconds;
    if (nowUs - look.lastMoveUs < moveIntervalUs) return;
    int dx = static_cast<int>(look.owedX);
    int dy = static_cast<int>(look.owedY);
    if (dx == 0 && dy == 0) return;
    look.owedX -= dx;
    look.owedY -= dy;
    look.lastMoveUs = nowUs;
    cursorMovedBy(dx, dy);
}

// The pad in a slot as the browser reports it now; a pad that is gone, or
// has no standard layout, lets go of everything.
void readPad(int slot)
{
    Pad& pad = pads[slot];
    EmscriptenGamepadEvent state;
    bool present = emscripten_get_gamepad_status(slot, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected &&
                   std::strcmp(state.mapping, "standard") == 0;
    pad.present = present ? 1 : 0;
    if (!present) {
        pad = Pad{};
    } else {
        for (int b = 0; b < 16; ++b) pad.buttons[b] = b < state.numButtons && state.digitalButton[b];
        for (int a = 0; a < 4; ++a) pad.axes[a] = a < state.numAxes ? state.axis[a] : 0.0;
        pad.trigger = triggerRight < state.numButtons ? state.analogButton[triggerRight] : 0.0;
    }
    settleKeys(slot);
}

void repeatHeldKeys(int64_t nowUs)
{
    for (uint32_t key : padKeys) {
        uint32_t holders = keyHolders(key);
        if (holders == 0 || nowUs < repeatDueUs[key]) continue;
        if (holders & keyboardHolder) {
            repeatDueUs[key] = nowUs + repeatIntervalUs;
            continue;
        }
        post(msgKeyDown, key, repeatBits);
        repeatDueUs[key] += repeatIntervalUs;
        if (repeatDueUs[key] <= nowUs) repeatDueUs[key] = nowUs + repeatIntervalUs;  // a slow frame skips repeats
    }
}

}  // namespace

// Like the keyboard's, the pads go only to a page that has the focus. With
// too little room in the queue they wait for a later look.
void gamepadsTick()
{
    int64_t nowUs = seenMicroseconds();
    if (!windowHasFocus() || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        look.sinceUs = nowUs;
        return;
    }
    int count = emscripten_get_num_gamepads();
    for (int slot = 0; slot < padSlots; ++slot) {
        if (!queueHasRoomFor(gamepadMessages + 1)) return;
        if (slot < count || pads[slot].present) readPad(slot);
    }
    double velocityX, velocityY;
    lookVelocity(&velocityX, &velocityY);
    handOverMotion(nowUs, velocityX, velocityY);
    repeatHeldKeys(nowUs);
}

// A virtual joystick that SDL takes for a standard game controller: every
// axis and every button up to the D-pad, which SDL's automatic mapping for
// virtual pads numbers as its own controller axes and buttons.
#pragma once

#include <SDL.h>

// Attaches one; its device index, or -1 (SDL_GetError says why).
inline int attachVirtualGamePad(const char* name)
{
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    desc.name = name;
    return SDL_JoystickAttachVirtualEx(&desc);
}

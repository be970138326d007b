// What translation makes of a key-down, the same in every backend: one
// table, run through the scripted backend (message_params_test) and through
// the SDL backend (sdl_platform_test).
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct CharacterCase {
    const char* name;
    uint32_t key;
    bool shifted;
    uintptr_t character;  // 0: no character message
};

const CharacterCase characterCases[] = {
    {"a", vkA, false, 'a'},
    {"Shift+a", vkA, true, 'A'},
    {"z", vkA + 25, false, 'z'},
    {"Shift+z", vkA + 25, true, 'Z'},
    {"0", vk0, false, '0'},
    {"Shift+9", vk0 + 9, true, '9'},
    {"Space", vkSpace, false, ' '},
    {"Enter", vkReturn, false, '\r'},
    {"Tab", vkTab, false, '\t'},
    {"Backspace", vkBack, false, '\b'},
    {"Escape", vkEscape, false, 0x1B},
    {"Left", vkLeft, false, 0},
    {"Home", vkHome, false, 0},
    {"F1", vkF1, false, 0},
    {"Shift", vkShift, true, 0},
    {"Control", vkControl, false, 0},
};

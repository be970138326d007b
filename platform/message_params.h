// How the layer's messages carry what they report, the same in every
// backend: a key message's lParam, a point in one lParam, and the character
// message a key-down makes. Plain C++, no windowing library.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// A key message's lParam: the repeat count (always 1) in bits 0 to 15;
// bit 29 when the key's press was made with Alt held (Alt's own press
// included), kept by its repeats and its release; bit 30 when the key was
// down before the message (a repeat, and every release); bit 31 on release.
constexpr intptr_t keyParam(bool down, bool wasDown, bool altPress)
{
    return 1 | (altPress ? intptr_t(1) << 29 : 0) | (!down || wasDown ? intptr_t(1) << 30 : 0) |
           (!down ? intptr_t(1) << 31 : 0);
}

// A point in one lParam: x in the low 16 bits, y in the next 16, each cut
// to 16 bits (so -1 reads back as 0xFFFF).
constexpr intptr_t pointParam(int x, int y)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Translation: the character message a message makes, when it makes one.
// Only a key-down of a letter, a digit, Space, Enter, Tab, Backspace or
// Escape does; a letter is lower case unless Shift is held. The character
// message carries the key-down's lParam.
bool characterMessage(const PlatformMessage& message, bool shifted, PlatformMessage* character);

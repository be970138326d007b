// Who holds each key down. The keyboard and every game pad hold keys in one
// record, so a key goes down for the program when its first holder takes it
// and comes up only when its last holder lets go. Plain C++, no windowing
// library.
#pragma once

#include <cstdint>

// A holder is one bit: the keyboard, or the pad in a slot.
constexpr uint32_t keyboardHolder = 1;
constexpr int padHolderSlots = 31;
constexpr uint32_t padHolder(int slot)
{
    return uint32_t(2) << slot;
}

// Whether the key was down for the program before a holder's change, and
// whether it is down after it.
struct KeyHold {
    bool wasDown;
    bool isDown;
};

// The holder took (held) or let go of the key. A key past the record's
// range (virtual-key codes end at 255) has no other holder to share it with.
KeyHold holdKey(uint32_t key, uint32_t holder, bool held);

// Everyone holding the key now; 0 when nobody does.
uint32_t keyHolders(uint32_t key);

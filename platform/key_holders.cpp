// The one table of who holds each key down, which the keyboard and the pads
// share (key_holders.h). Writes that table, and nothing else.
#include "platform/key_holders.h"

namespace {

uint32_t holders[256];

}  // namespace

KeyHold holdKey(uint32_t key, uint32_t holder, bool held)
{
    if (key >= sizeof holders / sizeof holders[0]) return KeyHold{!held, held};
    uint32_t before = holders[key];
    holders[key] = held ? before | holder : before & ~holder;
    return KeyHold{before != 0, holders[key] != 0};
}

uint32_t keyHolders(uint32_t key)
{
    return key < sizeof holders / sizeof holders[0] ? holders[key] : 0;
}

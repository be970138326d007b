// The character message a key-down makes, the same in every backend
// (message_params.h). Writes no shared record.
#include "platform/message_params.h"

bool characterMessage(const PlatformMessage& message, bool shifted, PlatformMessage* character)
{
    if (message.message != msgKeyDown) return false;
    uintptr_t key = message.wParam;
    bool letter = key >= vkA && key <= vkA + 25;
    bool makesOne = letter || (key >= vk0 && key <= vk0 + 9) || key == vkSpace || key == vkReturn || key == vkTab ||
                    key == vkBack || key == vkEscape;
    if (!makesOne) return false;
    uintptr_t code = letter && !shifted ? key + ('a' - 'A') : key;
    *character = {message.window, msgChar, code, message.lParam};
    return true;
}

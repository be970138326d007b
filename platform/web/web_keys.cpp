// The keyboard: the page's key events, while it has the focus, become key
// messages with the virtual-key codes the key tables use, mapped as the
// desktop maps its keys (by the key's meaning, so a letter is the letter
// the layout puts there; digits by their place on the top row).
#include <emscripten/html5.h>

#include <cctype>
#include <cstring>

#include "platform/key_holders.h"
#include "platform/message_params.h"
#include "platform/web/web_backend.h"

namespace {

struct NamedKey {
    const char* key;
    uint32_t code;
};
const NamedKey namedKeys[] = {
    {" ", vkSpace},      {"Escape", vkEscape}, {"ArrowLeft", vkLeft}, {"ArrowUp", vkUp},
    {"ArrowRight", vkRight}, {"ArrowDown", vkDown}, {"Home", vkHome}, {"End", vkEnd},
    {"Enter", vkReturn}, {"Tab", vkTab},       {"Backspace", vkBack}, {"Shift", vkShift},
    {"Control", vkControl}, {"Alt", vkMenu},   {"AltGraph", vkMenu},
};

// Whether each key's current press is a system key: Alt, F10 and any key
// pressed while Alt is held. Its repeats and its release follow the press.
uint8_t systemPress[256];

bool functionKey(uint32_t key)
{
    return key >= vkF1 && key <= vkF12;
}

void postKey(uint32_t key, bool down, bool repeat, bool alt)
{
    if (down && !repeat) systemPress[key] = key == vkMenu || key == vkF10 || alt;
    bool system = systemPress[key] != 0;
    uint32_t message = system ? (down ? msgSysKeyDown : msgSysKeyUp) : (down ? msgKeyDown : msgKeyUp);
    bool wasDown = repeat;
    if (!system) {
        // A pad may hold the same key: it comes up only when neither does.
        KeyHold hold = holdKey(key, keyboardHolder, down);
        if (!down && hold.isDown) return;
        wasDown = wasDown || hold.wasDown;
    }
    post(message, key, keyParam(down, wasDown, system && key != vkF10));
}

// The browser keeps what it does with a key for itself only when the
// program takes the key alone: F1-F12 and anything with Control, Alt or
// Meta held (reload, close the tab, the browser's own full screen) stay the
// browser's. Alt+Enter is the page's full-screen switch, as on the desktop.
EM_BOOL onKey(int eventType, const EmscriptenKeyboardEvent* event, void*)
{
    uint32_t key = virtualKeyOf(event->key, event->code);
    if (key == 0) return EM_FALSE;
    bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && key == vkReturn && event->altKey && !event->repeat) {
        EM_ASM({ if (Module.skavoToggleFullscreen) Module.skavoToggleFullscreen(); });
        return EM_TRUE;
    }
    postKey(key, down, down && event->repeat, event->altKey);
    return !functionKey(key) && !event->ctrlKey && !event->altKey && !event->metaKey;
}

}  // namespace

uint32_t virtualKeyOf(const char* key, const char* code)
{
    if (std::strlen(key) == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
        return vkA + static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(key[0])) - 'A');
    }
    // A layout without Latin letters: the letter of the key's place.
    if (std::strncmp(code, "Key", 3) == 0 && std::strlen(code) == 4 && code[3] >= 'A' && code[3] <= 'Z' &&
        std::strlen(key) > 0 && static_cast<unsigned char>(key[0]) >= 0x80) {
        return vkA + static_cast<uint32_t>(code[3] - 'A');
    }
    if (std::strncmp(code, "Digit", 5) == 0 && std::strlen(code) == 6 && std::isdigit(static_cast<unsigned char>(code[5]))) {
        return vk0 + static_cast<uint32_t>(code[5] - '0');
    }
    if (key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
        int number = key[2] == '\0' ? key[1] - '0' : (key[3] == '\0' && std::isdigit(static_cast<unsigned char>(key[2])) ? (key[1] - '0') * 10 + key[2] - '0' : 0);
        if (number >= 1 && number <= 12) return vkF1 + static_cast<uint32_t>(number - 1);
    }
    for (const NamedKey& named : namedKeys) {
        if (std::strcmp(key, named.key) == 0) return named.code;
    }
    return 0;
}

void startKeys()
{
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
}

void keysLetGo()
{
    for (uint32_t key = 0; key < 256; ++key) {
        if (systemPress[key]) {
            systemPress[key] = 0;
            continue;
        }
        if (keyHolders(key) & keyboardHolder) postKey(key, false, false, false);
    }
}

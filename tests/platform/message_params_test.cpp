// How messages carry keys, points and characters (platform/message_params.h),
// and translation on the scripted backend with the table the SDL backend's
// test uses too (character_cases.h).
#include <gtest/gtest.h>

#include "platform/message_params.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/platform/character_cases.h"

namespace {

struct KeyParamCase {
    const char* name;
    bool down;
    bool wasDown;
    bool altPress;
    uint32_t lParam;
};

// The bits as a window procedure written for the classic message set
// reads them.
TEST(MessageParams, KeyMessageBits)
{
    const KeyParamCase cases[] = {
        {"press", true, false, false, 0x00000001u},
        {"repeat", true, true, false, 0x40000001u},
        {"release", false, true, false, 0xC0000001u},
        {"release of a key nobody pressed", false, false, false, 0xC0000001u},
        {"Alt's press", true, false, true, 0x20000001u},
        {"repeat of a key pressed with Alt", true, true, true, 0x60000001u},
        {"release of a key pressed with Alt", false, true, true, 0xE0000001u},
    };
    for (const KeyParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<uint32_t>(keyParam(c.down, c.wasDown, c.altPress)), c.lParam);
    }
}

struct PointCase {
    int x;
    int y;
    uint32_t lParam;
};

TEST(MessageParams, APointInOneParam)
{
    const PointCase cases[] = {
        {0, 0, 0x00000000u},       {10, 20, 0x0014000Au},     {799, 599, 0x0257031Fu},
        {-1, -1, 0xFFFFFFFFu},     {-2, 3, 0x0003FFFEu},      {65536 + 3, 7, 0x00070003u},
        {32767, 32768, 0x80007FFFu},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(static_cast<uint32_t>(pointParam(c.x, c.y)), c.lParam);
    }
}

// A key-down, translated on the scripted backend: the character message
// that follows carries the key-down's own lParam.
TEST(MessageParams, TranslationMakesTheCharactersOfTheTable)
{
    const intptr_t lParams[] = {keyParam(true, false, false), keyParam(true, true, false)};
    for (const CharacterCase& c : characterCases) {
        for (intptr_t lParam : lParams) {
            SCOPED_TRACE(testing::Message() << c.name << ", lParam " << lParam);
            scriptedReset();
            scripted.shiftHeld = c.shifted ? 1 : 0;
            PlatformMessage keyDown = {nullptr, msgKeyDown, c.key, lParam};
            platformTranslateMessage(&keyDown);
            PlatformMessage next;
            int got = platformGetMessage(&next);
            if (c.character == 0) {
                EXPECT_EQ(got, 0) << "a message came: " << next.message;
                continue;
            }
            ASSERT_EQ(got, 1);
            EXPECT_EQ(next.message, msgChar);
            EXPECT_EQ(next.wParam, c.character);
            EXPECT_EQ(next.lParam, lParam);
        }
    }
}

// Only a key-down makes a character: not its release, and not a system
// key (Alt+A).
TEST(MessageParams, OnlyAKeyDownMakesACharacter)
{
    const PlatformMessage others[] = {
        {nullptr, msgKeyUp, vkA, keyParam(false, true, false)},
        {nullptr, msgSysKeyDown, vkA, keyParam(true, false, true)},
        {nullptr, msgSysKeyUp, vkA, keyParam(false, true, true)},
        {nullptr, msgChar, 'a', keyParam(true, false, false)},
    };
    for (const PlatformMessage& message : others) {
        SCOPED_TRACE(message.message);
        PlatformMessage character = {};
        EXPECT_FALSE(characterMessage(message, false, &character));
        scriptedReset();
        platformTranslateMessage(&message);
        PlatformMessage next;
        EXPECT_EQ(platformGetMessage(&next), 0) << "a message came: " << next.message;
    }
}

}  // namespace

// The record of who holds each key (platform/key_holders.h): the keyboard
// and the pads share every key, which is down for the program from its
// first holder's press to its last holder's release.
#include <gtest/gtest.h>

#include <vector>

#include "platform/key_holders.h"
#include "platform/platform.h"

namespace {

struct Step {
    uint32_t holder;
    bool held;
    bool wasDown;  // as the record answers
    bool isDown;
};

struct HoldCase {
    const char* name;
    std::vector<Step> steps;
};

constexpr uint32_t keyboard = keyboardHolder;
const uint32_t padOne = padHolder(0);
const uint32_t padTwo = padHolder(1);
const uint32_t lastPad = padHolder(padHolderSlots - 1);

// Every case starts and ends with nobody holding the key.
TEST(KeyHolders, AKeyIsDownFromTheFirstHolderToTheLast)
{
    const HoldCase cases[] = {
        {"the keyboard alone", {{keyboard, true, false, true}, {keyboard, false, true, false}}},
        {"a pad alone", {{padOne, true, false, true}, {padOne, false, true, false}}},
        {"keyboard, pad, keyboard up, pad up",
         {{keyboard, true, false, true}, {padOne, true, true, true}, {keyboard, false, true, true},
          {padOne, false, true, false}}},
        {"pad, keyboard, pad up, keyboard up",
         {{padOne, true, false, true}, {keyboard, true, true, true}, {padOne, false, true, true},
          {keyboard, false, true, false}}},
        {"two pads and the last slot",
         {{padOne, true, false, true}, {lastPad, true, true, true}, {padTwo, true, true, true},
          {padOne, false, true, true}, {lastPad, false, true, true}, {padTwo, false, true, false}}},
        // The keyboard's own repeats: a press of a key it holds already.
        {"a holder pressing again", {{keyboard, true, false, true}, {keyboard, true, true, true},
                                     {keyboard, false, true, false}}},
        // A release nobody's press came before (the key was down when the
        // window got the focus): nothing was down and nothing is.
        {"a release without a press", {{keyboard, false, false, false}}},
        {"a pad letting go of what it never held",
         {{keyboard, true, false, true}, {padOne, false, true, true}, {keyboard, false, true, false}}},
    };
    const uint32_t keys[] = {vkX, vkSpace, 0, 255};
    for (uint32_t key : keys) {
        for (const HoldCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", key " << key);
            for (size_t i = 0; i < c.steps.size(); ++i) {
                const Step& step = c.steps[i];
                KeyHold hold = holdKey(key, step.holder, step.held);
                EXPECT_EQ(hold.wasDown, step.wasDown) << "step " << i;
                EXPECT_EQ(hold.isDown, step.isDown) << "step " << i;
                EXPECT_EQ(keyHolders(key) != 0, step.isDown) << "step " << i;
                EXPECT_EQ((keyHolders(key) & step.holder) != 0, step.held) << "step " << i;
            }
            EXPECT_EQ(keyHolders(key), 0u);
        }
    }
}

// Keys are held apart from one another.
TEST(KeyHolders, EachKeyHasItsOwnHolders)
{
    holdKey(vkLeft, padOne, true);
    holdKey(vkRight, keyboard, true);
    EXPECT_EQ(keyHolders(vkLeft), padOne);
    EXPECT_EQ(keyHolders(vkRight), keyboard);
    EXPECT_EQ(keyHolders(vkUp), 0u);
    KeyHold hold = holdKey(vkUp, keyboard, true);
    EXPECT_FALSE(hold.wasDown);
    holdKey(vkLeft, padOne, false);
    holdKey(vkRight, keyboard, false);
    holdKey(vkUp, keyboard, false);
    EXPECT_EQ(keyHolders(vkLeft) | keyHolders(vkRight) | keyHolders(vkUp), 0u);
}

// A code past the record (none of the layer's keys) is down exactly while
// its one holder says so, and is held by nobody else.
TEST(KeyHolders, AKeyPastTheRecordHasOneHolder)
{
    KeyHold down = holdKey(256, keyboard, true);
    EXPECT_FALSE(down.wasDown);
    EXPECT_TRUE(down.isDown);
    KeyHold up = holdKey(256, keyboard, false);
    EXPECT_TRUE(up.wasDown);
    EXPECT_FALSE(up.isDown);
    EXPECT_EQ(keyHolders(256), 0u);
    EXPECT_EQ(keyHolders(0xFFFFFFFFu), 0u);
}

}  // namespace

// Shared by the shell's tests: the shell's globals back to their start
// values on a fresh scripted platform, and short ways to read the record.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/display.h"
#include "app/input.h"
#include "app/shell.h"
#include "platform/scripted/scripted_platform.h"
#include "render/cloud_field.h"
#include "sim/controls.h"
#include "sim/particles.h"
#include "support/gl_context.h"

// Resets the shell's globals for a shell test: a fresh scripted platform,
// ready and quitting, the display handles, the keys, controls and buttons.
inline void resetShell()
{
    scriptedReset();
    ready = 0;
    quitting = 0;
    mainWindow = nullptr;
    deviceContext = nullptr;
    renderContext = nullptr;
    std::memset(keyDown, 0, sizeof keyDown);
    controls = ControlsState{};
    fireHeld = 0;
    liftHeld = 0;
}

// Start-up loads the real textures from the data folder, on a real GL
// context (the scripted platform's context is only a handle).
inline void prepareForRendering()
{
    ASSERT_TRUE(ensureGlContext()) << "the rendering tests need a display";
    ASSERT_EQ(chdir(SKAVO_DATA_DIR), 0) << "no data folder " SKAVO_DATA_DIR;
}

inline std::vector<std::string> boxTexts()
{
    std::vector<std::string> texts;
    for (int i = 0; i < scripted.boxCount; ++i) texts.emplace_back(scripted.boxes[i].text);
    return texts;
}

// The message numbers dispatched, in order.
inline std::vector<uint32_t> dispatchedMessages()
{
    std::vector<uint32_t> messages;
    for (uint32_t i = 0; i < scripted.callCount; ++i) {
        if (scripted.calls[i].call == callDispatchMessage) messages.push_back(static_cast<uint32_t>(scripted.calls[i].a));
    }
    return messages;
}

// The calls of a kind that reached the default handling, by message number.
inline int defaultHandled(uint32_t message)
{
    int count = 0;
    for (uint32_t i = 0; i < scripted.callCount; ++i) {
        if (scripted.calls[i].call == callDefWindowProc && scripted.calls[i].a == static_cast<intptr_t>(message)) ++count;
    }
    return count;
}

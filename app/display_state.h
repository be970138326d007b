// The display's settings and the handles start-up creates and the whole run
// keeps: the frame presents through deviceContext and the controls close
// mainWindow.
//   displaySettings, pixelFormatRequest  constant (app/display_settings.cpp,
//                                        app/display.cpp)
//   mainWindow, deviceContext,           written once by app/display.cpp during
//   renderContext                        start-up; read by app/shell.cpp,
//                                        render/frame.cpp (deviceContext) and
//                                        sim/controls.cpp (mainWindow)
#pragma once

#include <cstdint>

#include "platform/platform.h"

// One constant record: full-screen 800 x 600 at 16 bits per pixel, or an
// 800 x 600 window (outer size) when fullscreen is 0.
struct DisplaySettings {
    int fullscreen;
    uint32_t width;
    uint32_t height;
    const char* title;  // window class, window title, caption of every box
};
extern const DisplaySettings displaySettings;
extern const PixelFormatRequest pixelFormatRequest;

// Set once during start-up and held to the end of the run.
extern WindowHandle mainWindow;
extern DeviceContext deviceContext;
extern RenderContext renderContext;

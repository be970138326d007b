// The main window, the display mode and the rendering context.
#pragma once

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

// Registers the class and creates, shows and focuses the window, hiding the
// cursor. 1 on success; 0 after the failure has been shown.
int createMainWindow(InstanceHandle instance, const char* title);
// The creation case's work: full-screen mode, device and rendering context.
// 0 when the mode could not be set; a context failure is shown here, the
// window destroyed, and 1 returned.
int setupDisplay(WindowHandle window);
// The context made current on deviceContext, or null.
RenderContext createRenderContext();

// The main window, the display mode and the rendering context.
#pragma once

#include "platform/platform.h"

struct DisplaySettings {
    int fullscreen;
    uint32_t width;
    uint32_t height;
    const char* title;
};
extern const DisplaySettings displaySettings;

extern WindowHandle mainWindow;
extern DeviceContext deviceContext;
extern RenderContext renderContext;

int createMainWindow(InstanceHandle instance, const char* title);
int setupDisplay(WindowHandle window);
RenderContext createRenderContext();

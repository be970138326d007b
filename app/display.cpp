#include "app/display.h"

const DisplaySettings displaySettings = {1, 800, 600, "SKAVO"};
WindowHandle mainWindow = nullptr;
DeviceContext deviceContext = nullptr;
RenderContext renderContext = nullptr;

int createMainWindow(InstanceHandle, const char*) { return 0; }
int setupDisplay(WindowHandle) { return 0; }
RenderContext createRenderContext() { return nullptr; }

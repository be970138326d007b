// What the SDL backend's tests share: a window made as the program makes
// it, and the next message taken as the shell's loop takes it.
#pragma once

#include "platform/platform.h"

// Chooses and sets the pixel format the program asks for on the window;
// its device context, or null when either step fails.
inline DeviceContext setProbePixelFormat(WindowHandle window)
{
    PixelFormatRequest request = {};
    request.size = sizeof request;
    request.version = 1;
    request.flags = pfdDrawToWindow | pfdSupportOpenGL | pfdDoubleBuffer;
    request.colorBits = 16;
    request.depthBits = 24;
    DeviceContext dc = platformGetDC(window);
    int format = platformChoosePixelFormat(dc, &request);
    if (format == 0 || !platformSetPixelFormat(dc, format, &request)) return nullptr;
    return dc;
}

// Makes the native window with a pixel format; every other message is only
// handled.
inline intptr_t probeWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message == msgCreate && !setProbePixelFormat(window)) platformDestroyWindow(window);
    return 1;
}

// Look, then take.
inline int nextMessage(PlatformMessage* message)
{
    platformPeekMessage();
    return platformGetMessage(message);
}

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

// Registers the probe class and makes, shows and focuses an 800x600
// window of it, as the one window every test of a binary shares; null when
// any step fails.
inline WindowHandle openProbeWindow()
{
    WindowClassDesc windowClass = {};
    windowClass.windowProc = probeWindowProc;
    windowClass.instance = platformInstance();
    windowClass.className = "probe";
    if (!platformRegisterClass(&windowClass)) return nullptr;
    WindowDesc desc = {0, "probe", "probe", wsOverlappedWindow, 0, 0, 800, 600};
    WindowHandle window = platformCreateWindow(&desc);
    if (!window) return nullptr;
    platformShowWindow(window, swShowDefault);
    platformSetFocus(window);
    return window;
}

// Look, then take.
inline int nextMessage(PlatformMessage* message)
{
    platformPeekMessage();
    return platformGetMessage(message);
}

#include "platform/platform.h"

InstanceHandle platformInstance() { return nullptr; }

int platformRegisterClass(const WindowClassDesc*) { return 0; }
WindowHandle platformCreateWindow(const WindowDesc*) { return nullptr; }
void platformShowWindow(WindowHandle, int) {}
void platformUpdateWindow(WindowHandle) {}
void platformSetFocus(WindowHandle) {}
void platformDestroyWindow(WindowHandle) {}
int platformPeekMessage() { return 0; }
int platformGetMessage(PlatformMessage*) { return 0; }
void platformTranslateMessage(const PlatformMessage*) {}
intptr_t platformDispatchMessage(const PlatformMessage*) { return 0; }
void platformPostQuitMessage(int) {}
intptr_t platformDefWindowProc(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
intptr_t platformSendMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
void platformGetCursorPos(int*, int*) {}
void platformSetCursorPos(int, int) {}
int platformShowCursor(int) { return 0; }
int platformEnumDisplayMode(uint32_t, DisplayMode*) { return 0; }
int32_t platformChangeDisplayMode(const DisplayMode*, uint32_t) { return 0; }
void platformMessageBox(const char*, const char*) {}
DeviceContext platformGetDC(WindowHandle) { return nullptr; }
int platformReleaseDC(WindowHandle, DeviceContext) { return 0; }
int platformChoosePixelFormat(DeviceContext, const PixelFormatRequest*) { return 0; }
int platformSetPixelFormat(DeviceContext, int, const PixelFormatRequest*) { return 0; }
RenderContext platformCreateContext(DeviceContext) { return nullptr; }
int platformMakeCurrent(DeviceContext, RenderContext) { return 0; }
int platformDeleteContext(RenderContext) { return 0; }
int platformSwapBuffers(DeviceContext) { return 0; }
uint32_t platformMilliseconds() { return 0; }

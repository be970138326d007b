// The main window, the full-screen display mode and the rendering context,
// all set up once inside the first step of start-up. Writes mainWindow,
// deviceContext and renderContext.
#include "app/display.h"

#include "app/shell.h"

WindowHandle mainWindow = nullptr;
DeviceContext deviceContext = nullptr;
RenderContext renderContext = nullptr;

// Double-buffered RGBA, 16 colour bits with alpha, 24 depth and 8 stencil
// bits; the platform picks the nearest format it has.
const PixelFormatRequest pixelFormatRequest = {
    40, 1,                                               // size, version
    pfdDrawToWindow | pfdSupportOpenGL | pfdDoubleBuffer,
    pfdTypeRgba,
    16,                                                  // colour bits
    0, 0, 0, 0, 0, 0,                                    // red, green, blue bits and shifts
    16, 0,                                               // alpha bits, alpha shift
    0, 0, 0, 0, 0,                                       // accumulation
    24,                                                  // depth bits
    8,                                                   // stencil bits
    0,                                                   // auxiliary buffers
    pfdMainPlane,
    0,
    0, 0, 0,                                             // layer, visible and damage masks
};

namespace {

const uint32_t fullscreenWindowStyle = wsPopup | wsMaximize | wsClipSiblings | wsClipChildren;
const uint32_t windowedWindowStyle = wsOverlappedWindow | wsClipSiblings | wsClipChildren;
const uint32_t fullscreenBitsPerPixel = 16;

// Every failure of start-up is told in an error box with no owner window.
void showError(const char* text)
{
    platformMessageBox(text, displaySettings.title);
}

}  // namespace

int createMainWindow(InstanceHandle instance, const char* title)
{
    const WindowClassDesc windowClass = {
        0,                // no class styles
        windowProc,
        0, 0,             // no extra class or window bytes
        instance,
        "demo",           // icon resource
        cursorArrow,
        colorWindow + 1,  // background brush
        title,            // menu name
        title,            // class name
    };
    if (!platformRegisterClass(&windowClass)) {
        showError("Couldn't Register Window Class");
        return 0;
    }

    const WindowDesc window = {
        0,  // extended style
        title, title,
        displaySettings.fullscreen ? fullscreenWindowStyle : windowedWindowStyle,
        0, 0,
        static_cast<int>(displaySettings.width), static_cast<int>(displaySettings.height),
    };
    // The creation message runs setupDisplay inside this call; a window that
    // it destroyed comes back as none.
    WindowHandle created = platformCreateWindow(&window);
    if (!created) {
        showError("Couldn't Create Window");
        return 0;
    }
    mainWindow = created;

    platformShowWindow(mainWindow, swShowDefault);
    platformUpdateWindow(mainWindow);
    platformSetFocus(mainWindow);
    platformShowCursor(0);
    return 1;
}

namespace {

// The lowest-numbered mode of 16 bits per pixel at the configured size, with
// only those three fields asked for. 0 when the platform has no such mode.
int findFullscreenMode(DisplayMode* found)
{
    DisplayMode mode;
    for (uint32_t index = 0; platformEnumDisplayMode(index, &mode); ++index) {
        if (mode.bitsPerPixel == fullscreenBitsPerPixel && mode.width == displaySettings.width &&
            mode.height == displaySettings.height) {
            *found = mode;
            found->fields = dmBitsPerPel | dmPelsWidth | dmPelsHeight;
            return 1;
        }
    }
    return 0;
}

// Switches to the full-screen mode. 0 after reporting why it could not.
int enterFullscreenMode()
{
    DisplayMode mode;
    if (!findFullscreenMode(&mode)) {
        platformChangeDisplayMode(nullptr, 0);
        showError("Didn't find good fullscreen mode");
        return 0;
    }
    switch (platformChangeDisplayMode(&mode, cdsTest)) {
    case dispChangeSuccessful:
        platformChangeDisplayMode(&mode, cdsFullscreen);
        return 1;
    case dispChangeRestart:
        showError("Must restart to get Fullscreen in desired Color Depth");
        return 0;
    case dispChangeBadMode:
        showError("Fullscreen not supported in desired Color Depth");
        return 0;
    case dispChangeFailed:
        showError("Failed to change to desired settings");
        return 0;
    default:
        // Any other answer: carry on in the current mode.
        return 1;
    }
}

}  // namespace

int setupDisplay(WindowHandle window)
{
    if (displaySettings.fullscreen && !enterFullscreenMode()) return 0;

    deviceContext = platformGetDC(window);
    renderContext = createRenderContext();
    if (!renderContext) {
        // Reported here, so the creation case adds nothing.
        showError("Failed to Create OpenGL Rendering Context.");
        platformDestroyWindow(window);
    }
    return 1;
}

RenderContext createRenderContext()
{
    int format = platformChoosePixelFormat(deviceContext, &pixelFormatRequest);
    if (format == 0) return nullptr;
    if (!platformSetPixelFormat(deviceContext, format, &pixelFormatRequest)) return nullptr;
    RenderContext context = platformCreateContext(deviceContext);
    if (!context) return nullptr;
    if (!platformMakeCurrent(deviceContext, context)) {
        platformDeleteContext(context);
        return nullptr;
    }
    return context;
}

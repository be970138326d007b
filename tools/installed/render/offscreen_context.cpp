// skavo-render's GL context with no display: EGL on Mesa's surfaceless
// platform, a pbuffer of the window's size made current. Writes nothing.
#include "offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

namespace {

// These three hold what is open, and the EGL_NO_ values mean nothing is. closeOffscreenContext
// relies on them to undo a half-finished opening.
EGLDisplay display = EGL_NO_DISPLAY;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

// eglGetError tells of the latest EGL call in this thread and then resets, so this must run
// straight after the failing call and before any clean-up.
std::string eglFailure(const char* step)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04X)", step, static_cast<unsigned>(eglGetError()));
    return text;
}

// The list is separated by spaces, and a name may be the beginning or end of a longer one, so a
// hit counts only as a whole word.
bool hasExtension(const char* list, const char* name)
{
    // eglQueryString gives null when EGL has no client extensions to list.
    if (!list) return false;
    size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        // The test for the list's start comes first, so the character before it is never read.
        bool starts = at == list || at[-1] == ' ';
        bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// Gives 0 when the query fails, since value is then left alone.
EGLint attribute(EGLConfig config, EGLint name)
{
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// eglChooseConfig treats sizes as minimums and prefers deeper colour, so the
// exact format is picked from the whole list.
bool findConfig(int colourBits, EGLConfig& found)
{
    const EGLint red = colourBits == 16 ? 5 : 8, green = colourBits == 16 ? 6 : 8, blue = red;
    EGLint count = 0;
    // With a null array this call only counts the formats.
    if (!eglGetConfigs(display, nullptr, 0, &count) || count <= 0) return false;
    static EGLConfig configs[512];
    // At most 512 formats are fetched and looked at.
    if (count > 512) count = 512;
    if (!eglGetConfigs(display, configs, count, &count)) return false;
    for (EGLint i = 0; i < count; ++i) {
        EGLConfig c = configs[i];
        // Sizes must match exactly and the first match wins. A format with 8-8-8 colour and 8
        // alpha bits is passed over, as is any with multisampling.
        if (attribute(c, EGL_RED_SIZE) == red && attribute(c, EGL_GREEN_SIZE) == green &&
            attribute(c, EGL_BLUE_SIZE) == blue && attribute(c, EGL_ALPHA_SIZE) == 0 &&
            attribute(c, EGL_DEPTH_SIZE) == 24 && attribute(c, EGL_STENCIL_SIZE) == 8 &&
            (attribute(c, EGL_SURFACE_TYPE) & EGL_PBUFFER_BIT) &&
            (attribute(c, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) &&
            attribute(c, EGL_SAMPLES) == 0 && attribute(c, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER) {
            found = c;
            return true;
        }
    }
    return false;
}

}  // namespace

// Each step needs the one before it. Once the display is initialised, every failure goes through
// closeOffscreenContext, with the error text taken first because the clean-up makes EGL calls of
// its own.
bool openOffscreenContext(int colourBits, int width, int height, std::string& error)
{
    // Asked without a display, EGL lists the client extensions, which can be known before any
    // display is opened.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return false;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = eglFailure("getting the surfaceless EGL display");
        return false;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = eglFailure("initialising the surfaceless EGL display");
        // Nothing was initialised, so a later closeOffscreenContext must find nothing to end.
        display = EGL_NO_DISPLAY;
        return false;
    }
    // EGL creates OpenGL ES contexts unless told otherwise, so this must come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglFailure("choosing desktop OpenGL");
        closeOffscreenContext();
        return false;
    }
    EGLConfig config;
    if (!findConfig(colourBits, config)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "EGL has no pbuffer format with %s colour, no alpha, 24 depth and 8 stencil bits",
                      colourBits == 16 ? "5-6-5" : "8-8-8");
        error = text;
        closeOffscreenContext();
        return false;
    }
    // Names and values alternate, and EGL_NONE ends the list.
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        error = eglFailure("creating the pbuffer");
        closeOffscreenContext();
        return false;
    }
    // No attributes: a legacy context, which Mesa gives as a compatibility
    // profile with the fixed-function pipeline the program draws with.
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure("creating the OpenGL context");
        closeOffscreenContext();
        return false;
    }
    // One surface serves for drawing and reading, so glReadPixels gets what was drawn.
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = eglFailure("making the OpenGL context current");
        closeOffscreenContext();
        return false;
    }
    return true;
}

// Does nothing when no display is open, so it may be called again or after a failed opening.
void closeOffscreenContext()
{
    if (display == EGL_NO_DISPLAY) return;
    // Released first, since EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    eglTerminate(display);
    eglReleaseThread();
    // Reset so that a second close returns at once and a new opening starts afresh.
    context = EGL_NO_CONTEXT;
    surface = EGL_NO_SURFACE;
    display = EGL_NO_DISPLAY;
}

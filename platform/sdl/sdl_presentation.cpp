// The picture into the window whatever the window's size: scaled into it,
// black bars beside, when it is not the program's. Writes no shared record.
//
// The program draws for a screen of its own size (800 x 600). When the
// window's drawing area is another size (full screen where the desktop
// cannot switch modes, or a window the desktop sized otherwise), the
// program draws into an off-screen framebuffer of its own size, and each
// swap scales that picture into the largest rectangle of the same shape
// centred in the window, with black bars beside it. The program's GL state
// never notices: the viewport and scissor box are those of a drawable of
// its size, and the copy puts back every piece of state it touches.
//
// Where the driver has no framebuffer objects, that rectangle becomes the
// viewport instead: the program draws straight into the window at the
// rectangle's size, and each swap blackens the bars. There the program
// would see its viewport as the rectangle, and its scissor box counts in
// the window's pixels.
//
// With a software renderer on X the picture is read back and the X server
// scales it instead (x11_picture_copy.cpp): a GL scaling pass there costs
// as much as a frame.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11/x11_picture_copy.h"

#include <SDL_opengl.h>

#include <cstring>

namespace {

enum class Target { window, framebuffer, viewport };

// The off-screen framebuffer, in one word: whether the driver offers
// framebuffer objects at all, and whether ours is made or could not be.
enum class Offscreen { notOffered, notMade, made, failed };

struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

struct Presentation {
    SDL_Window* window;
    int width;  // the program's drawable
    int height;
    int started;
    Offscreen offscreen;
    FramebufferCalls gl;
    GLuint framebuffer;  // 0 until made
    GLuint renderbuffers[2];  // colour, depth and stencil
    int outputWidth;  // the window's drawable
    int outputHeight;
    PictureRect picture;
    Target target;
    int softwareCopy;  // the picture is read back and the X server scales it
};
// What this file keeps: the presentation for the context current now, made
// anew for each, and whether tests let a software renderer use the X
// server's copy (presentationAllowSoftwareCopy), which outlives contexts.
struct Presenting {
    Presentation current;
    bool softwareCopyAllowed;
};
Presenting presenting = {{}, true};

bool softwareRenderer()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    return std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
           std::strstr(renderer, "Software Rasterizer");
}

template <typename Call>
bool load(Call* call, const char* name)
{
    *call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
    return *call != nullptr;
}

bool loadFramebufferCalls(FramebufferCalls* gl)
{
    if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
    return load(&gl->genFramebuffers, "glGenFramebuffers") && load(&gl->deleteFramebuffers, "glDeleteFramebuffers") &&
           load(&gl->bindFramebuffer, "glBindFramebuffer") && load(&gl->genRenderbuffers, "glGenRenderbuffers") &&
           load(&gl->deleteRenderbuffers, "glDeleteRenderbuffers") &&
           load(&gl->bindRenderbuffer, "glBindRenderbuffer") &&
           load(&gl->renderbufferStorage, "glRenderbufferStorage") &&
           load(&gl->framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           load(&gl->checkFramebufferStatus, "glCheckFramebufferStatus") &&
           load(&gl->blitFramebuffer, "glBlitFramebuffer");
}

// The off-screen target has the window's own kind of pixels: its alpha,
// depth and stencil bits, as the program asked for them. Read while the
// window's framebuffer is bound.
bool makeFramebuffer()
{
    Presentation& p = presenting.current;
    GLint alphaBits = 0, depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    GLint renderbufferBefore = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferBefore);

    p.gl.genFramebuffers(1, &p.framebuffer);
    p.gl.genRenderbuffers(2, p.renderbuffers);
    p.gl.bindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    p.gl.bindRenderbuffer(GL_RENDERBUFFER, p.renderbuffers[0]);
    p.gl.renderbufferStorage(GL_RENDERBUFFER, alphaBits > 0 ? GL_RGBA8 : GL_RGB8, p.width, p.height);
    p.gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, p.renderbuffers[0]);
    if (depthBits > 0 || stencilBits > 0) {
        bool stencil = stencilBits > 0;
        p.gl.bindRenderbuffer(GL_RENDERBUFFER, p.renderbuffers[1]);
        p.gl.renderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, p.width,
                                 p.height);
        p.gl.framebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                     GL_RENDERBUFFER, p.renderbuffers[1]);
    }
    p.gl.bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbufferBefore));
    bool complete = p.gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    p.gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) {
        p.offscreen = Offscreen::made;
        return true;
    }
    p.gl.deleteFramebuffers(1, &p.framebuffer);
    p.gl.deleteRenderbuffers(2, p.renderbuffers);
    p.framebuffer = 0;
    p.offscreen = Offscreen::failed;
    return false;
}

// The picture's rectangle in GL's window coordinates, from the bottom left.
GLint pictureBottom()
{
    const Presentation& p = presenting.current;
    return p.outputHeight - p.picture.y - p.picture.height;
}

void setViewportAndScissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    glViewport(x, y, width, height);
    glScissor(x, y, width, height);
}

// The window's pixels outside the picture become black. Scissor state,
// clear colour and colour mask are the caller's to save and restore.
void clearBars()
{
    const Presentation& p = presenting.current;
    const PictureRect& r = p.picture;
    GLint bottom = pictureBottom();
    const GLint bars[4][4] = {
        {0, 0, r.x, p.outputHeight},
        {r.x + r.width, 0, p.outputWidth - r.x - r.width, p.outputHeight},
        {r.x, 0, r.width, bottom},
        {r.x, bottom + r.height, r.width, p.outputHeight - bottom - r.height},
    };
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_SCISSOR_TEST);
    for (const auto& bar : bars) {
        if (bar[2] <= 0 || bar[3] <= 0) continue;
        glScissor(bar[0], bar[1], bar[2], bar[3]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Reads the picture back for the X server's copy; the pack state and the read
// binding it sets are put back.
void readPictureBack()
{
    const Presentation& p = presenting.current;
    GLint readFramebuffer = 0, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
    GLboolean swapBytes = GL_FALSE;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    glGetBooleanv(GL_PACK_SWAP_BYTES, &swapBytes);
    p.gl.bindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glReadPixels(0, 0, p.width, p.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, x11CopyPicture());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_PACK_SWAP_BYTES, swapBytes);
    p.gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
}

}  // namespace

void presentationAllowSoftwareCopy(bool allowed)
{
    presenting.softwareCopyAllowed = allowed;
}

PictureRect fitPicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight)
{
    PictureRect fit = {0, 0, outputWidth, outputHeight};
    if (outputWidth <= 0 || outputHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return fit;
    long long widthAtFullHeight = static_cast<long long>(outputHeight) * pictureWidth / pictureHeight;
    if (widthAtFullHeight <= outputWidth) {
        fit.width = static_cast<int>(widthAtFullHeight);
    } else {
        fit.height = static_cast<int>(static_cast<long long>(outputWidth) * pictureHeight / pictureWidth);
    }
    fit.x = (outputWidth - fit.width) / 2;
    fit.y = (outputHeight - fit.height) / 2;
    return fit;
}

void presentationStart(SDL_Window* window, int width, int height)
{
    Presentation& p = presenting.current;
    if (p.started && p.window == window) return;  // made current again
    p = Presentation{};
    p.window = window;
    p.width = width;
    p.height = height;
    p.started = 1;
    bool offered = loadFramebufferCalls(&p.gl);
    p.offscreen = offered ? Offscreen::notMade : Offscreen::notOffered;
    p.softwareCopy = offered && presenting.softwareCopyAllowed && softwareRenderer() && x11CopyAvailable(window);
    int outputWidth = 0, outputHeight = 0;
    SDL_GL_GetDrawableSize(window, &outputWidth, &outputHeight);
    // What a drawable of the program's size starts with; the first
    // make-current set both to the window's size.
    if (outputWidth != width || outputHeight != height) setViewportAndScissor(0, 0, width, height);
    presentationFollowWindow();
}

void presentationFollowWindow()
{
    Presentation& p = presenting.current;
    if (!p.started) return;
    SDL_GL_GetDrawableSize(p.window, &p.outputWidth, &p.outputHeight);
    Target wanted = Target::window;
    if (p.outputWidth != p.width || p.outputHeight != p.height) {
        p.picture = fitPicture(p.outputWidth, p.outputHeight, p.width, p.height);
        bool framebuffer = p.offscreen == Offscreen::made || (p.offscreen == Offscreen::notMade && makeFramebuffer());
        wanted = framebuffer ? Target::framebuffer : Target::viewport;
        if (framebuffer && p.softwareCopy &&
            !x11CopyResize(p.outputWidth, p.outputHeight, p.picture.x, p.picture.y, p.picture.width,
                           p.picture.height, p.width, p.height)) {
            x11CopyEnd();
            p.softwareCopy = 0;
        }
    }
    if (wanted == Target::framebuffer && p.target != Target::framebuffer) {
        p.gl.bindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    }
    if (wanted != Target::framebuffer && p.target == Target::framebuffer) p.gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    if (wanted == Target::viewport) {
        glViewport(p.picture.x, pictureBottom(), p.picture.width, p.picture.height);
    } else if (p.target == Target::viewport) {
        glViewport(0, 0, p.width, p.height);
    }
    p.target = wanted;
}

bool presentationCopy()
{
    const Presentation& p = presenting.current;
    if (!p.started || p.target == Target::window) return false;
    if (p.target == Target::framebuffer && p.softwareCopy) {
        readPictureBack();
        x11CopyPresent();
        return true;
    }
    GLint readFramebuffer = 0, drawFramebuffer = 0, scissorBox[4];
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    GLboolean scissorOn = glIsEnabled(GL_SCISSOR_TEST);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    if (p.target == Target::framebuffer) {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
        p.gl.bindFramebuffer(GL_READ_FRAMEBUFFER, p.framebuffer);
        p.gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    clearBars();
    if (p.target == Target::framebuffer) {
        glDisable(GL_SCISSOR_TEST);
        const PictureRect& r = p.picture;
        GLint bottom = pictureBottom();
        p.gl.blitFramebuffer(0, 0, p.width, p.height, r.x, bottom, r.x + r.width, bottom + r.height,
                             GL_COLOR_BUFFER_BIT, GL_LINEAR);
        p.gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
        p.gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    }
    if (scissorOn) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    return false;
}

void presentationExposed()
{
    x11CopyExposed();
}

// The context takes its framebuffer with it.
void presentationEnd()
{
    x11CopyEnd();
    presenting.current = Presentation{};
}

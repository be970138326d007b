// The frames' context in the browser: the page's canvas (platform/web),
// at the program's window size. Only 8-8-8 colour: WebGL offers no 5-6-5.
#include "offscreen_context.h"

#include "platform/web/gl_canvas.h"

bool openOffscreenContext(int colourBits, int width, int height, std::string& error)
{
    if (colourBits != 24) {
        error = "WebGL offers 8-8-8 colour only";
        return false;
    }
    return openCanvasContext(width, height, error);
}

void closeOffscreenContext() { closeCanvasContext(); }

// What the page shows besides the picture, through the page's own
// functions (index.html): the error box, and the end of the flight. The
// program's printed lines reach the page through Module.print and
// Module.printErr, which the page sets.
#include <emscripten.h>

#include <cstdio>

#include "platform/web/web_backend.h"

namespace {

// The page shows the box and returns at once; 1 while it is up.
EM_JS(void, showPageBox, (const char* caption, const char* text), {
    Module.skavoShowBox(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(int, pageBoxUp, (), { return Module.skavoBoxUp() ? 1 : 0; });
EM_JS(void, tellPageFlightEnded, (), { Module.skavoFlightEnded(); });
EM_JS(void, tellPageFirstPicture, (), { Module.skavoFirstPicture(); });

// While a box is up the program waits, as on the desktop, and looks for its
// dismissal this often.
constexpr unsigned boxPollMs = 50;

}  // namespace

// The box, and "caption: text" on standard error too (the browser's
// console, and the page's log), so no failure is silent.
void platformMessageBox(const char* text, const char* caption)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    showPageBox(caption, text);
    while (pageBoxUp()) emscripten_sleep(boxPollMs);
}

void pageFlightEnded()
{
    tellPageFlightEnded();
}

void pageFirstPicture()
{
    static bool told = false;
    if (told) return;
    told = true;
    tellPageFirstPicture();
}

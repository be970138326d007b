// The platform functions whose answers a recording keeps: each calls the
// SDL backend's own (renamed by renamed_backend.h) and writes down what it
// hands the program. Every other platform function is the backend's, as is.
// Writes no shared record.
#include "platform/platform.h"
#include "platform/recording/recording_writer.h"

int sdlGetMessage(PlatformMessage* message);
uint32_t sdlMilliseconds();
void sdlGetCursorPos(int* x, int* y);
WindowHandle sdlCreateWindow(const WindowDesc* desc);
void sdlUpdateWindow(WindowHandle window);

int platformGetMessage(PlatformMessage* message)
{
    recordStepEnds();
    const int result = sdlGetMessage(message);
    recordMessage(result ? message->message : static_cast<uint32_t>(msgQuit), message->wParam, message->lParam);
    return result;
}

uint32_t platformMilliseconds()
{
    const uint32_t ms = sdlMilliseconds();
    recordReading(ms);
    return ms;
}

void platformGetCursorPos(int* x, int* y)
{
    sdlGetCursorPos(x, y);
    recordCursor(*x, *y);
}

WindowHandle platformCreateWindow(const WindowDesc* desc)
{
    recordDeliveryBegins(RecordedDelivery::create);
    WindowHandle window = sdlCreateWindow(desc);
    recordDeliveryEnds();
    return window;
}

void platformUpdateWindow(WindowHandle window)
{
    recordDeliveryBegins(RecordedDelivery::update);
    sdlUpdateWindow(window);
    recordDeliveryEnds();
}

// The main window, the display mode and the rendering context.
#pragma once

#include "app/display_state.h"
#include "platform/platform.h"

// Registers the class and creates, shows and focuses the window, hiding the
// cursor. 1 on success; 0 after the failure has been shown.
int createMainWindow(InstanceHandle instance, const char* title);
// The creation case's work: full-screen mode, device and rendering context.
// 0 when the mode could not be set; a context failure is shown here, the
// window destroyed, and 1 returned.
int setupDisplay(WindowHandle window);
// The context made current on deviceContext, or null.
RenderContext createRenderContext();

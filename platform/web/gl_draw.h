// Drawing vertices through the layer's lighting and sphere mapping.
#pragma once

#include <GL/gl.h>

#include "platform/web/gl_layer_state.h"

// Lights and maps the vertices with the present modelview matrix and state
// and draws them through the emulation. A list's vertices take the colour
// current when the list is played (currentColour), since its colour calls
// are played, not made, while it is recorded; others take their own.
void drawVertices(GLenum mode, const GlVertex* vertices, int count, bool currentColour);

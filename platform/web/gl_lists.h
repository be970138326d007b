// Display lists, which the emulation lacks: the calls made between
// glNewList and glEndList are kept and played again by glCallList.
#pragma once

#include <GL/gl.h>

#include "platform/web/gl_layer_state.h"

// While a list is being made, each of these keeps its call in the list and
// returns true; otherwise it returns false and the caller carries it out.
bool listBegin(GLenum mode);
bool listEnd();
bool listVertex(const GlVertex& vertex);
bool listColour(const float* colour);
bool listCapability(GLenum cap, bool on);
bool listMaterial(GLenum pname, const float* values);
bool listRotate(float angle, float x, float y, float z);
bool listBindTexture(GLenum target, GLuint texture);

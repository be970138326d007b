// The GL 1.1 the program draws with, on the browser's GL emulation: every
// source of the browser build gets this header first (-include), so the
// calls below reach the layer (gl_*.cpp) instead of the emulation, which
// lacks them or gets them wrong. The layer calls the emulation itself.
#pragma once

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Display lists (the emulation has none).
void skavoGlNewList(GLuint list, GLenum mode);
void skavoGlEndList(void);
void skavoGlCallList(GLuint list);
// Vertices: recorded into lists, or lit and drawn as one array at glEnd.
void skavoGlBegin(GLenum mode);
void skavoGlEnd(void);
void skavoGlNormal3f(GLfloat x, GLfloat y, GLfloat z);
void skavoGlNormal3fv(const GLfloat* v);
void skavoGlTexCoord2f(GLfloat s, GLfloat t);
void skavoGlTexCoord2fv(const GLfloat* v);
void skavoGlVertex3f(GLfloat x, GLfloat y, GLfloat z);
void skavoGlVertex3fv(const GLfloat* v);
void skavoGlColor3f(GLfloat r, GLfloat g, GLfloat b);
// Lighting, sphere-map texture coordinates and the capabilities of both.
void skavoGlEnable(GLenum cap);
void skavoGlDisable(GLenum cap);
void skavoGlLightfv(GLenum light, GLenum pname, const GLfloat* params);
void skavoGlLightModeli(GLenum pname, GLint param);
void skavoGlMaterialfv(GLenum face, GLenum pname, const GLfloat* params);
void skavoGlMaterialf(GLenum face, GLenum pname, GLfloat param);
void skavoGlTexGeni(GLenum coord, GLenum pname, GLint param);
// Recorded in lists too.
void skavoGlRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void skavoGlBindTexture(GLenum target, GLuint texture);
// Textures in the formats WebGL takes.
void skavoGlTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels);
void skavoGlTexParameteri(GLenum target, GLenum pname, GLint param);
// Read-back as RGB (WebGL reads RGBA only) and the one shading WebGL has.
void skavoGlReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void skavoGlShadeModel(GLenum mode);

#ifdef __cplusplus
}
#endif

#ifndef SKAVO_GL_LAYER_ITSELF
#define glNewList skavoGlNewList
#define glEndList skavoGlEndList
#define glCallList skavoGlCallList
#define glBegin skavoGlBegin
#define glEnd skavoGlEnd
#define glNormal3f skavoGlNormal3f
#define glNormal3fv skavoGlNormal3fv
#define glTexCoord2f skavoGlTexCoord2f
#define glTexCoord2fv skavoGlTexCoord2fv
#define glVertex3f skavoGlVertex3f
#define glVertex3fv skavoGlVertex3fv
#define glColor3f skavoGlColor3f
#define glEnable skavoGlEnable
#define glDisable skavoGlDisable
#define glLightfv skavoGlLightfv
#define glLightModeli skavoGlLightModeli
#define glMaterialfv skavoGlMaterialfv
#define glMaterialf skavoGlMaterialf
#define glTexGeni skavoGlTexGeni
#define glRotatef skavoGlRotatef
#define glBindTexture skavoGlBindTexture
#define glTexImage2D skavoGlTexImage2D
#define glTexParameteri skavoGlTexParameteri
#define glReadPixels skavoGlReadPixels
#define glShadeModel skavoGlShadeModel
#endif

// The GL layer's own state: what the program set that the emulation is not
// told (lighting, materials, sphere mapping), the current vertex, and the
// vertices of the triangles being given.
#pragma once

#include <GL/gl.h>

struct GlLight {
    bool enabled;
    float ambient[4], diffuse[4], specular[4];
    float eyePosition[4];  // as given, times the modelview matrix of that moment
};

struct GlMaterial {
    float ambient[4], diffuse[4], specular[4], emission[4];
    float shininess;
};

// A vertex as given: object position, normal, texture coordinate, colour.
struct GlVertex {
    float position[3], normal[3], texCoord[2], colour[4];
};

const int glLightCount = 8;

struct GlLayerState {
    bool lighting, normalize, localViewer;
    bool sphereMapS, sphereMapT;  // the generation mode set for s and t
    bool texGenS, texGenT;        // and whether it is on
    GlLight lights[glLightCount];
    GlMaterial material;
    float modelAmbient[4];
    GlVertex current;  // the normal, texture coordinate and colour the next vertex takes
};

extern GlLayerState glLayer;

// Vertices between glBegin and glEnd outside a list, drawn at glEnd.
const int glBatchCapacity = 4096;
extern GlVertex glBatch[glBatchCapacity];
extern int glBatchCount;

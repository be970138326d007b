// Display lists on the emulation: fixed tables of the calls each list holds
// and of the vertices of its triangles, played back through the layer.
#define SKAVO_GL_LAYER_ITSELF
#include "platform/web/gl_lists.h"

#include <cstdio>
#include <cstring>

#include "platform/web/gl_draw.h"
#include "platform/web/gl_layer.h"

namespace {

enum class Step : unsigned char { vertices, colour, enable, disable, material, rotate, bindTexture };

// One recorded call. Which fields count depends on step; newCall leaves the others zero.
struct Call {
    Step step;
    GLenum name;    // mode, capability, material part or texture target
    GLuint number;  // first vertex, or texture
    int count;      // vertices
    float values[4];
};

// A list is an unbroken run in calls, which holds because only one list is made at a time and
// calls are only appended.
struct List {
    int firstCall, callCount;
};

// Enough for the program's lists (terrain, sky dome, billboard: 4356 vertices).
const int listCapacity = 16, callCapacity = 256, vertexCapacity = 8192;
// Slot 0 stays unused, since 0 means no list. A list never made has callCount 0 and plays nothing.
List lists[listCapacity];
Call calls[callCapacity];
int callCount = 0;
GlVertex vertices[vertexCapacity];
int vertexCount = 0;

GLuint making = 0;  // the list being made, 0 for none
int openVertices = -1;  // the call of the glBegin not yet ended
// Set at the first overflow of either table and never cleared, so the message is printed once.
bool full = false;

// Appends a zeroed call to the list being made, or returns null when the table is full. The
// callers return true even then, so a call that finds no room is dropped, not carried out at once.
Call* newCall(Step step)
{
    if (callCount == callCapacity) {
        if (!full) std::fprintf(stderr, "GL layer: display list %u has no room for more calls\n", making);
        full = true;
        return nullptr;
    }
    Call* call = &calls[callCount++];
    std::memset(call, 0, sizeof *call);
    call->step = step;
    ++lists[making].callCount;
    return call;
}

}  // namespace

bool listBegin(GLenum mode)
{
    if (!making) return false;
    if (Call* call = newCall(Step::vertices)) {
        call->name = mode;
        // The vertices to come are appended from here on, so a start and a count are enough to
        // find them again.
        call->number = static_cast<GLuint>(vertexCount);
        openVertices = static_cast<int>(call - calls);
    }
    return true;
}

bool listEnd()
{
    if (!making) return false;
    openVertices = -1;
    return true;
}

bool listVertex(const GlVertex& vertex)
{
    if (!making) return false;
    // No glBegin is open, or its call found no room: the vertex is swallowed.
    if (openVertices < 0) return true;
    if (vertexCount == vertexCapacity) {
        if (!full) std::fprintf(stderr, "GL layer: display list %u has no room for more vertices\n", making);
        full = true;
        return true;
    }
    vertices[vertexCount++] = vertex;
    ++calls[openVertices].count;
    return true;
}

bool listColour(const float* colour)
{
    if (!making) return false;
    if (Call* call = newCall(Step::colour)) std::memcpy(call->values, colour, sizeof call->values);
    return true;
}

bool listCapability(GLenum cap, bool on)
{
    if (!making) return false;
    if (Call* call = newCall(on ? Step::enable : Step::disable)) call->name = cap;
    return true;
}

bool listMaterial(GLenum pname, const float* values)
{
    if (!making) return false;
    if (Call* call = newCall(Step::material)) {
        call->name = pname;
        // Shininess is a single float, so copying four would read past the caller's value.
        std::memcpy(call->values, values, (pname == GL_SHININESS ? 1 : 4) * sizeof(float));
    }
    return true;
}

bool listRotate(float angle, float x, float y, float z)
{
    if (!making) return false;
    if (Call* call = newCall(Step::rotate)) {
        call->values[0] = angle;
        call->values[1] = x;
        call->values[2] = y;
        call->values[3] = z;
    }
    return true;
}

bool listBindTexture(GLenum target, GLuint texture)
{
    if (!making) return false;
    if (Call* call = newCall(Step::bindTexture)) {
        call->name = target;
        call->number = texture;
    }
    return true;
}

extern "C" {

// The mode is not looked at: calls are recorded without being carried out. A number out of range
// starts no recording.
void skavoGlNewList(GLuint list, GLenum)
{
    if (list == 0 || list >= listCapacity) {
        std::fprintf(stderr, "GL layer: display list %u is out of the layer's range 1-%d\n", list, listCapacity - 1);
        return;
    }
    // A list made again is made anew (its old calls stay unused).
    making = list;
    // The new run begins at the end of the table. If 40 calls are already held, this list starts
    // at call 40, whatever it held before.
    lists[list].firstCall = callCount;
    lists[list].callCount = 0;
}

void skavoGlEndList(void)
{
    making = 0;
    openVertices = -1;
}

// Plays the calls in order through the layer's own functions, so they change the current state as
// direct calls would, and that state stays changed after the list.
void skavoGlCallList(GLuint list)
{
    if (list == 0 || list >= listCapacity) return;
    const List& l = lists[list];
    for (int i = l.firstCall; i < l.firstCall + l.callCount; ++i) {
        const Call& call = calls[i];
        switch (call.step) {
        // The colour is the current one: that of the last colour step played, or the one the
        // program set before the list if none came first.
        case Step::vertices: drawVertices(call.name, &vertices[call.number], call.count, true); break;
        // The fourth value need not be passed, since glColor3f sets alpha to 1, as it was when
        // recorded.
        case Step::colour: skavoGlColor3f(call.values[0], call.values[1], call.values[2]); break;
        case Step::enable: skavoGlEnable(call.name); break;
        case Step::disable: skavoGlDisable(call.name); break;
        case Step::material:
            if (call.name == GL_SHININESS) skavoGlMaterialf(GL_FRONT, GL_SHININESS, call.values[0]);
            else skavoGlMaterialfv(GL_FRONT, call.name, call.values);
            break;
        // This alters the modelview matrix that drawVertices reads for the next vertices step, so
        // the order of steps matters.
        case Step::rotate: skavoGlRotatef(call.values[0], call.values[1], call.values[2], call.values[3]); break;
        case Step::bindTexture: skavoGlBindTexture(call.name, call.number); break;
        }
    }
}

}  // extern "C"

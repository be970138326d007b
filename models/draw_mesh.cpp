// drawMesh: one built-in mesh as triangles, with its own material and texture
// slot if it has them. Writes no shared record.
#include "models/mesh.h"

#include <GL/gl.h>

#include "render/material.h"

namespace {

// The mesh's own state, then its triangles, then texturing off where the
// catalogue says so. Nothing else is touched, so a mesh without its own
// material or texture draws with whatever its caller set.
void drawWithMaterial(const MeshRecord& mesh, const float* material)
{
    if (material) {
        setMaterial(material[0], material[1], material[2], material[3], material[4], material[5],
                    material[6], material[7], material[8], material[9], material[10], material[11]);
    }
    if (mesh.textureSlot >= 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textureTable[mesh.textureSlot]);
    }
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < mesh.cornerCount; ++i) {
        const MeshCorner& c = mesh.corners[i];
        glNormal3fv(c.normal);
        glTexCoord2fv(c.texCoord);
        glVertex3fv(c.position);
    }
    glEnd();
    if (mesh.texturingOffAfter) glDisable(GL_TEXTURE_2D);
}

}  // namespace

void drawMesh(MeshId id)
{
    const MeshRecord& mesh = meshCatalogue[id];
    drawWithMaterial(mesh, mesh.hasMaterial ? mesh.material : nullptr);
}

// Only a mesh with a material of its own has a glow to replace; any other
// draws with its caller's material as drawMesh(id) would.
void drawMesh(MeshId id, float glow)
{
    const MeshRecord& mesh = meshCatalogue[id];
    if (!mesh.hasMaterial) {
        drawWithMaterial(mesh, nullptr);
        return;
    }
    float material[12];
    for (int i = 0; i < 12; ++i) material[i] = mesh.material[i];
    material[0] = glow;
    drawWithMaterial(mesh, material);
}

// Materials for the fixed-function lighting, and the texture table that
// render/resources.cpp fills at start-up (textureTable).
#include "render/material.h"

#include <GL/gl.h>

uint32_t textureTable[textureSlotCount];

// Materials go to front faces only: back faces are culled everywhere, so a
// back material would never be seen. The emission's alpha is the glow, not
// the material's alpha.
void setMaterial(float glow, float shininess, float alpha,
                 float diffuseR, float diffuseG, float diffuseB,
                 float specularR, float specularG, float specularB,
                 float ambientR, float ambientG, float ambientB)
{
    const float specular[4] = {specularR, specularG, specularB, 1.0f};
    const float ambient[4] = {ambientR, ambientG, ambientB, alpha};
    const float diffuse[4] = {diffuseR, diffuseG, diffuseB, alpha};
    const float emission[4] = {diffuseR * glow, diffuseG * glow, diffuseB * glow, glow};
    glColor3f(diffuseR, diffuseG, diffuseB);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_EMISSION, emission);
    glMaterialf(GL_FRONT, GL_SHININESS, shininess);
}

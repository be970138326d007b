#include "models/mesh.h"

void drawMesh(MeshId) {}
void drawMesh(MeshId, float) {}

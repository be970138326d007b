// Wavefront OBJ export of the built-in meshes, so they can be opened in any
// 3-D viewer: NAME.obj with v, vt and vn lines and one f v/vt/vn face per
// stored triangle in stored order, and NAME.mtl with the mesh's own
// material and texture file. vt lines hold (s, 1 − t), since OBJ counts t
// from the bottom of the image and the program from its first row.
#pragma once

#include "models/mesh.h"

#include <string>

// Writes DIR/NAME.obj and DIR/NAME.mtl. Returns false (errno set by the
// failing stream) when a file cannot be written.
bool exportMeshObj(MeshId id, const std::string& dir);

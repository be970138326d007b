/*
 * Returns one mesh named "terrain" with empty contents.
 */
#include "gen_mesh.h"
GenMesh buildTerrain() { return {"terrain", {}}; }

/*
 * Appends four named scene meshes, each with empty contents.
 */
#include "gen_mesh.h"

void buildSceneMeshes(std::vector<GenMesh>& meshes)
{
    for (const char* name : {"terrain", "skyDome", "horizonBand", "sunDisc"}) meshes.push_back({name, {}});
}

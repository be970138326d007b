/*
 * Appends four named cockpit meshes, each with empty contents.
 */
#include "craft_parts.h"

void buildCockpitMeshes(std::vector<GenMesh>& meshes)
{
    for (const char* name : {"cockpitFloor", "cockpitWall", "archPanel", "deck"}) meshes.push_back({name, {}});
}

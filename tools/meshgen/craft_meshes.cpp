/*
 * Appends the craft's twelve named meshes, inside and out, each with empty contents.
 */
#include "gen_mesh.h"

void buildCraftMeshes(std::vector<GenMesh>& meshes)
{
    for (const char* name : {"upperHull", "lowerHull", "rimBand", "cockpitFloor", "canopy", "cockpitWall",
                             "beaconLamp", "engineHousing", "engineNozzle", "archPanel", "deck", "collar"})
        meshes.push_back({name, {}});
}

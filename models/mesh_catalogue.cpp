#include "models/mesh.h"

// The corner tables come from tools/meshgen at build time.
#define MESH_TABLE(name) extern const MeshCorner name##Corners[]; extern const int name##CornerCount;
MESH_TABLE(terrain) MESH_TABLE(skyDome) MESH_TABLE(horizonBand) MESH_TABLE(sunDisc)
MESH_TABLE(upperHull) MESH_TABLE(lowerHull) MESH_TABLE(rimBand) MESH_TABLE(cockpitFloor)
MESH_TABLE(canopy) MESH_TABLE(cockpitWall) MESH_TABLE(beaconLamp) MESH_TABLE(engineHousing)
MESH_TABLE(engineNozzle) MESH_TABLE(archPanel) MESH_TABLE(deck) MESH_TABLE(collar)
#undef MESH_TABLE

const MeshRecord meshCatalogue[meshCount] = {};

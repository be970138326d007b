// The mesh generator's working form: double-precision corners, three per
// triangle, in stored order. Each builder appends its meshes; main.cpp
// writes them out as the tables built into the program.
#pragma once

#include <string>
#include <vector>

struct GenCorner {
    double normal[3];
    double texCoord[2];
    double position[3];
};

struct GenMesh {
    std::string name;  // the MeshId's name, e.g. "terrain"
    std::vector<GenCorner> corners;
};

GenMesh buildTerrain();                               // terrain.cpp
void buildSceneMeshes(std::vector<GenMesh>& meshes);  // terrain, skyDome, horizonBand, sunDisc
void buildCraftMeshes(std::vector<GenMesh>& meshes);  // the twelve craft parts

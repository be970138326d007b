#include "models/mesh.h"

const MeshRecord meshCatalogue[meshCount] = {};

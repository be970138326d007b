// Whether the working directory holds the program's 69 textures: the tools
// that read them from there say so when it does not, rather than drawing or
// describing nothing.
#pragma once

// How many of the 69 texture files can be read in the working directory.
// firstMissing (room for 32 bytes) gets the name of the first that cannot,
// or "" when none is missing.
int readableTextureFiles(char* firstMissing);

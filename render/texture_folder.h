// Where the program's 69 textures are read from: the working directory, as
// the program has always read them, or, when that lacks them, the data
// folder found from the program's own place (started from a shortcut
// without a folder of its own, or in System32 by "Run as administrator").
#pragma once

// How many of the 69 texture files can be read in the working directory.
// firstMissing (room for 32 bytes) gets the name of the first that cannot,
// or "" when none is missing.
int readableTextureFiles(char* firstMissing);

// Enters the first of folders (relative to programFolder, which ends in a
// separator; the list ends in a null) that holds at least atLeast of the
// textures, and returns how many it holds, with firstMissing as above. 0
// when none does: the working directory is then the one it was.
int enterTextureFolder(const char* programFolder, const char* const* folders, int atLeast, char* firstMissing);

// The one check the tools make of a path given where a folder or a file
// belongs.
#pragma once

// True when PATH names a folder (through symbolic links).
bool isDirectory(const char* path);

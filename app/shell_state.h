// The shell's flags and the cloud cells it allocates at start-up for the
// cloud field to fill each frame.
//   ready, quitting  written by app/shell.cpp (start-up, the close sequence);
//                    quitting is read by sim/controls.cpp and sim/craft.cpp
//   cloudCellList    allocated and freed by app/shell.cpp; its first entry is
//                    written every frame by render/cloud_field.cpp
#pragma once

extern int ready;     // set once start-up has finished
extern int quitting;  // set by the close sequence

struct CellEntry {
    float x, y, z;
};
constexpr int cloudCellListLength = 41;
extern CellEntry* cloudCellList;

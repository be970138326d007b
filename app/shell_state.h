// The shell's flags and the cloud cells it allocates at start-up for the
// cloud field to fill each frame.
#pragma once

extern int ready;     // set once start-up has finished
extern int quitting;  // set by the close sequence

struct CellEntry {
    float x, y, z;
};
constexpr int cloudCellListLength = 41;
extern CellEntry* cloudCellList;

// The program's own entry point, under another name, for skavo-record to
// call once the recording is open: the same start-up, texture folder and
// way out as skavo's.
#define main programMain
#include "app/main.cpp"

// The one constant display record, alone in its file so that a test program
// can link a windowed one in its place.
#include "app/display.h"

const DisplaySettings displaySettings = {1, 800, 600, "SKAVO"};

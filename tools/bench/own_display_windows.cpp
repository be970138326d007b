// Windows always has its desktop: there is no display to start.
#include "tools/bench/own_display.h"

bool startOwnDisplay()
{
    return true;
}

// Windows always has its desktop: there is no display to start.
#include "own_display.h"

bool startOwnDisplay()
{
    return true;
}

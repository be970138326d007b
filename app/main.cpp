// The process entry point. There is no command line to read.
#include "app/shell.h"

int main()
{
    return runSkavo(platformInstance());
}

// The process entry point. Only --help and --version are read from the
// command line; anything else on it is ignored.
#include "app/command_line.h"
#include "app/shell.h"

int main(int argc, char** argv)
{
    const int answered = answerCommandLine(argc, argv);
    if (answered >= 0) return answered;
    return runSkavo(platformInstance());
}

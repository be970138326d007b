// The program's command line: --help (or -h) and --version are answered
// without touching the display; any other argument is ignored.
#pragma once

// The exit status after answering --help or --version, or -1 to start the
// program.
int answerCommandLine(int argc, char** argv);

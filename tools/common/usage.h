// The tools' command lines behave like other Linux tools: --help or -h
// prints the usage on standard output and exits 0; an unknown option, or a
// wrong number of operands, prints it on standard error and exits 2.
//
// USAGE is the whole text, starting "usage: NAME ..." and ending in a newline.
#pragma once

// True for "--help" and "-h".
bool isHelpOption(const char* arg);

// True for anything that looks like an option: a leading '-' with more
// after it ("-" alone is an operand, by custom standard input or output).
bool isOption(const char* arg);

// Prints usage on standard output; returns 0, the status to exit with.
int showUsage(const char* usage);

// Prints "NAME: unknown option ARG" (or, with a null arg, nothing) and the
// usage on standard error; returns 2, the status to exit with.
int refuseUsage(const char* name, const char* arg, const char* usage);

// For a tool that takes operands only: -1 when no argument is an option,
// otherwise the status to exit with after answering --help or refusing
// the option.
int operandsOnly(int argc, char** argv, const char* name, const char* usage);

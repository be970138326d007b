// The tools' command lines behave like other Linux tools: --help or -h
// prints the usage on standard output and exits 0; an unknown option, a bad
// option value, or a wrong number of operands, prints it on standard error
// and exits 2. "--" ends the options: every argument after it is an operand.
//
// USAGE is the whole text, starting "usage: NAME ..." and ending in a newline.
#pragma once

// True for "--help" and "-h".
bool isHelpOption(const char* arg);

// True for anything that looks like an option: a leading '-' with more
// after it ("-" alone is an operand, by custom standard input or output).
bool isOption(const char* arg);

// Where the options end: the index of the first "--", or argc when there is
// none. Options and their values are read before it; every argument after
// it is an operand, and the "--" itself is none.
int optionsEnd(int argc, char** argv);

// Prints usage on standard output; returns 0, the status to exit with.
int showUsage(const char* usage);

// Prints "NAME: unknown option ARG" (or, with a null arg, nothing) and the
// usage on standard error; returns 2, the status to exit with.
int refuseUsage(const char* name, const char* arg, const char* usage);

// Prints "NAME: MESSAGE" and the usage on standard error; returns 2. For a
// bad option value, MESSAGE names the option, the value and what it must be.
int refuseArgument(const char* name, const char* message, const char* usage);

// Plain decimal digits (no sign, no blanks) whose value lies from low to
// high; any number of digits is read without overflow.
bool parseWholeNumber(const char* text, unsigned long long low, unsigned long long high, unsigned long long& value);

// A decimal number ("0.6", "-2", "1e-3"; not "inf", "nan", hexadecimal or
// blanks) from low to high.
bool parseDecimalNumber(const char* text, double low, double high, double& value);

// For a tool that takes operands only: -1 when no argument before a "--" is
// an option, otherwise the status to exit with after answering --help or
// refusing the option. The "--" is taken out of argv, and argc counts what
// is left.
int operandsOnly(int& argc, char** argv, const char* name, const char* usage);

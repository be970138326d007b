// The tools' command-line conventions of usage.h: --help, usage errors, the
// end of the options, whole and decimal numbers. Writes the usage to the console.
#include "tools/common/usage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Recognises options, prints usage and parses numbers for the tools' command lines. The functions
// that print return the exit status, so a tool can pass it straight on, while the number parsers
// write their result only on success. operandsOnly combines the option helpers into one pass over
// argv.
bool isHelpOption(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

bool isOption(const char* arg)
{
    return arg[0] == '-' && arg[1] != '\0';
}

int optionsEnd(int argc, char** argv)
{
    int end = 1;
    while (end < argc && std::strcmp(argv[end], "--") != 0) ++end;
    return end;
}

int showUsage(const char* usage)
{
    std::fputs(usage, stdout);
    // Flushing brings out a write error, such as a full disk, while the status can still report
    // it.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int refuseUsage(const char* name, const char* arg, const char* usage)
{
    if (arg) std::fprintf(stderr, "%s: unknown option %s\n", name, arg);
    std::fputs(usage, stderr);
    return 2;
}

int refuseArgument(const char* name, const char* message, const char* usage)
{
    std::fprintf(stderr, "%s: %s\n", name, message);
    std::fputs(usage, stderr);
    return 2;
}

bool parseWholeNumber(const char* text, unsigned long long low, unsigned long long high, unsigned long long& value)
{
    if (text[0] == '\0') return false;
    unsigned long long parsed = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        // Past high already: only the form of the rest still matters.
        if (parsed <= high) parsed = parsed * 10 + static_cast<unsigned long long>(*c - '0');
    }
    // With a high of 100, "12345" stops growing at 123 and is refused here.
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

bool parseDecimalNumber(const char* text, double low, double high, double& value)
{
    // strtod alone would accept leading blanks, "inf", "nan" and hexadecimal.
    if (text[0] == '\0' || std::strspn(text, "0123456789.eE+-") != std::strlen(text)) return false;
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    // Catches leftovers as in "1-2", and "1e999", which overflows to infinity.
    if (*end != '\0' || !std::isfinite(parsed) || parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}

int operandsOnly(int& argc, char** argv, const char* name, const char* usage)
{
    const int end = optionsEnd(argc, argv);
    // Help is looked for first, so it wins even after an unknown option.
    for (int i = 1; i < end; ++i)
        if (isHelpOption(argv[i])) return showUsage(usage);
    for (int i = 1; i < end; ++i)
        if (isOption(argv[i])) return refuseUsage(name, argv[i], usage);
    if (end < argc) {
        // Turns {tool, --, -x} into {tool, -x}, with argc going from 3 to 2.
        for (int i = end; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        argv[--argc] = nullptr;
    }
    return -1;
}

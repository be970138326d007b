#include "tools/common/usage.h"

#include <cstdio>
#include <cstring>

bool isHelpOption(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

bool isOption(const char* arg)
{
    return arg[0] == '-' && arg[1] != '\0';
}

int showUsage(const char* usage)
{
    std::fputs(usage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int refuseUsage(const char* name, const char* arg, const char* usage)
{
    if (arg) std::fprintf(stderr, "%s: unknown option %s\n", name, arg);
    std::fputs(usage, stderr);
    return 2;
}

int operandsOnly(int argc, char** argv, const char* name, const char* usage)
{
    for (int i = 1; i < argc; ++i)
        if (isHelpOption(argv[i])) return showUsage(usage);
    for (int i = 1; i < argc; ++i)
        if (isOption(argv[i])) return refuseUsage(name, argv[i], usage);
    return -1;
}

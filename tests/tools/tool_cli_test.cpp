// Every tool's command line behaves like a Linux tool's: --help and -h print
// the usage on standard output and exit 0 without doing anything else; an
// unknown option or wrong operands print it on standard error and exit 2.
// Each run starts in an empty folder without a display, and must leave the
// folder empty.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tool_run.h"

namespace {

struct Tool {
    const char* name;
    const char* path;
    const char* badOperands;  // wrong operands, no option among them
};

const Tool tools[] = {
    {"skavo-flightlog", SKAVO_FLIGHTLOG, "one.timeline two.timeline"},
    {"skavo-meshes", SKAVO_MESHES, ""},
    {"skavo-texinfo", SKAVO_TEXINFO, ""},
    {"skavo-bench", SKAVO_BENCH, "start"},
    {"skavo-shellbench", SKAVO_SHELLBENCH, "often"},
    {"skavo-meshgen", SKAVO_MESHGEN, "tables.txt"},
    {"skavo-assetgen", SKAVO_ASSETGEN, "data"},
    {"skavo-fuzz-seeds", SKAVO_FUZZ_SEEDS, ""},
    {"skavo-render", SKAVO_RENDER, "one.timeline"},
};

struct CliRun : ToolRun {
    bool folderEmpty = false;
};

CliRun runTool(const Tool& tool, const std::string& arguments)
{
    const std::string scratch = testing::TempDir() + "tool_cli";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch + "/cwd");
    const std::string command =
        "cd '" + scratch + "/cwd' && env -u DISPLAY -u WAYLAND_DISPLAY '" + tool.path + "' " + arguments;
    CliRun run;
    static_cast<ToolRun&>(run) = runCommand(command, scratch + "/out", scratch + "/err");
    run.folderEmpty = std::filesystem::is_empty(scratch + "/cwd");
    return run;
}

// Four runs a tool, as processes start slowly under the sanitizers: -h with
// an operand after it, --help alone, an unknown option alone, wrong operands.
TEST(ToolCommandLine, HelpOnStandardOutputErrorsOnStandardError)
{
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const std::string usage = std::string("usage: ") + tool.name + " ";
        const CliRun help = runTool(tool, "-h out.dir");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.compare(0, usage.size(), usage), 0) << help.out;
        EXPECT_TRUE(!help.out.empty() && help.out.back() == '\n');
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(help.folderEmpty);

        const CliRun longHelp = runTool(tool, "--help");
        EXPECT_EQ(longHelp.status, 0);
        EXPECT_EQ(longHelp.out, help.out);
        EXPECT_EQ(longHelp.err, "");
        EXPECT_TRUE(longHelp.folderEmpty);

        const struct {
            std::string arguments;
            std::string message;  // before the usage
        } errors[] = {
            {"--no-such-option", std::string(tool.name) + ": unknown option --no-such-option\n"},
            {tool.badOperands, ""},
        };
        for (const auto& e : errors) {
            SCOPED_TRACE(e.arguments);
            const CliRun run = runTool(tool, e.arguments);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, e.message + help.out);
            EXPECT_TRUE(run.folderEmpty);
        }
    }
}

}  // namespace

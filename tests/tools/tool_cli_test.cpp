// Every tool's command line behaves like a Linux tool's: --help and -h print
// the usage on standard output and exit 0 without doing anything else; an
// unknown option, a bad option value or wrong operands print it on standard
// error and exit 2, a bad value named with what it must be; "--" ends the
// options. Each run starts in an empty folder without a display, and must
// leave the folder empty.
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
    const char* badOperands;         // wrong operands, no option among them
    const char* badOperandsMessage;  // the line before the usage, if any
};

const Tool tools[] = {
    {"skavo-flightlog", SKAVO_FLIGHTLOG, "one.timeline two.timeline", ""},
    {"skavo-meshes", SKAVO_MESHES, "", ""},
    {"skavo-texinfo", SKAVO_TEXINFO, "", ""},
    {"skavo-bench", SKAVO_BENCH, "start", ""},
    {"skavo-shellbench", SKAVO_SHELLBENCH, "often",
     "skavo-shellbench: SECONDS_PER_RUN 'often': expected seconds, more than 0, at most 3600\n"},
    {"skavo-meshgen", SKAVO_MESHGEN, "tables.txt", ""},
    {"skavo-assetgen", SKAVO_ASSETGEN, "data", ""},
    {"skavo-fuzz-seeds", SKAVO_FUZZ_SEEDS, "", ""},
    {"skavo-render", SKAVO_RENDER, "one.timeline", ""},
    {"skavo-record-bench", SKAVO_RECORD_BENCH, "one.rec two.rec", ""},
};

const Tool& toolNamed(const std::string& name)
{
    for (const Tool& tool : tools)
        if (name == tool.name) return tool;
    ADD_FAILURE() << "no tool " << name;
    return tools[0];
}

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
            {tool.badOperands, tool.badOperandsMessage},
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

// Each bad value is named, with what the option takes, on the line before
// the usage; nothing else is done. A value that parses but lies out of range
// is refused as firmly as one that does not parse.
TEST(ToolCommandLine, BadOptionValuesAreNamed)
{
    const struct {
        const char* tool;
        const char* arguments;
        const char* message;  // the first line of standard error
    } cases[] = {
        {"skavo-texinfo", "--gamma 1e30 a.png", "--gamma '1e30': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma inf a.png", "--gamma 'inf': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma 1e-300 a.png", "--gamma '1e-300': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma 0 a.png", "--gamma '0': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma -1 a.png", "--gamma '-1': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma nan a.png", "--gamma 'nan': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma abc a.png", "--gamma 'abc': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma 0x1p1 a.png", "--gamma '0x1p1': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma '' a.png", "--gamma '': expected a number from 0.01 to 100"},
        {"skavo-texinfo", "--gamma", "--gamma needs a value"},
        {"skavo-bench", "--frames 0", "--frames '0': expected a count from 1 to 1000000"},
        {"skavo-bench", "--frames 1000001", "--frames '1000001': expected a count from 1 to 1000000"},
        {"skavo-bench", "--frames 99999999999999999999", "--frames '99999999999999999999': expected a count from 1 to 1000000"},
        {"skavo-bench", "--frames abc", "--frames 'abc': expected a count from 1 to 1000000"},
        {"skavo-bench", "--frames ' 5'", "--frames ' 5': expected a count from 1 to 1000000"},
        {"skavo-bench", "--warmup -1", "--warmup '-1': expected a count from 1 to 1000000"},
        {"skavo-bench", "--frames", "--frames needs a value"},
        {"skavo-bench", "--scene", "--scene needs a value"},
        {"skavo-bench", "--record", "--record needs a value"},
        {"skavo-record-bench", "--minutes 0 a.rec", "--minutes '0': expected a count from 1 to 600"},
        {"skavo-record-bench", "--minutes 601 a.rec", "--minutes '601': expected a count from 1 to 600"},
        {"skavo-record-bench", "--minutes", "--minutes needs a value"},
        {"skavo-render", "--every 99999999999999 a b", "--every '99999999999999': expected a whole number of frames from 1 to 4294967295"},
        {"skavo-render", "--every 0 a b", "--every '0': expected a whole number of frames from 1 to 4294967295"},
        {"skavo-render", "--every +3 a b", "--every '+3': expected a whole number of frames from 1 to 4294967295"},
        {"skavo-render", "--at 1,,2 a b", "--at '1,,2': expected clock times in ms from 0 to 4294967295, separated by commas"},
        {"skavo-render", "--at 4294967296 a b", "--at '4294967296': expected clock times in ms from 0 to 4294967295, separated by commas"},
        {"skavo-render", "--bpp 32 a b", "--bpp '32': expected 16 or 24"},
        {"skavo-render", "--data= a b", "--data '': expected a folder"},
        {"skavo-render", "a b --every", "--every needs a value"},
        // "--" ends the options in every tool alike: it is never an option's value.
        {"skavo-texinfo", "--gamma -- a.png", "--gamma needs a value"},
        {"skavo-bench", "--frames --", "--frames needs a value"},
        {"skavo-render", "--every -- a b", "--every needs a value"},
    };
    for (const auto& c : cases) {
        const Tool& tool = toolNamed(c.tool);
        SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
        const CliRun run = runTool(tool, c.arguments);
        const CliRun help = runTool(tool, "--help");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string(c.tool) + ": " + c.message + "\n" + help.out);
        EXPECT_TRUE(run.folderEmpty);
    }
}

// "--" ends the options: what follows is an operand even when it looks like
// an option, and "--" itself is no operand.
TEST(ToolCommandLine, DoubleDashEndsTheOptions)
{
    const std::string timeline = SKAVO_SOURCE_DIR "/tests/sim/timelines/hold_up.txt";
    const std::string picture = SKAVO_SOURCE_DIR "/tests/data/pngsuite/basn2c08.png";

    const CliRun log = runTool(toolNamed("skavo-flightlog"), "-- '" + timeline + "'");
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_EQ(log.out.compare(0, 5, "t_ms,"), 0);
    EXPECT_EQ(log.err, "");

    const CliRun helpFile = runTool(toolNamed("skavo-flightlog"), "-- --help");
    EXPECT_EQ(helpFile.status, 2);
    EXPECT_EQ(helpFile.out, "");
    EXPECT_EQ(helpFile.err, "skavo-flightlog: --help: cannot open: No such file or directory\n");

    const CliRun info = runTool(toolNamed("skavo-texinfo"), "--solid -- '" + picture + "'");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.compare(0, picture.size() + 8, picture + " name=1 "), 0) << info.out;
    EXPECT_EQ(info.err, "");

    const CliRun noOperand = runTool(toolNamed("skavo-bench"), "-- --frames");
    EXPECT_EQ(noOperand.status, 2);
    EXPECT_EQ(noOperand.err, runTool(toolNamed("skavo-bench"), "--help").out);
}

// A folder given where a file belongs is called a folder, not a read error;
// and a file given where a folder belongs is called not a folder.
TEST(ToolCommandLine, FoldersAndFilesAreCalledWhatTheyAre)
{
    const std::string folder = SKAVO_SOURCE_DIR "/tests";
    const std::string file = SKAVO_SOURCE_DIR "/README.md";

    const CliRun log = runTool(toolNamed("skavo-flightlog"), "'" + folder + "'");
    EXPECT_EQ(log.status, 2);
    EXPECT_EQ(log.err, "skavo-flightlog: " + folder + ": a directory, not a timeline file\n");

    const CliRun render = runTool(toolNamed("skavo-render"), "'" + folder + "' out");
    EXPECT_EQ(render.status, 2);
    EXPECT_EQ(render.err, "skavo-render: " + folder + ": a directory, not a timeline file\n");
    EXPECT_TRUE(render.folderEmpty);

    const CliRun info = runTool(toolNamed("skavo-texinfo"), "'" + folder + "'");
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.out, folder + " name=0 (a directory)\n");
    EXPECT_EQ(info.err, "");

    const CliRun meshes = runTool(toolNamed("skavo-meshes"), "'" + file + "'");
    EXPECT_EQ(meshes.status, 1);
    EXPECT_EQ(meshes.err, "skavo-meshes: " + file + ": not a folder\n");
}

}  // namespace

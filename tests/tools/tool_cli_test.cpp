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
};

struct ToolRun {
    int status = -1;
    std::string out, err;
    bool folderEmpty = false;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun runTool(const Tool& tool, const std::string& arguments)
{
    const std::string scratch = testing::TempDir() + "tool_cli";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch + "/cwd");
    const std::string command = "cd '" + scratch + "/cwd' && env -u DISPLAY -u WAYLAND_DISPLAY '" + tool.path +
                                "' " + arguments + " >'" + scratch + "/out' 2>'" + scratch + "/err'";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(scratch + "/out");
    run.err = readFile(scratch + "/err");
    run.folderEmpty = std::filesystem::is_empty(scratch + "/cwd");
    return run;
}

TEST(ToolCommandLine, HelpGoesToStandardOutput)
{
    for (const Tool& tool : tools) {
        const std::string usage = std::string("usage: ") + tool.name + " ";
        for (const char* arguments : {"--help", "-h", "out.dir --help", "-h out.dir"}) {
            SCOPED_TRACE(std::string(tool.name) + " " + arguments);
            const ToolRun run = runTool(tool, arguments);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out.compare(0, usage.size(), usage), 0) << run.out;
            EXPECT_TRUE(!run.out.empty() && run.out.back() == '\n');
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(run.folderEmpty);
        }
    }
}

TEST(ToolCommandLine, UnknownOptionsAndBadOperandsGoToStandardError)
{
    for (const Tool& tool : tools) {
        const std::string usage = std::string("usage: ") + tool.name + " ";
        const struct {
            std::string arguments;
            std::string message;  // before the usage
        } cases[] = {
            {"--no-such-option", std::string(tool.name) + ": unknown option --no-such-option\n"},
            {"-q out.dir", std::string(tool.name) + ": unknown option -q\n"},
            {tool.badOperands, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(tool.name) + " " + c.arguments);
            const ToolRun run = runTool(tool, c.arguments);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.compare(0, c.message.size() + usage.size(), c.message + usage), 0) << run.err;
            EXPECT_TRUE(run.folderEmpty);
        }
    }
}

TEST(ToolCommandLine, HelpMatchesTheUsageOfAnError)
{
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.name);
        const ToolRun help = runTool(tool, "--help");
        const ToolRun error = runTool(tool, "--no-such-option");
        EXPECT_EQ(error.err, std::string(tool.name) + ": unknown option --no-such-option\n" + help.out);
    }
}

}  // namespace

// skavo-texinfo run as a user would: real files, a real GL context, the
// printed lines checked. It runs without a display, as it can.
#include "tests/render/png_fixtures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The status is the exit code, or -1 when the command could not be started or did not exit
// normally.
struct ToolRun {
    int status;
    std::string output;
    std::string errors;
};

// The arguments go into the shell command as they are, so one string can hold several options and
// files, and a path in it must not contain spaces or quotes.
ToolRun runTexinfo(const std::string& arguments)
{
    const std::string errorFile = testing::TempDir() + "texinfo-stderr.txt";
    // popen passes back standard output alone, so standard error goes to a file and is read
    // afterwards.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(SKAVO_TEXINFO) + " " +
                                arguments + " 2>'" + errorFile + "'";
    ToolRun run = {-1, "", ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // pclose waits for the command to end; only then is the error file complete.
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream errors(errorFile);
    std::stringstream text;
    text << errors.rdbuf();
    run.errors = text.str();
    return run;
}

class Texinfo : public testing::Test {
protected:
    void SetUp() override
    {
        path = fixtureDir() + "/texinfo.png";
        PngFixture f;
        f.width = 3;  // scaled up to 4 x 2
        f.height = 2;
        f.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
        // Four samples for each of 3 * 2 pixels. The first pixel, 128, 0, 255, 77, is the one the
        // tests follow through to texel0.
        f.samples = {128, 0, 255, 77, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        writePngFixture(path, f);
    }
    std::string path;
};

TEST_F(Texinfo, PrintsWhatGlHoldsForEachFile)
{
    const std::string missing = fixtureDir() + "/missing.png";
    // The three levels are 4 x 2, 2 x 1 and 1 x 1. Default gamma lifts red from 128 to 170 and
    // --gamma 1 leaves it; 0 and 255 are the same under any gamma, so green and blue can be
    // compared exactly. With --solid the file's alpha of 77 gives way to 255.
    struct Case {
        std::string arguments;
        std::string expected;  // after the file name and its name=N, up to the texel
        int texel[4];          // red within 1: libpng's gamma tables round
    } cases[] = {
        {path, "w=4 h=2 alpha=1 levels=3", {170, 0, 255, 77}},
        {"--solid " + path, "w=4 h=2 alpha=0 levels=3", {170, 0, 255, 255}},
        {"--alpha --gamma 1 " + path, "w=4 h=2 alpha=1 levels=3", {128, 0, 255, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = runTexinfo(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.errors, "");
        const std::string prefix = path + " name=";
        ASSERT_EQ(run.output.compare(0, prefix.size(), prefix), 0) << run.output;
        // The number after name= is up to GL, so it is only checked to be above 0 and then
        // skipped.
        const size_t space = run.output.find(' ', prefix.size());
        ASSERT_NE(space, std::string::npos);
        EXPECT_GT(std::atoi(run.output.c_str() + prefix.size()), 0);
        const std::string rest = run.output.substr(space + 1);
        EXPECT_EQ(rest.substr(0, c.expected.size()), c.expected) << rest;
        int texel[4] = {-1, -1, -1, -1};
        ASSERT_EQ(std::sscanf(rest.c_str() + c.expected.size(), " texel0=%d,%d,%d,%d\n", &texel[0], &texel[1], &texel[2], &texel[3]), 4) << rest;
        EXPECT_NEAR(texel[0], c.texel[0], 1);
        for (int i = 1; i < 4; ++i) EXPECT_EQ(texel[i], c.texel[i]) << i;
        // sscanf counts only the four numbers and would not tell if the newline after them were
        // missing.
        EXPECT_EQ(rest.back(), '\n');
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1);
    }
    const ToolRun both = runTexinfo(path + " " + missing);
    EXPECT_EQ(both.status, 1);
    // The leading newline shows that the good file's line came first, so one missing file fails
    // the run without silencing the others.
    EXPECT_NE(both.output.find("\n" + missing + " name=0 (missing)\n"), std::string::npos) << both.output;
}

// A file that does not load is named with the loader's reason, after name=0.
TEST_F(Texinfo, SaysWhyAFileFailed)
{
    const std::string notPng = fixtureDir() + "/texinfo-not-a-png.png";
    std::FILE* out = std::fopen(notPng.c_str(), "w");
    ASSERT_TRUE(out);
    std::fputs("not a PNG\n", out);
    std::fclose(out);
    const std::string corrupt = fixtureDir() + "/texinfo-corrupt.png";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(in);
    std::string bytes(4096, '\0');
    // Cut to the bytes actually read; this tiny picture is far smaller than the buffer.
    bytes.resize(std::fread(&bytes[0], 1, bytes.size(), in));
    std::fclose(in);
    // The width in the header, with its checksum left as it was: a bad CRC.
    std::string broken = bytes;
    // The width fills bytes 16 to 19, after the 8-byte signature and the chunk's length and type.
    // Byte 19 is the lowest, so the flip turns 3 into 67.
    broken[19] = char(broken[19] ^ 0x40);
    out = std::fopen(corrupt.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(broken.data(), 1, broken.size(), out);
    std::fclose(out);

    const ToolRun run = runTexinfo(notPng + " " + corrupt + " " + fixtureDir() + "/absent.png");
    EXPECT_EQ(run.status, 1);
    // The whole output is compared: one line for each file, in the order given, each with its own
    // reason.
    EXPECT_EQ(run.output, notPng + " name=0 (not a PNG)\n" + corrupt + " name=0 (bad CRC)\n" + fixtureDir() +
                              "/absent.png name=0 (missing)\n");
}

// Status 2 keeps a wrong command line apart from the 1 given when a file fails to load.
TEST_F(Texinfo, RefusesBadArguments)
{
    for (const char* arguments : {"", "--gamma", "--gamma x file.png", "--bogus file.png"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(runTexinfo(arguments).status, 2);
    }
}

}  // namespace

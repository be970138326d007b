// skavo-render as a user runs it, with no display: its options and errors
// with their exit codes, which frames it writes, the data folder, the colour
// depth, and byte-identical output from run to run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/render/golden/frame_compare.h"

namespace {

// Every test in this file shares this one scratch folder, so a file or folder name used in two
// places is overwritten or emptied, not kept apart.
const std::string work = SKAVO_BINARY_DIR "/skavo_render_test";
const std::string data = SKAVO_DATA_DIR;

// Makes the scratch folder on the way; mkdir fails harmlessly when it is already there, so any
// test can run first or alone.
std::string writeFile(const std::string& name, const std::string& text)
{
    mkdir(work.c_str(), 0777);
    std::string path = work + "/" + name;
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the path is handed to another process.
    std::ofstream(path) << text;
    return path;
}

// Seven frames, 40 ms apart.
std::string shortTimeline()
{
    // The first frame runs at 1000 ms and the last at 1240: (1240 - 1000) / 40 + 1 = 7. Times
    // quoted in the tests below, such as 1020 or 1280, are chosen against these steps.
    return writeFile("short.timeline", "period 40\nend 1240\n1000 down Space\n");
}

// Only removes what an earlier run left; it does not create the folder. Tests that need it to
// exist make it themselves, the others leave that to the tool.
std::string freshDir(const std::string& name)
{
    std::string dir = work + "/" + name;
    std::filesystem::remove_all(dir);
    return dir;
}

// A folder that does not exist gives an empty list, since the error code overload does not throw.
// The names are sorted because directory order is unspecified; with their zero-padded times that
// is also time order.
std::vector<std::string> listDir(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(dir, missing)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ErrorCase {
    const char* what;
    std::string arguments;
    int status;
    std::string message;  // expected on standard error; empty: the usage alone
    bool usage;           // the usage follows the message
    std::string environment = "";
};

// Status 2 stands for bad arguments or input, 1 for output that cannot be made, 3 for no OpenGL
// context. The usage follows only mistakes in the command line itself, not files or folders that
// turn out bad.
TEST(SkavoRender, RefusesBadInputWithItsExitStatusAndAMessage)
{
    std::string timeline = shellQuoted(shortTimeline());
    // The unknown event is on the second line, which is why the message expected below carries
    // ":2:".
    std::string bad = shellQuoted(writeFile("bad.timeline", "end 2000\n1000 jump\n"));
    std::string out = shellQuoted(freshDir("errors"));
    std::string aFile = writeFile("plain-file", "x");
    // With frames every 40 ms from 1000 to 1240, 1020 falls between two of them and 1280 is one
    // step past the last. The last row points the EGL loader at a vendor file that does not exist,
    // so it finds no driver even on a machine that has one.
    const ErrorCase cases[] = {
        {"no operands", "", 2, "", true},
        {"one operand", timeline, 2, "", true},
        {"three operands", timeline + " " + out + " " + out, 2, "", true},
        {"unknown option", "--fast " + timeline + " " + out, 2, "unknown option --fast", true},
        {"option without value", timeline + " " + out + " --every", 2, "--every needs a value", true},
        {"depth", "--bpp 32 " + timeline + " " + out, 2, "--bpp '32': expected 16 or 24", true},
        {"every zero", "--every=0 " + timeline + " " + out, 2, "--every '0'", true},
        {"at not a number", "--at 1000,x " + timeline + " " + out, 2, "--at '1000,x'", true},
        {"at between frames", "--at 1000,1020 " + timeline + " " + out, 2, "--at 1020: no frame runs then in", true},
        {"at after the end", "--at 1280 " + timeline + " " + out, 2, "--at 1280: no frame runs then in", true},
        {"at and every", "--at 1000 --every 2 " + timeline + " " + out, 2, "--at and --every cannot be used together", true},
        {"missing timeline", shellQuoted(work + "/none.timeline") + " " + out, 2, work + "/none.timeline: cannot open", false},
        {"bad timeline line", bad + " " + out, 2, work + "/bad.timeline:2: unknown event 'jump'", false},
        {"data folder missing", "--data " + shellQuoted(work + "/no-data") + " " + timeline + " " + out, 2,
         "--data " + work + "/no-data: not a folder", false},
        {"output is a file", timeline + " " + shellQuoted(aFile), 1, aFile + ": not a folder", false},
        {"output cannot be made", timeline + " " + shellQuoted(aFile + "/sub"), 1, aFile + "/sub: cannot create", false},
        {"no EGL", timeline + " " + out, 3, "no OpenGL context: ", false,
         "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"},
    };
    for (const ErrorCase& c : cases) {
        ToolRun run = runRender(c.arguments, c.environment);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        // rfind with position 0 matches only at the very start, so with no message expected the
        // usage must be the first thing printed.
        if (c.message.empty())
            EXPECT_EQ(run.err.rfind("usage: skavo-render ", 0), 0u) << c.what << ": " << run.err;
        else
            EXPECT_NE(run.err.find("skavo-render: " + c.message), std::string::npos) << c.what << ": " << run.err;
        // Compared both ways: a usage that is missing fails, and so does one printed where only
        // the message belongs.
        EXPECT_EQ(run.err.find("usage: skavo-render") != std::string::npos, c.usage) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
    }
}

TEST(SkavoRender, HelpGoesToStandardOutput)
{
    for (const char* option : {"--help", "-h"}) {
        ToolRun run = runRender(option);
        EXPECT_EQ(run.status, 0) << option;
        // The whole first line is compared, so a change to the options has to be made here too.
        EXPECT_EQ(run.out.rfind("usage: skavo-render [--at MS[,MS...]] [--every N] [--bpp 16|24] [--data DIR] TIMELINE OUTDIR\n", 0), 0u)
            << run.out;
        EXPECT_EQ(run.err, "") << option;
    }
}

TEST(SkavoRender, WritesTheChosenFramesAndNothingElse)
{
    std::string timeline = shellQuoted(shortTimeline());
    struct Selection {
        std::string options;
        std::vector<std::string> files;
    };
    // Every N counts from the first frame: 3 takes frames 0, 3 and 6, at 1000, 1120 and 1240 ms,
    // and a step longer than the run still leaves the first. Times given to --at may be out of
    // order or repeated; each frame is written once.
    const Selection selections[] = {
        {"", {"frame-001000.png", "frame-001040.png", "frame-001080.png", "frame-001120.png", "frame-001160.png",
              "frame-001200.png", "frame-001240.png"}},
        {"--every 3", {"frame-001000.png", "frame-001120.png", "frame-001240.png"}},
        {"--every 1000000", {"frame-001000.png"}},
        {"--at 1240,1080,1080", {"frame-001080.png", "frame-001240.png"}},
    };
    for (const Selection& s : selections) {
        // Emptied for each selection, or files of the one before would be listed too. The tool has
        // to create the folder itself here.
        std::string dir = freshDir("selection");
        ToolRun run = runRender(s.options + " --data " + shellQuoted(data) + " " + timeline + " " + shellQuoted(dir));
        ASSERT_EQ(run.status, 0) << s.options << ": " << run.err;
        EXPECT_EQ(run.err, "") << s.options;
        EXPECT_EQ(listDir(dir), s.files) << s.options;
    }
}

// Escape closes the program at 1100 ms, so no frame is drawn at 1200.
TEST(SkavoRender, SaysWhenEscapeClosedBeforeAChosenFrame)
{
    std::string timeline = shellQuoted(writeFile("escape.timeline", "period 40\nend 1240\n1100 down Escape\n"));
    std::string dir = freshDir("escape");
    // 1200 is a proper frame time (1000 + 5 * 40), so the option is accepted and the failure shows
    // only once the run has ended early.
    ToolRun run = runRender("--at 1080,1200 --data " + shellQuoted(data) + " " + timeline + " " + shellQuoted(dir));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no frame at 1200 ms or later was drawn"), std::string::npos) << run.err;
    // The frame drawn before Escape is kept although the run fails.
    EXPECT_EQ(listDir(dir), std::vector<std::string>{"frame-001080.png"});
}

// A write that fails names the file, exits 1 and leaves no partial file:
// here the frame's name is taken by a folder, which even root cannot
// replace with a file.
TEST(SkavoRender, AFailedWriteNamesTheFileAndLeavesNothingHalfWritten)
{
    std::string timeline = shellQuoted(shortTimeline());
    std::string dir = freshDir("blocked");
    // freshDir leaves no folder behind, so the parent must be made before the folder that takes
    // the frame's name.
    mkdir(dir.c_str(), 0777);
    mkdir((dir + "/frame-001040.png").c_str(), 0777);
    ToolRun run = runRender("--data " + shellQuoted(data) + " " + timeline + " " + shellQuoted(dir));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("skavo-render: " + dir + "/frame-001040.png: cannot write: "), std::string::npos)
        << run.err;
    // The second name is the blocking folder itself. No frame from 1080 on is there, so the run
    // stopped at the failed write, and no temporary file was left.
    EXPECT_EQ(listDir(dir), (std::vector<std::string>{"frame-001000.png", "frame-001040.png"}));
}

TEST(SkavoRender, CountsTheTexturesItCouldNotLoadAndStillDraws)
{
    std::string timeline = shellQuoted(shortTimeline());
    std::string partial = freshDir("partial-data");
    std::filesystem::create_directories(partial);
    // Links to every PNG but two, so exactly two textures are missing while the rest load from the
    // real data.
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".png" && name != "logo.png" && name != "txt-65.png") {
            std::filesystem::create_symlink(entry.path(), partial + "/" + name);
        }
    }
    std::string empty = freshDir("empty-data");
    // The folder has to exist: a missing one is refused with status 2 before anything is drawn.
    mkdir(empty.c_str(), 0777);
    struct Case {
        std::string dataDir, message;
    };
    const Case cases[] = {
        {partial, "skavo-render: 2 of the 69 textures could not be loaded from " + partial + "\n"},
        {empty, "skavo-render: 69 of the 69 textures could not be loaded from " + empty + "\n"},
    };
    for (const Case& c : cases) {
        std::string dir = freshDir("textures");
        ToolRun run = runRender("--at 1000 --data " + shellQuoted(c.dataDir) + " " + timeline + " " + shellQuoted(dir));
        EXPECT_EQ(run.status, 0) << run.err;
        // Equality, not a search: one summary line and nothing else, however many textures failed.
        EXPECT_EQ(run.err, c.message);
        RgbPicture frame;
        EXPECT_TRUE(readRgbPng(dir + "/frame-001000.png", frame));
    }
}

// The same timeline and options give the same bytes; a 16-bit buffer holds
// at most 32 levels of red and blue and 64 of green, the 24-bit one more.
TEST(SkavoRender, SameBytesEveryRunAndTheColourDepthAsked)
{
    std::string timeline = shellQuoted(shortTimeline());
    std::string first = freshDir("run1"), second = freshDir("run2"), shallow = freshDir("run16");
    // Two separate processes with equal options, so anything that varied between runs, such as a
    // time stamp in the file, would show in the byte comparison below.
    for (const std::string& dir : {first, second}) {
        ToolRun run = runRender("--at 1000,1240 --data " + shellQuoted(data) + " " + timeline + " " + shellQuoted(dir));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    ToolRun run = runRender("--bpp 16 --at 1240 --data " + shellQuoted(data) + " " + timeline + " " + shellQuoted(shallow));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"/frame-001000.png", "/frame-001240.png"})
        EXPECT_EQ(readFile(first + name), readFile(second + name)) << name;

    // Counts the distinct values of one channel. The samples lie as red, green, blue, so starting
    // at 0, 1 or 2 and stepping by 3 stays within that channel.
    auto levels = [](const RgbPicture& picture, int channel) {
        std::set<int> seen;
        for (size_t i = static_cast<size_t>(channel); i < picture.rgb.size(); i += 3) seen.insert(picture.rgb[i]);
        return seen.size();
    };
    RgbPicture deep, low;
    ASSERT_TRUE(readRgbPng(first + "/frame-001240.png", deep));
    ASSERT_TRUE(readRgbPng(shallow + "/frame-001240.png", low));
    EXPECT_EQ(deep.width, 800);
    EXPECT_EQ(deep.height, 600);
    EXPECT_EQ(low.width, 800);
    // Five bits give 2^5 = 32 values and six give 64, however the buffer's values are widened to
    // bytes in the PNG.
    EXPECT_LE(levels(low, 0), 32u);
    EXPECT_LE(levels(low, 1), 64u);
    EXPECT_LE(levels(low, 2), 32u);
    // Shows that this frame has enough colours for the limits above to mean something: a plain
    // picture would stay under them at any depth.
    EXPECT_GT(levels(deep, 0), 32u);
    EXPECT_GT(levels(deep, 1), 64u);
}

}  // namespace

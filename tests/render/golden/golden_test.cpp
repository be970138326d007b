// Draws the golden frames of frames.txt with skavo-render, without a
// display, and compares each with its stored picture. A frame fails when
// more than maxDifferingShare of its pixels differ by more than step in some
// channel: loose enough for the rounding of another Mesa release, tight
// enough that a missing or misplaced pass shows. A failing frame's new
// picture and a picture of the differences are left in the build folder
// and named in the message. After an intended change of the pictures,
// `bash tools/scripts/golden.sh` draws them anew. With SKAVO_GOLDEN_DRAWN=DIR the
// frames are not drawn here but taken from DIR/TIMELINE/frame-MS.png (TIMELINE
// without its extension), as another renderer drew them (the browser's,
// tests/web), and judged by the same rule; a failing frame's pictures are
// left there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "frame_compare.h"

namespace {

const int step = 32;
const double maxDifferingShare = 0.001;

const std::string goldenDir = SKAVO_GOLDEN_DIR;
const std::string outDir = SKAVO_BINARY_DIR "/golden";
const char* const drawnDir = std::getenv("SKAVO_GOLDEN_DRAWN");

struct GoldenFrame {
    std::string name, timeline;
    unsigned ms;
};

std::vector<GoldenFrame> readManifest()
{
    std::vector<GoldenFrame> frames;
    std::ifstream in(goldenDir + "/frames.txt");
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        GoldenFrame frame;
        if (words >> frame.name >> frame.timeline >> frame.ms) frames.push_back(frame);
    }
    return frames;
}

std::string framePath(const std::string& dir, unsigned ms)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06u.png", ms);
    return dir + name;
}

TEST(Golden, EveryFrameMatchesItsStoredPicture)
{
    std::vector<GoldenFrame> frames = readManifest();
    ASSERT_GE(frames.size(), 5u) << "frames.txt could not be read";

    // One run per timeline, drawing all of its golden frames.
    std::map<std::string, std::string> timesByTimeline;
    for (const GoldenFrame& frame : frames) {
        std::string& times = timesByTimeline[frame.timeline];
        times += (times.empty() ? "" : ",") + std::to_string(frame.ms);
    }
    for (const auto& [timeline, times] : timesByTimeline) {
        if (drawnDir) break;
        std::string dir = outDir + "/" + timeline.substr(0, timeline.find('.'));
        ToolRun run = runRender("--at " + times + " --data " + shellQuoted(SKAVO_DATA_DIR) + " " +
                                shellQuoted(goldenDir + "/" + timeline) + " " + shellQuoted(dir));
        ASSERT_EQ(run.status, 0) << timeline << ": " << run.err;
    }

    for (const GoldenFrame& frame : frames) {
        std::string dir = (drawnDir ? std::string(drawnDir) : outDir) + "/" +
                          frame.timeline.substr(0, frame.timeline.find('.'));
        RgbPicture expected, actual;
        ASSERT_TRUE(readRgbPng(goldenDir + "/" + frame.name + ".png", expected)) << frame.name << ".png missing";
        ASSERT_TRUE(readRgbPng(framePath(dir, frame.ms), actual)) << frame.name << ": no frame drawn";
        ASSERT_EQ(actual.width, expected.width);
        ASSERT_EQ(actual.height, expected.height);
        long differing = countDifferingPixels(expected, actual, step);
        double share = static_cast<double>(differing) / (expected.width * expected.height);
        std::printf("%-16s %7ld pixels (%.3f %%) differ by more than %d (limit %.3f %%)\n", frame.name.c_str(),
                    differing, share * 100, step, maxDifferingShare * 100);
        if (share <= maxDifferingShare) continue;
        const std::string keptDir = drawnDir ? std::string(drawnDir) : outDir;
        std::string newPath = keptDir + "/" + frame.name + "-new.png";
        std::string diffPath = keptDir + "/" + frame.name + "-diff.png";
        writeRgbPng(newPath, actual);
        writeRgbPng(diffPath, differencePicture(expected, actual, step));
        char figures[160];
        std::snprintf(figures, sizeof figures, "%ld pixels (%.3f %%) differ by more than %d, limit %.3f %%",
                      differing, share * 100, step, maxDifferingShare * 100);
        ADD_FAILURE() << frame.name << " (" << frame.timeline << " at " << frame.ms << " ms): " << figures
                      << "\n  new frame: " << newPath
                      << "\n  differences (magenta): " << diffPath;
    }
}

}  // namespace

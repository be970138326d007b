// skavo-flightlog on a recording made live by skavo-record (a short flight
// with keys, mouse look and both buttons): as made (a gzip stream) and as
// its text, it matches at every frame; cut off mid-line or mid-stream it
// replays up to its last whole frame and ends with status 4; altered by
// hand (its text, after gunzip) it is refused naming the line, or found to
// part at the altered frame; damaged compressed data, and anything after the
// closing line, is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace {

const std::string fixture = std::string(SKAVO_SOURCE_DIR) + "/tests/tools/recordings/flight.rec";
const std::string scratch = std::string(SKAVO_BINARY_DIR) + "/recording_replay_test";

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

std::string joined(const std::vector<std::string>& all, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count && i < all.size(); ++i) text += all[i] + "\n";
    return text;
}

size_t paintsIn(const std::vector<std::string>& all, size_t count)
{
    size_t paints = 0;
    for (size_t i = 0; i < count; ++i)
        if (all[i].find(" paint ") != std::string::npos) ++paints;
    return paints;
}

// The index of the n-th line (from 0) that contains `what`.
size_t nthLineWith(const std::vector<std::string>& all, const std::string& what, int n)
{
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].find(what) != std::string::npos && n-- == 0) return i;
    ADD_FAILURE() << "the fixture has no line with " << what;
    return 0;
}

std::string write(const std::string& name, const std::string& bytes)
{
    mkdir(scratch.c_str(), 0777);
    const std::string path = scratch + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

ToolRun replay(const std::string& name, const std::string& bytes)
{
    return runCommand(std::string("'") + SKAVO_FLIGHTLOG + "' '" + write(name, bytes) + "'", scratch + "/out",
                      scratch + "/err");
}

// The text gzip makes of a stream (or of as much of it as there is): the
// reader's own inflation is what is under test, so another one says what
// the file holds.
std::string gunzipped(const std::string& name, const std::string& bytes)
{
    const std::string path = write(name, bytes);
    return runCommand("gzip -dc '" + path + "'", path + ".txt", path + ".err").out;
}

std::string binaryFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Case {
    const char* name;
    std::string text;
    int status;
    std::string said;  // in standard error
};

TEST(RecordingReplay, MatchesCutAndAltered)
{
    const std::string packed = binaryFile(fixture);
    ASSERT_GT(packed.size(), 2u);
    ASSERT_EQ(packed.substr(0, 2), "\x1f\x8b") << "skavo-record writes a gzip stream";
    const std::string original = gunzipped("fixture.gz", packed);
    const std::vector<std::string> all = lines(original);
    const size_t total = paintsIn(all, all.size());
    ASSERT_GT(total, 100u);

    // Cut in the middle of the 200th paint line.
    const size_t cutLine = nthLineWith(all, " paint ", 199);
    const std::string cut = joined(all, cutLine) + all[cutLine].substr(0, all[cutLine].size() / 2);

    // The stream cut off halfway (a crash): it replays the whole lines that
    // come out of what was written.
    const std::string packedCut = packed.substr(0, packed.size() / 2);
    const std::string cutText = gunzipped("packed_cut.gz", packedCut);
    const bool endsWhole = !cutText.empty() && cutText.back() == '\n';
    const std::vector<std::string> cutOut = lines(cutText);
    const size_t packedCutFrames = paintsIn(cutOut, cutOut.size() - (endsWhole ? 0 : 1));
    EXPECT_GT(packedCutFrames, 0u);
    EXPECT_LT(packedCutFrames, total);
    // A byte of the stream changed: the gzip stream's own check finds it
    // at the latest.
    std::string damaged = packed;
    damaged[packed.size() / 2] = static_cast<char>(damaged[packed.size() / 2] ^ 0x10);

    // A frame's clock reading one millisecond on, in a cut copy (nothing
    // can check its lines) and in the whole one (whose checksum can).
    const size_t altered = nthLineWith(all, " paint ", 120);
    std::vector<std::string> changed = all;
    changed[altered].replace(changed[altered].find("c=0"), 3, "c=1");
    // A cursor read hundreds of pixels further: the camera turns further.
    const size_t look = nthLineWith(all, " m=", 0);
    std::vector<std::string> looked = all;
    looked[look].replace(looked[look].find(" m=") + 3, 1, "9");
    const size_t lookFrame = paintsIn(all, look) + 1;
    // A line no recording has.
    std::vector<std::string> broken = all;
    broken.insert(broken.begin() + 6, "1234 fly away");
    // The closing line's frame count.
    std::vector<std::string> recounted = all;
    recounted.back().replace(9, 3, "999");

    const std::string at = ": the replay parts from the live run at frame ";
    const Case cases[] = {
        {"as_made.rec", packed, 0, "matches the live run at all " + std::to_string(total) + " frames"},
        {"as_text.rec", original, 0, "matches the live run at all " + std::to_string(total) + " frames"},
        {"packed_cut.rec", packedCut, 4,
         std::string(endsWhole ? "(no closing line" : "(no closing line, its last line unfinished") +
             ", its compressed stream stops before its end): the replay matches the live run at all " +
             std::to_string(packedCutFrames) + " frames"},
        {"damaged.rec", damaged, 2, "damaged.rec: the compressed recording is damaged"},
        {"cut.rec", cut, 4, "its last line unfinished): the replay matches the live run at all " +
                                std::to_string(paintsIn(all, cutLine)) + " frames"},
        // Whole, and something after it: unfinished, or a line of its own.
        {"after_end.rec", original + "0 pa", 2,
         "after_end.rec:" + std::to_string(all.size() + 1) + ": nothing may follow the closing line"},
        {"blank_after_end.rec", original + "\n", 2,
         "blank_after_end.rec:" + std::to_string(all.size() + 1) + ": nothing may follow the closing line"},
        {"clock_cut.rec", joined(changed, cutLine), 1,
         at + std::to_string(paintsIn(all, altered) + 1) + " (line " + std::to_string(altered + 1) + ")"},
        {"look_cut.rec", joined(looked, cutLine), 1, at + std::to_string(lookFrame) + " (line "},
        {"clock_whole.rec", joined(changed, changed.size()), 2,
         "clock_whole.rec:" + std::to_string(all.size()) + ": the checksum does not match"},
        {"broken.rec", joined(broken, broken.size()), 2, "broken.rec:7: unknown step 'fly'"},
        {"recounted.rec", joined(recounted, recounted.size()), 2,
         "recounted.rec:" + std::to_string(all.size()) + ": the closing line counts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = replay(c.name, c.text);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

}  // namespace

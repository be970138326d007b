// Every single-bit flip of the recording the tests carry, as made (a gzip
// stream) and as its text, read through the reader itself: each damaged copy
// is refused or read as cut short, never as a whole recording. The counts
// are printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/common/timeline.h"

namespace {

const std::string fixture = std::string(SKAVO_SOURCE_DIR) + "/tests/tools/recordings/flight.rec";

std::string binaryFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Verdict { whole, cut, refused };

Verdict read(const std::string& bytes)
{
    std::istringstream in(bytes);
    Timeline timeline;
    std::string error;
    if (!readTimeline(in, "flipped.rec", timeline, error)) return Verdict::refused;
    return timeline.recorded && timeline.recording.complete ? Verdict::whole : Verdict::cut;
}

struct Counts {
    int whole = 0, cut = 0, refused = 0;
    std::string firstWhole;  // where the first flip read as whole is
};

Counts flipEveryBit(const std::string& original)
{
    Counts counts;
    std::string bytes = original;
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            bytes[at] = static_cast<char>(original[at] ^ (1 << bit));
            const Verdict verdict = read(bytes);
            if (verdict == Verdict::whole && counts.whole++ == 0)
                counts.firstWhole = "byte " + std::to_string(at) + " bit " + std::to_string(bit);
            counts.cut += verdict == Verdict::cut;
            counts.refused += verdict == Verdict::refused;
        }
        bytes[at] = original[at];
    }
    return counts;
}

TEST(RecordingBitFlips, NoDamagedCopyReadsAsWhole)
{
    const std::string packed = binaryFile(fixture);
    ASSERT_GT(packed.size(), 1000u);
    ASSERT_EQ(read(packed), Verdict::whole);
    std::istringstream in(packed);
    Timeline timeline;
    std::string error;
    ASSERT_TRUE(readTimeline(in, "fixture", timeline, error)) << error;
    ASSERT_GT(timeline.recording.frames, 100u);

    // Its text, as gzip -dc gives it, read whole too.
    std::string text, inflateError;
    bool cut = true;
    ASSERT_TRUE(inflateRecording(packed, "fixture", text, cut, inflateError)) << inflateError;
    ASSERT_FALSE(cut);
    ASSERT_EQ(read(text), Verdict::whole);

    const struct {
        const char* name;
        const std::string& bytes;
    } copies[] = {{"the gzip stream", packed}, {"its text", text}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.name);
        const Counts counts = flipEveryBit(copy.bytes);
        std::printf("%s: %zu flips: %d refused, %d read as cut short, %d read as whole\n", copy.name,
                    copy.bytes.size() * 8, counts.refused, counts.cut, counts.whole);
        EXPECT_EQ(counts.whole, 0) << "the first: " << counts.firstWhole;
        EXPECT_EQ(static_cast<size_t>(counts.refused + counts.cut + counts.whole), copy.bytes.size() * 8);
    }
}

}  // namespace

// The recording writer opens its file and starts its compressor without a
// byte from the heap (the allocator's own count sees every allocation, the
// C library's and the compressor's included, where the heap counter sees
// only the program's calls), twice in a row, and what it then writes reads
// back as a whole recording.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/recording/recording_writer.h"
#include "tools/common/timeline.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count of the bytes it has handed out; GCC
// ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

const std::string scratch = std::string(SKAVO_BINARY_DIR) + "/recording_writer_test";

uint32_t frameCheck()
{
    return 0x1234abcd;
}

void finalState(char* text, size_t size)
{
    std::snprintf(text, size, "x=0");
}

// The bytes the allocator has handed out and not had back.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

TEST(RecordingWriter, OpensWithoutAllocatingAndWritesAWholeRecording)
{
    mkdir(scratch.c_str(), 0777);
    // The count is not blind: a block of the compressor's size shows.
    const size_t unused = heapInUse();
    void* volatile probe = std::malloc(64 * 1024);
    EXPECT_GE(heapInUse(), unused + 64 * 1024);
    std::free(probe);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string path = scratch + "/flight" + std::to_string(round) + ".rec";
        const size_t before = heapInUse();
        ASSERT_TRUE(recordingOpen(path.c_str(), frameCheck));
        const size_t after = heapInUse();
        EXPECT_EQ(after, before) << "recordingOpen took " << after - before << " bytes";

        for (uint32_t frame = 0; frame < 300; ++frame) {
            recordMessage(0x000F, 0, 0);
            recordReading(1000 + 16 * frame);
            recordCursor(400, 300);
        }
        recordMessage(0x0012, 0, 0);
        recordingClose(finalState);
        EXPECT_FALSE(recordingActive());

        Timeline timeline;
        std::string error;
        ASSERT_TRUE(readTimeline(path.c_str(), timeline, error)) << error;
        EXPECT_TRUE(timeline.recorded);
        EXPECT_TRUE(timeline.recording.complete);
        EXPECT_EQ(timeline.recording.frames, 300u);
        EXPECT_EQ(timeline.recording.finalState, "x=0");
    }
}

}  // namespace

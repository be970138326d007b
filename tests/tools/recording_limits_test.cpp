// Files from strangers given to skavo-flightlog: a device, a FIFO, a file
// past the stated size, a small gzip stream that unpacks to a flood (one
// endless c= line, or endless valid lines), a step that reads the clock
// more often than a recording keeps, a line longer than any a recording
// has. Each is refused with exit status 2 and one line naming the file and
// the reason, and its peak memory stays within 16 MB of a run on a tiny
// timeline (the figures are printed): the text a stream may unpack to is
// bounded by its size, and nothing is read before the kind of file is known.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include <zlib.h>

#include "support/tool_run.h"
#include "tools/common/recording.h"

namespace {

const std::string scratch = std::string(SKAVO_BINARY_DIR) + "/recording_limits_test";

struct ToolPeak {
    int status;    // the exit code, or 128 + the signal
    long peakKb;   // the largest resident size it reached
    std::string err;
};

// skavo-flightlog on PATH, given at most 20 s (a FIFO would wait for ever).
ToolPeak flightlog(const std::string& path)
{
    const std::string errPath = scratch + "/err";
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open("/dev/null", O_WRONLY);
        dup2(err, 2);
        dup2(out, 1);
        alarm(20);
        execl(SKAVO_FLIGHTLOG, SKAVO_FLIGHTLOG, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    wait4(child, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss, readFile(errPath)};
}

std::string saved(const std::string& name, const std::string& bytes)
{
    const std::string path = scratch + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A gzip stream as skavo-record writes one (its header included): `head`,
// then `body` again and again until the stream holds `packedBytes`.
std::string packedFlood(const std::string& head, const std::string& body, size_t packedBytes)
{
    z_stream zip = {};
    deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string packed;
    unsigned char out[1 << 16];
    auto feed = [&](const std::string& text, int flush) {
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        zip.avail_in = static_cast<uInt>(text.size());
        do {
            zip.next_out = out;
            zip.avail_out = sizeof out;
            deflate(&zip, flush);
            packed.append(reinterpret_cast<char*>(out), sizeof out - zip.avail_out);
        } while (zip.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    while (packed.size() < packedBytes) feed(body, Z_NO_FLUSH);
    feed("", Z_FINISH);
    deflateEnd(&zip);
    return packed;
}

TEST(RecordingLimits, HostileFilesAreRefusedInLittleMemory)
{
    mkdir(scratch.c_str(), 0777);
    const ToolPeak tiny = flightlog(saved("tiny.timeline", "end 1000\n"));
    ASSERT_EQ(tiny.status, 0) << tiny.err;
    std::printf("a tiny timeline: peak %ld KB\n", tiny.peakKb);

    const std::string fifo = scratch + "/fifo.rec";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string large = scratch + "/large.timeline";
    {
        const int file = open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(file, 0);
        ASSERT_EQ(ftruncate(file, static_cast<off_t>(maxRecordingFileBytes) + 1), 0);  // sparse: no disk taken
        close(file);
    }
    const std::string limit = std::to_string(maxRecordingFileBytes);
    const struct {
        const char* name;
        std::string path;
        std::string said;  // after the path
    } cases[] = {
        {"a device", "/dev/zero", ": a device, not a timeline file"},
        {"a FIFO", fifo, ": a FIFO, not a timeline file"},
        {"past the stated size", large,
         ": " + std::to_string(maxRecordingFileBytes + 1) + " bytes, more than the " + limit + " bytes"},
        {"one long c= line, 64 KB packed",
         saved("long_line.rec", packedFlood("recording 1\n0 startup c=", "0,", 64 * 1024)), ": unpacks to more than"},
        {"valid lines without end, 256 KB packed",
         saved("flood.rec", packedFlood("recording 1\n", "5 paint c=0 h=00000000\n", 256 * 1024)),
         ": unpacks to more than"},
        {"more readings in a step than a recording keeps",
         saved("readings.rec", "recording 1\n0 startup c=" + repeated("0,", 4096) + "0\n"),
         ":2: a step reads the clock more than 4096 times"},
        {"more cursor readings in a step than a recording keeps",
         saved("cursor.rec", "recording 1\n0 startup m=" + repeated("1:1,", 256) + "1:1\n"),
         ":2: a step reads the cursor more than 256 times"},
        {"a recording's line beyond its longest",
         saved("line.rec", "recording 1\n0 startup c=0 # " + std::string(70000, 'x') + "\n"),
         ":2: a line of more than 65536 bytes"},
        {"a timeline's line beyond a recording's longest",
         saved("line.timeline", "end 1000\n1000 down " + std::string(70000, 'x') + "\n"),
         ":2: a line of more than 65536 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat info = {};
        stat(c.path.c_str(), &info);
        const ToolPeak run = flightlog(c.path);
        std::printf("%s (%lld bytes): exit %d, peak %ld KB: %s", c.name, static_cast<long long>(info.st_size),
                    run.status, run.peakKb, run.err.c_str());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.find("skavo-flightlog: " + c.path + c.said), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_LT(run.peakKb, tiny.peakKb + 16 * 1024);
    }
    unlink(large.c_str());
}

}  // namespace

// A flight recording written as it goes (recording_writer.h): each step's
// line, compressed, to the file. Keeps its own record, writes no shared one.
#include "platform/recording/recording_writer.h"

#include "platform/platform.h"
#include "platform/recording/recording_step.h"

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#if !defined(O_BINARY)
#define O_BINARY 0
#endif

namespace {

constexpr int readingCapacity = recordingStepReadings;
constexpr int cursorCapacity = recordingStepCursors;
constexpr size_t lineCapacity = recordingLineBytes;

struct Step {
    StepKind kind;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    uint32_t readings[readingCapacity];
    int readingCount;
    int cursor[cursorCapacity][2];
    int cursorCount;
};

// What deflate asks for at the best compression with a 32 KB window and
// the default memory level, taken from a block of its own rather than the
// heap, so that a recording costs no allocation at all: its state (about
// 6 KB), the window (64 KB), the chains and the hash table (64 KB each) and
// the output buffer (64 KB).
constexpr size_t zipArenaBytes = 288 * 1024;

struct ZipArena {
    alignas(16) unsigned char bytes[zipArenaBytes];
    size_t used;
};
ZipArena arena;

voidpf arenaAllocate(voidpf, uInt items, uInt size)
{
    const size_t wanted = (static_cast<size_t>(items) * size + 15) & ~size_t{15};
    if (wanted > zipArenaBytes - arena.used) return Z_NULL;
    void* block = arena.bytes + arena.used;
    arena.used += wanted;
    return block;
}

// The whole block is given back at once, when the next recording opens.
void arenaFree(voidpf, voidpf) {}

struct Writer {
    int file = -1;  // -1 when no recording is being written
    char path[1024];
    RecordingFrameCheck check;
    uint32_t lastMs;    // the latest reading, which a step without one is timed by
    uint64_t checksum;  // FNV-1a of every byte written
    RecordingTally tally;
    Step step;
    bool open;          // a step is being gathered
    char line[lineCapacity];
    // The text goes through deflate into a gzip stream: a frame's text is
    // mostly what frames before it said, so it packs to a few bytes.
    z_stream zip;
    bool zipOpen;
    unsigned char packed[1 << 16];
};
Writer writer;

constexpr uint64_t fnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

void stop(const char* why)
{
    std::fprintf(stderr, "skavo-record: %s: %s; recording stops, the flight goes on\n", writer.path, why);
    std::fflush(stderr);
    close(writer.file);
    writer.file = -1;
    writer.open = false;
    if (writer.zipOpen) deflateEnd(&writer.zip);
    writer.zipOpen = false;
}

// Straight to the file: a frame's packed bytes go out whole, unbuffered.
bool writeAll(const unsigned char* bytes, size_t size)
{
    while (size > 0) {
        const auto written = ::write(writer.file, bytes, static_cast<unsigned>(size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Deflates what is given and writes what comes out. A frame ends in a
// partial flush: every byte of its line reaches the file, so a file cut
// after it still inflates to its last whole frame, at a cost of a byte or
// two where a sync flush costs five.
bool pack(const char* text, size_t size, int flush)
{
    z_stream& zip = writer.zip;
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text));
    zip.avail_in = static_cast<uInt>(size);
    do {
        zip.next_out = writer.packed;
        zip.avail_out = sizeof writer.packed;
        const int result = deflate(&zip, flush);
        if (result == Z_STREAM_ERROR) {
            stop("the compressor failed");
            return false;
        }
        const size_t produced = sizeof writer.packed - zip.avail_out;
        if (!writeAll(writer.packed, produced)) {
            stop(std::strerror(errno));
            return false;
        }
        writer.tally.packedBytes += produced;
    } while (zip.avail_out == 0 || zip.avail_in > 0);
    return true;
}

void writeText(const char* text, size_t size, bool flush)
{
    if (writer.file < 0) return;
    for (size_t i = 0; i < size; ++i) writer.checksum = (writer.checksum ^ static_cast<unsigned char>(text[i])) * fnvPrime;
    if (!pack(text, size, flush ? Z_PARTIAL_FLUSH : Z_NO_FLUSH)) return;
    writer.tally.bytes += size;
}

struct LineText {
    size_t size = 0;
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void LineText::add(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(writer.line + size, lineCapacity - size, format, args);
    va_end(args);
    if (n > 0) size += static_cast<size_t>(n);
    if (size >= lineCapacity) size = lineCapacity - 1;
}

void writeStep()
{
    const Step& step = writer.step;
    const bool paint = step.kind == StepKind::message && step.message == msgPaint;
    // A start-up stretch that read nothing says nothing.
    if (step.kind == StepKind::startup && step.readingCount == 0 && step.cursorCount == 0) return;
    const uint32_t ms = step.readingCount > 0 ? step.readings[0] : writer.lastMs;
    LineText text;
    text.add("%" PRIu32, ms);
    switch (step.kind) {
    case StepKind::startup: text.add(" startup"); break;
    case StepKind::create: text.add(" create"); break;
    case StepKind::update: text.add(" update"); break;
    case StepKind::message:
        if (paint)
            text.add(" paint");
        else if (step.message == msgQuit)
            text.add(" quit");
        else
            text.add(" msg 0x%" PRIX32 " %" PRIuPTR " %" PRIdPTR, step.message, step.wParam, step.lParam);
        break;
    }
    // Each reading as its step from the one before, the first from the
    // step's own time: mostly 0 or 1.
    uint32_t previous = ms;
    for (int i = 0; i < step.readingCount; ++i) {
        text.add(i == 0 ? " c=%" PRId32 : ",%" PRId32, static_cast<int32_t>(step.readings[i] - previous));
        previous = step.readings[i];
    }
    if (step.readingCount > 0) writer.lastMs = previous;
    for (int i = 0; i < step.cursorCount; ++i) text.add(i == 0 ? " m=%d:%d" : ",%d:%d", step.cursor[i][0], step.cursor[i][1]);
    if (paint) {
        ++writer.tally.frames;
        text.add(" h=%08" PRIx32, writer.check ? writer.check() : 0);
    }
    text.add("\n");
    writeText(writer.line, text.size, paint);
}

void begin(StepKind kind, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    writer.step.kind = kind;
    writer.step.message = message;
    writer.step.wParam = wParam;
    writer.step.lParam = lParam;
    writer.step.readingCount = 0;
    writer.step.cursorCount = 0;
    writer.open = true;
}

}  // namespace

bool recordingOpen(const char* path, RecordingFrameCheck check)
{
    std::snprintf(writer.path, sizeof writer.path, "%s", path);
    writer.file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0666);
    if (writer.file < 0) {
        std::fprintf(stderr, "skavo-record: cannot create %s: %s; the flight goes on unrecorded\n", path,
                     std::strerror(errno));
        std::fflush(stderr);
        return false;
    }
    writer.zip = z_stream{};
    writer.zip.zalloc = arenaAllocate;
    writer.zip.zfree = arenaFree;
    arena.used = 0;
    // 15 + 16: a gzip stream, so that gzip -dc shows the text. The best
    // compression costs a frame a few microseconds more than the default
    // and saves a tenth of the file (skavo-record-bench measures both).
    if (deflateInit2(&writer.zip, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        std::fprintf(stderr, "skavo-record: %s: the compressor cannot start; the flight goes on unrecorded\n", path);
        close(writer.file);
        writer.file = -1;
        return false;
    }
    writer.zipOpen = true;
    writer.check = check;
    writer.checksum = fnvOffset;
    writer.tally = {};
    writer.lastMs = 0;
    const char header[] = "# SKAVO flight recording: what the platform layer handed the program\nrecording 1\n";
    writeText(header, sizeof header - 1, true);
    begin(StepKind::startup, 0, 0, 0);
    return writer.file >= 0;
}

bool recordingActive()
{
    return writer.file >= 0;
}

void recordingClose(RecordingFinalState finalState)
{
    if (writer.file < 0) return;
    recordStepEnds();
    LineText text;
    text.add("state ");
    finalState(writer.line + text.size, lineCapacity - text.size - 2);
    text.size += std::strlen(writer.line + text.size);
    text.add("\n");
    writeText(writer.line, text.size, false);
    if (writer.file < 0) return;
    std::snprintf(writer.line, lineCapacity, "complete %" PRIu64 " %016" PRIx64 "\n", writer.tally.frames,
                  writer.checksum);
    writeText(writer.line, std::strlen(writer.line), false);
    if (writer.file < 0) return;
    // The gzip stream's end, with its own check of the whole text.
    if (!pack("", 0, Z_FINISH)) return;
    deflateEnd(&writer.zip);
    writer.zipOpen = false;
    if (close(writer.file) != 0) {
        std::fprintf(stderr, "skavo-record: %s: %s\n", writer.path, std::strerror(errno));
    }
    writer.file = -1;
}

void recordStepEnds()
{
    if (writer.file < 0 || !writer.open) return;
    writeStep();
    writer.open = false;
}

void recordMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (writer.file < 0) return;
    recordStepEnds();
    begin(StepKind::message, message, wParam, lParam);
}

void recordDeliveryBegins(RecordedDelivery delivery)
{
    if (writer.file < 0) return;
    recordStepEnds();
    begin(delivery == RecordedDelivery::create ? StepKind::create : StepKind::update, 0, 0, 0);
}

void recordDeliveryEnds()
{
    if (writer.file < 0) return;
    recordStepEnds();
    begin(StepKind::startup, 0, 0, 0);
}

void recordReading(uint32_t ms)
{
    if (!writer.open) return;
    if (writer.step.readingCount == readingCapacity) {
        stop("one message read the clock more often than a recording keeps");
        return;
    }
    writer.step.readings[writer.step.readingCount++] = ms;
}

void recordCursor(int x, int y)
{
    if (!writer.open) return;
    if (writer.step.cursorCount == cursorCapacity) {
        stop("one message read the cursor more often than a recording keeps");
        return;
    }
    writer.step.cursor[writer.step.cursorCount][0] = x;
    writer.step.cursor[writer.step.cursorCount][1] = y;
    ++writer.step.cursorCount;
}

RecordingTally recordingTally()
{
    return writer.tally;
}

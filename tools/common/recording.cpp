// Reads a recording's text, or its gzip stream, into steps and readings:
// holding every line to what skavo-record can write, so that a file from
// anyone costs memory in proportion to its size and a damaged one is
// refused or said to be cut, never taken as whole.
#include "tools/common/recording.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

#include "platform/recording/recording_writer.h"
#include "tools/common/timeline.h"

namespace {

// A flight of many hours at the fastest frame rate; beyond, a file is
// refused rather than read into memory.
constexpr uint64_t maxSteps = 20000000;
// Bound on each cursor coordinate, well inside int's range, so the casts in readCursor lose
// nothing.
constexpr int64_t maxCursor = 1000000;
// Text inflated from a compressed file, at most, whatever its size.
constexpr uint64_t maxText = uint64_t{1} << 30;

// The 64-bit FNV-1a hash, which readRecording runs over the text byte by byte: xor the byte in,
// then multiply. The result is compared with the number on the closing line, so a changed constant
// would refuse every closed recording made before.
constexpr uint64_t fnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

// Where the reading stands, passed to each line parser so that its messages name the file and
// line. It borrows path and error, which must outlive it.
struct Reader {
    const char* path;
    int line;
    std::string& error;

    // Always returns false, so a parser can set the message and give up in one return statement.
    bool fail(const std::string& message)
    {
        error = std::string(path) + ":" + std::to_string(line) + ": " + message;
        return false;
    }
};

// Reads plain decimal digits in [from, to), with no sign or blanks, and refuses an empty range.
// The limit is inclusive and must be at least 9, or limit - digit would wrap round. On failure
// value may hold a partial number.
bool parseUnsigned(std::string_view text, size_t from, size_t to, uint64_t limit, uint64_t& value)
{
    if (to <= from) return false;
    value = 0;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        // Tests before multiplying, so value never overflows. With limit 4294967295 and value
        // 429496729, digit 5 gives (limit - 5) / 10 = 429496729 and passes; digit 6 gives
        // 429496728 and is refused.
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// An optional minus, then digits for parseUnsigned; a lone "-" leaves it an empty range and fails.
// The negative side reaches one further than limit, as two's complement does: INT32_MAX also
// admits INT32_MIN.
bool parseSigned(std::string_view text, size_t from, size_t to, int64_t limit, int64_t& value)
{
    const bool negative = from < to && text[from] == '-';
    uint64_t magnitude = 0;
    if (!parseUnsigned(text, from + (negative ? 1 : 0), to, static_cast<uint64_t>(limit) + (negative ? 1 : 0), magnitude))
        return false;
    // Negated while still unsigned, because the magnitude of INT64_MIN does not fit an int64_t. A
    // magnitude of 5 becomes 2^64 - 5, which converts to -5.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

// Reads from `from` to the end of the text, in either case. At most 16 digits, leading zeros
// included, fit 64 bits, so the limit need only be checked at the end. Callers that want an exact
// width or lower case test that themselves.
bool parseHex(std::string_view text, size_t from, uint64_t limit, uint64_t& value)
{
    // The first test also protects the second: with from beyond the end, the unsigned subtraction
    // would wrap.
    if (text.size() <= from || text.size() - from > 16) return false;
    value = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return false;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value <= limit;
}

// Counts the commas and adds one, so a list's length is known, and an overlong one refused, before
// any of it is stored.
size_t itemsIn(std::string_view word)
{
    size_t items = 1;
    for (char c : word) items += c == ',';
    return items;
}

// "c=D,D,...": each reading as its step from the one before.
bool readReadings(Reader& at, std::string_view word, uint32_t timeMs, Recording& recording, RecordedStep& step)
{
    if (itemsIn(word) > static_cast<size_t>(recordingStepReadings))
        return at.fail("a step reads the clock more than " + std::to_string(recordingStepReadings) +
                       " times, more than a recording keeps");
    // The first step counts from the line's own time: at 5000 ms, "c=0,2,3" gives the readings
    // 5000, 5002 and 5005.
    uint32_t previous = timeMs;
    size_t from = 2;
    // An index rather than a pointer, because the vector moves as later steps append to it.
    step.firstReading = static_cast<uint32_t>(recording.readings.size());
    for (;;) {
        size_t comma = word.find(',', from);
        size_t to = comma == std::string_view::npos ? word.size() : comma;
        int64_t delta = 0;
        if (!parseSigned(word, from, to, INT32_MAX, delta))
            return at.fail("expected c= and clock steps in whole milliseconds, not '" + shownWord(word) + "'");
        // The addition is modulo 2^32, so negative steps work and a clock that wraps round is
        // followed: 4294967290 plus 10 gives 4.
        previous += static_cast<uint32_t>(delta);
        recording.readings.push_back(previous);
        ++step.readingCount;
        if (comma == std::string_view::npos) return true;
        // After a trailing comma this is the word's end, so the next turn parses an empty range
        // and the line is refused.
        from = comma + 1;
    }
}

// "m=X:Y,X:Y,...": the cursor positions read.
bool readCursor(Reader& at, std::string_view word, Recording& recording, RecordedStep& step)
{
    if (itemsIn(word) > static_cast<size_t>(recordingStepCursors))
        return at.fail("a step reads the cursor more than " + std::to_string(recordingStepCursors) +
                       " times, more than a recording keeps");
    size_t from = 2;
    // The vector holds x and y in turn, so half its size is the index of the next pair.
    step.firstCursor = static_cast<uint32_t>(recording.cursor.size() / 2);
    for (;;) {
        size_t comma = word.find(',', from);
        size_t to = comma == std::string_view::npos ? word.size() : comma;
        // The search does not stop at the comma, so the colon found may belong to a later item. In
        // "m=1,2:3" it lies beyond the first item's end, and the colon >= to test below refuses
        // it.
        size_t colon = word.find(':', from);
        int64_t x = 0, y = 0;
        if (colon == std::string_view::npos || colon >= to || !parseSigned(word, from, colon, maxCursor, x) ||
            !parseSigned(word, colon + 1, to, maxCursor, y))
            return at.fail("expected m= and cursor positions X:Y within a million pixels, not '" + shownWord(word) + "'");
        // Both numbers are parsed before either is stored, which keeps the vector's length even.
        recording.cursor.push_back(static_cast<int>(x));
        recording.cursor.push_back(static_cast<int>(y));
        ++step.cursorCount;
        if (comma == std::string_view::npos) return true;
        from = comma + 1;
    }
}

// Parses one step line and appends it to steps only once the whole line has passed. Its readings
// and cursor pairs are appended on the way, so after a failure the recording is not to be used.
bool readStep(Reader& at, const LineWords& words, Recording& recording)
{
    RecordedStep step = {};
    step.line = at.line;
    uint64_t ms = 0;
    if (!parseUnsigned(words.word[0], 0, words.word[0].size(), 0xFFFFFFFFu, ms))
        return at.fail("unknown directive '" + shownWord(words.word[0]) + "' (expected a step's time in ms, state or complete)");
    step.timeMs = static_cast<uint32_t>(ms);
    if (words.count < 2) return at.fail("a step's time needs its kind after it");
    // splitLine counts words beyond those it stores, so without this test the loop below would
    // index past the end of the array.
    if (words.count > lineWordCapacity) return at.fail("too many words for a step");
    const std::string_view kind = words.word[1];
    size_t next = 2;
    step.kind = StepKind::message;
    if (kind == "startup" || kind == "create" || kind == "update") {
        // Looking at the last step is enough, since this rule held for each one before it.
        // startRecordingReplay relies on it: it gathers start-up's readings up to the first
        // message and no further.
        if (!recording.steps.empty() && recording.steps.back().kind == StepKind::message)
            return at.fail("a start-up step after the first message");
        step.kind = kind == "startup" ? StepKind::startup : kind == "create" ? StepKind::create : StepKind::update;
    } else if (kind == "paint") {
        // Win32's numbers for WM_PAINT, and below for WM_QUIT. A "msg" line giving 0x000F is
        // treated as a paint too, since the checks below go by number: it needs h= and counts as a
        // frame.
        step.message = 0x000F;
    } else if (kind == "quit") {
        step.message = 0x0012;
    } else if (kind == "msg") {
        uint64_t number = 0, wParam = 0;
        int64_t lParam = 0;
        // A 64-bit writer gives a released key's lParam as the positive
        // number its flags make (3221225473); a 32-bit program (the
        // browser's) reads it as the same 32 bits.
        const int64_t lParamLimit = sizeof(intptr_t) < sizeof(int64_t) ? int64_t{UINT32_MAX} : int64_t{INTPTR_MAX};
        const std::string_view* w = words.word;
        if (words.count < 5 || w[2].size() < 3 || w[2][0] != '0' || w[2][1] != 'x' ||
            !parseHex(w[2], 2, 0xFFFFFFFFu, number) || !parseUnsigned(w[3], 0, w[3].size(), UINTPTR_MAX, wParam) ||
            !parseSigned(w[4], 0, w[4].size(), lParamLimit, lParam))
            return at.fail("expected 'MS msg 0xNUMBER WPARAM LPARAM'");
        step.message = static_cast<uint32_t>(number);
        step.wParam = static_cast<uintptr_t>(wParam);
        // Where intptr_t has 32 bits, 3221225473 (0xC0000001) becomes -1073741823, the same bits.
        step.lParam = static_cast<intptr_t>(lParam);
        next = 5;
    } else {
        return at.fail("unknown step '" + shownWord(kind) + "' (expected startup, create, update, paint, quit or msg)");
    }
    // Each search starts after the last letter taken, which enforces both order and uniqueness.
    // After m=, seen is 2 and only "h" is left, so a second m= or a late c= is not found.
    const char order[] = "cmh";
    size_t seen = 0;
    for (; next < words.count; ++next) {
        const std::string_view word = words.word[next];
        // strchr also finds the terminating zero, so a word starting with a zero byte must be kept
        // out, or seen would pass the end of the array.
        const char* place = word.size() >= 2 && word[1] == '=' && word[0] != '\0' ? std::strchr(order + seen, word[0]) : nullptr;
        if (!place)
            return at.fail("unexpected '" + shownWord(word) + "' (after the kind come c=, m= and h=, in that order)");
        seen = static_cast<size_t>(place - order) + 1;
        if (word[0] == 'c' && !readReadings(at, word, step.timeMs, recording, step)) return false;
        if (word[0] == 'm' && !readCursor(at, word, recording, step)) return false;
        if (word[0] == 'h') {
            if (step.message != 0x000F || step.kind != StepKind::message)
                return at.fail("only a paint has a state check");
            uint64_t check = 0;
            // parseHex accepts fewer digits; the length of 10, "h=" and eight digits, demands them
            // all.
            if (!parseHex(word, 2, UINT32_MAX, check) || word.size() != 10)
                return at.fail("expected h= and 8 hexadecimal digits");
            step.check = static_cast<uint32_t>(check);
            step.hasCheck = true;
        }
    }
    if (step.kind == StepKind::message && step.message == 0x000F) {
        if (!step.hasCheck) return at.fail("a paint without its state check h=");
        ++recording.frames;
    }
    if (recording.steps.size() >= maxSteps) return at.fail("too many steps (at most " + std::to_string(maxSteps) + ")");
    recording.steps.push_back(step);
    return true;
}

// Checks the last line against what was read before it. The checksum passed in must not yet
// include this line.
bool readClosing(Reader& at, const LineWords& words, Recording& recording, uint64_t checksum)
{
    uint64_t frames = 0, written = 0;
    const std::string_view* w = words.word;
    // Nothing vouches for this line but itself: it must read exactly as
    // written, lower-case digits and all.
    if (words.count != 3 || !parseUnsigned(w[1], 0, w[1].size(), UINT64_MAX, frames) || w[2].size() != 16 ||
        w[2].find_first_not_of("0123456789abcdef") != std::string_view::npos || !parseHex(w[2], 0, UINT64_MAX, written))
        return at.fail("expected 'complete FRAMES CHECKSUM' (16 lower-case hexadecimal digits)");
    if (recording.finalState.empty()) return at.fail("the closing line comes without the state line before it");
    // Tested before the checksum because it tells the user more about what differs.
    if (frames != recording.frames)
        return at.fail("the closing line counts " + std::to_string(frames) + " frames, the recording has " +
                       std::to_string(recording.frames) + ": lines were added or removed after it was written");
    if (written != checksum)
        return at.fail("the checksum does not match the lines before it: the recording was altered after it was written");
    recording.closed = true;
    // Judged from the text alone; whether a compressed stream reached its own end is not known
    // here.
    recording.complete = true;
    return true;
}

// The carriage return counts as a blank, so lines ending in CR LF split the same, though the
// checksum still covers that byte.
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The gzip header deflateInit2 writes for skavo-record: no flags, no time,
// the best compression; the system byte is Unix's or Windows'. A header that
// differs in any bit is not one it wrote.
bool writersHeader(std::string_view packed)
{
    static const unsigned char header[9] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 2};
    // Compares only the bytes present, so a file cut within its header passes here and is reported
    // as cut by inflateRecording.
    for (size_t i = 0; i < sizeof header && i < packed.size(); ++i)
        if (static_cast<unsigned char>(packed[i]) != header[i]) return false;
    return packed.size() < 10 || packed[9] == 3 || packed[9] == 10;
}

}  // namespace

// The words are views into `line`, valid only as long as its text is.
LineWords splitLine(std::string_view line)
{
    LineWords words = {};
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && blank(line[i])) ++i;
        size_t from = i;
        while (i < line.size() && !blank(line[i])) ++i;
        // Only blanks were left at the line's end, so there is no word to store.
        if (i == from) continue;
        if (words.count < lineWordCapacity) words.word[words.count] = line.substr(from, i - from);
        ++words.count;
    }
    return words;
}

bool isCompressed(std::string_view content)
{
    return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0x1F &&
           static_cast<unsigned char>(content[1]) == 0x8B;
}

bool inflateRecording(std::string_view packed, const char* path, std::string& text, bool& cut, std::string& error)
{
    text.clear();
    cut = false;
    if (!writersHeader(packed)) {
        error = std::string(path) + ": a gzip stream, but not with the header skavo-record writes: damaged, or "
                "compressed again (give its text, gzip -dc, instead)";
        return false;
    }
    z_stream zip = {};
    // 15 is the largest window, and adding 16 makes zlib expect a gzip wrapper and check its CRC
    // and length.
    if (inflateInit2(&zip, 15 + 16) != Z_OK) {
        error = std::string(path) + ": cannot start the decompressor";
        return false;
    }
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zip.avail_in = static_cast<uInt>(packed.size() < UINT32_MAX ? packed.size() : UINT32_MAX);
    // A packed size of 3000000 bytes allows 48000000 + 1048576 = 49048576 bytes of text. The loop
    // tests this before each chunk, so the text overshoots it by at most 65536 bytes.
    uint64_t limit = maxUnpackRatio * packed.size() + (uint64_t{1} << 20);
    if (limit > maxText) limit = maxText;
    constexpr size_t chunk = 1 << 16;
    int result = Z_OK;
    bool padded = true;
    while (result == Z_OK && text.size() <= limit) {
        const size_t before = text.size();
        text.resize(before + chunk);
        // Taken afresh on each turn, since the resize may have moved the text.
        zip.next_out = reinterpret_cast<Bytef*>(&text[before]);
        zip.avail_out = chunk;
        // Block by block, to stop right after the last one: the bits left
        // in its last byte are zeros as deflate writes them, and a change
        // there would change nothing else.
        result = inflate(&zip, Z_BLOCK);
        text.resize(before + chunk - zip.avail_out);
        // zlib puts the count of unused bits of the last input byte in the low three bits, adds 64
        // during the last block and 128 right after a block's end. Deflate fills bytes from the
        // low bit, so the unused bits are the top ones: with 3 unused, the byte shifted right by 5
        // must be zero.
        const int unused = zip.data_type & 7;
        if ((zip.data_type & (64 | 128)) == (64 | 128) && unused > 0)
            padded = padded && (zip.next_in[-1] >> (8 - unused)) == 0;
    }
    const char* why = zip.msg ? zip.msg : "unknown fault";
    const uInt left = zip.avail_in;
    inflateEnd(&zip);
    // Comes before any look at the result, so even a stream that ended properly is refused when
    // too large.
    if (text.size() > limit) {
        error = std::string(path) + ": unpacks to more than " + std::to_string(limit) + " bytes (" +
                std::to_string(maxUnpackRatio) + " times its size and a megabyte): not a stream skavo-record writes";
        text.clear();
        text.shrink_to_fit();
        return false;
    }
    if (result == Z_STREAM_END) {
        // zlib has checked the text against the stream's own check and length.
        if (left == 0 && padded) return true;
        if (!padded) {
            error = std::string(path) + ": the compressed recording is damaged: its last block ends in bits that "
                    "are not zero";
            return false;
        }
        error = std::string(path) + ": bytes after the end of the compressed recording";
        return false;
    }
    // The input ran out before the stream's end: what was written before a
    // crash. What came out replays; nothing vouches for it as a whole.
    if (result == Z_BUF_ERROR && left == 0) {
        // Each turn offers fresh output space, so Z_BUF_ERROR with no input left can only mean
        // that the input ran out.
        cut = true;
        return true;
    }
    // Damage that only the stream's closing check finds lies anywhere in it.
    if (std::strcmp(why, "incorrect data check") == 0 || std::strcmp(why, "incorrect length check") == 0) {
        error = std::string(path) + ": the compressed recording is damaged: its text fails the stream's own check (" +
                why + ")";
        return false;
    }
    // Damage that shows in the stream itself: name the line it shows in.
    size_t line = 1;
    for (char c : text) line += c == '\n';
    error = std::string(path) + ":" + std::to_string(line) + ": the compressed recording is damaged here (" +
            shownWord(why) + ")";
    return false;
}

bool startsAsRecording(std::string_view text)
{
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        std::string_view line = text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from);
        const LineWords words = splitLine(line.substr(0, line.find('#')));
        // The first line with a word on it decides. The version is not looked at here;
        // readRecording refuses any but 1.
        if (words.count) return words.word[0] == "recording";
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    return false;
}

// Goes line by line: header, steps, state, closing line. A text cut short also returns true, so
// the caller must look at closed, complete and cutMidLine to tell it from a whole one.
bool readRecording(std::string_view text, const char* path, Recording& recording, std::string& error)
{
    recording = Recording{};
    Reader at{path, 0, error};
    uint64_t checksum = fnvOffset;
    bool header = false;
    bool closed = false;
    size_t from = 0;
    while (from < text.size()) {
        ++at.line;
        // skavo-record writes nothing after it, not even a blank.
        if (closed) return at.fail("nothing may follow the closing line");
        size_t end = text.find('\n', from);
        const size_t length = (end == std::string_view::npos ? text.size() : end + 1) - from;
        // Comes before the test for a missing line end, so an endless last line is refused rather
        // than taken as cut.
        if (length > recordingLineBytes)
            return at.fail("a line of more than " + std::to_string(recordingLineBytes) +
                           " bytes, longer than a recording writes");
        // The unfinished line is neither parsed nor hashed. This holds for a closing line too:
        // without its newline the recording stays unclosed.
        if (end == std::string_view::npos) {
            // Cut off in the middle of writing: what came before replays.
            recording.cutMidLine = true;
            --at.line;
            break;
        }
        std::string_view line = text.substr(from, end - from);
        line = line.substr(0, line.find('#'));
        const LineWords words = splitLine(line);
        if (words.count) {
            const std::string_view first = words.word[0];
            if (!header) {
                if (words.count != 2 || first != "recording" || words.word[1] != "1")
                    return at.fail("expected 'recording 1' (a recording of this program's format)");
                header = true;
            } else if (first == "state") {
                if (!recording.finalState.empty()) return at.fail("'state' is given twice");
                if (words.count < 2) return at.fail("expected 'state' and the state's words");
                // Skips the five letters and one blank; the two words required above ensure there
                // is text after them. The rest stays one string because flyRecording compares it
                // whole with describeState's output.
                std::string_view state = line.substr(line.find("state") + 6);
                while (!state.empty() && blank(state.back())) state.remove_suffix(1);
                recording.finalState = std::string(state);
                recording.stateLine = at.line;
            } else if (first == "complete") {
                if (!readClosing(at, words, recording, checksum)) return false;
                closed = true;
            } else if (!recording.finalState.empty()) {
                // A state line always leaves finalState non-empty, so the string doubles as the
                // mark that the steps are over.
                return at.fail("a step after the state line");
            } else if (!readStep(at, words, recording)) {
                return false;
            }
        }
        // Runs after the line was handled, so readClosing sees the hash of the earlier lines only.
        // It covers the raw bytes, with comments, blanks and the newline. The cast keeps bytes
        // from 0x80 up from being sign-extended.
        for (size_t i = from; i <= end; ++i) checksum = (checksum ^ static_cast<unsigned char>(text[i])) * fnvPrime;
        from = end + 1;
    }
    // Reached by an empty text, one of blanks and comments only, or one cut within its first line.
    if (!header) {
        error = std::string(path) + ": no 'recording 1' line";
        return false;
    }
    return true;
}

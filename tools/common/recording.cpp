#include "tools/common/recording.h"
#include "tools/common/timeline.h"

#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace {

// A flight of many hours at the fastest frame rate; beyond, a file is
// refused rather than read into memory.
constexpr uint64_t maxSteps = 20000000;
constexpr int64_t maxCursor = 1000000;
// Text inflated from a compressed file, at most: far beyond maxSteps' lines,
// and a bound on what a small hostile file may unpack to.
constexpr size_t maxText = size_t{1} << 30;

constexpr uint64_t fnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

struct Reader {
    const char* path;
    int line;
    std::string& error;

    bool fail(const std::string& message)
    {
        error = std::string(path) + ":" + std::to_string(line) + ": " + message;
        return false;
    }
};

bool parseUnsigned(const std::string& text, size_t from, size_t to, uint64_t limit, uint64_t& value)
{
    if (to <= from) return false;
    value = 0;
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

bool parseSigned(const std::string& text, size_t from, size_t to, int64_t limit, int64_t& value)
{
    const bool negative = from < to && text[from] == '-';
    uint64_t magnitude = 0;
    if (!parseUnsigned(text, from + (negative ? 1 : 0), to, static_cast<uint64_t>(limit) + (negative ? 1 : 0), magnitude))
        return false;
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool parseHex(const std::string& text, size_t from, uint64_t limit, uint64_t& value)
{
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

// "c=D,D,...": each reading as its step from the one before.
bool readReadings(Reader& at, const std::string& word, uint32_t timeMs, Recording& recording, RecordedStep& step)
{
    uint32_t previous = timeMs;
    size_t from = 2;
    step.firstReading = static_cast<uint32_t>(recording.readings.size());
    for (;;) {
        size_t comma = word.find(',', from);
        size_t to = comma == std::string::npos ? word.size() : comma;
        int64_t delta = 0;
        if (!parseSigned(word, from, to, INT32_MAX, delta))
            return at.fail("expected c= and clock steps in whole milliseconds, not '" + shownWord(word) + "'");
        previous += static_cast<uint32_t>(delta);
        recording.readings.push_back(previous);
        ++step.readingCount;
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

// "m=X:Y,X:Y,...": the cursor positions read.
bool readCursor(Reader& at, const std::string& word, Recording& recording, RecordedStep& step)
{
    size_t from = 2;
    step.firstCursor = static_cast<uint32_t>(recording.cursor.size() / 2);
    for (;;) {
        size_t comma = word.find(',', from);
        size_t to = comma == std::string::npos ? word.size() : comma;
        size_t colon = word.find(':', from);
        int64_t x = 0, y = 0;
        if (colon == std::string::npos || colon >= to || !parseSigned(word, from, colon, maxCursor, x) ||
            !parseSigned(word, colon + 1, to, maxCursor, y))
            return at.fail("expected m= and cursor positions X:Y within a million pixels, not '" + shownWord(word) + "'");
        recording.cursor.push_back(static_cast<int>(x));
        recording.cursor.push_back(static_cast<int>(y));
        ++step.cursorCount;
        if (comma == std::string::npos) return true;
        from = comma + 1;
    }
}

bool readStep(Reader& at, const std::vector<std::string>& words, Recording& recording)
{
    RecordedStep step = {};
    step.line = at.line;
    uint64_t ms = 0;
    if (!parseUnsigned(words[0], 0, words[0].size(), 0xFFFFFFFFu, ms))
        return at.fail("unknown directive '" + shownWord(words[0]) + "' (expected a step's time in ms, state or complete)");
    step.timeMs = static_cast<uint32_t>(ms);
    if (words.size() < 2) return at.fail("a step's time needs its kind after it");
    const std::string& kind = words[1];
    size_t next = 2;
    step.kind = StepKind::message;
    if (kind == "startup" || kind == "create" || kind == "update") {
        if (!recording.steps.empty() && recording.steps.back().kind == StepKind::message)
            return at.fail("a start-up step after the first message");
        step.kind = kind == "startup" ? StepKind::startup : kind == "create" ? StepKind::create : StepKind::update;
    } else if (kind == "paint") {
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
        if (words.size() < 5 || words[2].size() < 3 || words[2][0] != '0' || words[2][1] != 'x' ||
            !parseHex(words[2], 2, 0xFFFFFFFFu, number) || !parseUnsigned(words[3], 0, words[3].size(), UINTPTR_MAX, wParam) ||
            !parseSigned(words[4], 0, words[4].size(), lParamLimit, lParam))
            return at.fail("expected 'MS msg 0xNUMBER WPARAM LPARAM'");
        step.message = static_cast<uint32_t>(number);
        step.wParam = static_cast<uintptr_t>(wParam);
        step.lParam = static_cast<intptr_t>(lParam);
        next = 5;
    } else {
        return at.fail("unknown step '" + shownWord(kind) + "' (expected startup, create, update, paint, quit or msg)");
    }
    const char order[] = "cmh";
    size_t seen = 0;
    for (; next < words.size(); ++next) {
        const std::string& word = words[next];
        const char* place = word.size() >= 2 && word[1] == '=' ? std::strchr(order + seen, word[0]) : nullptr;
        if (!place || word[0] == '\0')
            return at.fail("unexpected '" + shownWord(word) + "' (after the kind come c=, m= and h=, in that order)");
        seen = static_cast<size_t>(place - order) + 1;
        if (word[0] == 'c' && !readReadings(at, word, step.timeMs, recording, step)) return false;
        if (word[0] == 'm' && !readCursor(at, word, recording, step)) return false;
        if (word[0] == 'h') {
            if (step.message != 0x000F || step.kind != StepKind::message)
                return at.fail("only a paint has a state check");
            uint64_t check = 0;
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

bool readClosing(Reader& at, const std::vector<std::string>& words, Recording& recording, uint64_t checksum)
{
    uint64_t frames = 0, written = 0;
    if (words.size() != 3 || !parseUnsigned(words[1], 0, words[1].size(), UINT64_MAX, frames) ||
        words[2].size() != 16 || !parseHex(words[2], 0, UINT64_MAX, written))
        return at.fail("expected 'complete FRAMES CHECKSUM'");
    if (recording.finalState.empty()) return at.fail("the closing line comes without the state line before it");
    if (frames != recording.frames)
        return at.fail("the closing line counts " + std::to_string(frames) + " frames, the recording has " +
                       std::to_string(recording.frames) + ": lines were added or removed after it was written");
    if (written != checksum)
        return at.fail("the checksum does not match the lines before it: the recording was altered after it was written");
    recording.complete = true;
    return true;
}

std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        size_t from = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        if (i > from) words.push_back(text.substr(from, i - from));
    }
    return words;
}

}  // namespace

bool isCompressed(const std::string& content)
{
    return content.size() >= 2 && static_cast<unsigned char>(content[0]) == 0x1F &&
           static_cast<unsigned char>(content[1]) == 0x8B;
}

bool inflateRecording(const std::string& packed, const char* path, std::string& text, std::string& error)
{
    text.clear();
    z_stream zip = {};
    if (inflateInit2(&zip, 15 + 16) != Z_OK) {
        error = std::string(path) + ": cannot start the decompressor";
        return false;
    }
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zip.avail_in = static_cast<uInt>(packed.size() < UINT32_MAX ? packed.size() : UINT32_MAX);
    unsigned char out[1 << 16];
    int result = Z_OK;
    while (result == Z_OK) {
        zip.next_out = out;
        zip.avail_out = sizeof out;
        result = inflate(&zip, Z_NO_FLUSH);
        text.append(reinterpret_cast<char*>(out), sizeof out - zip.avail_out);
        if (text.size() > maxText) {
            inflateEnd(&zip);
            error = std::string(path) + ": unpacks to more than " + std::to_string(maxText >> 20) + " MB of text";
            return false;
        }
    }
    const char* why = zip.msg ? zip.msg : "unknown fault";
    inflateEnd(&zip);
    // The end of what was written (a file cut short): what came out replays.
    if (result == Z_STREAM_END || result == Z_BUF_ERROR) {
        if (result == Z_STREAM_END && zip.avail_in > 0) {
            error = std::string(path) + ": bytes after the end of the compressed recording";
            return false;
        }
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

bool startsAsRecording(const std::string& text)
{
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::vector<std::string> words = splitWords(line);
        if (!words.empty()) return words[0] == "recording";
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return false;
}

bool readRecording(const std::string& text, const char* path, Recording& recording, std::string& error)
{
    recording = Recording{};
    Reader at{path, 0, error};
    uint64_t checksum = fnvOffset;
    bool header = false;
    bool closed = false;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) {
            // Cut off in the middle of writing: what came before replays.
            recording.cutMidLine = true;
            break;
        }
        ++at.line;
        std::string line = text.substr(from, end - from);
        size_t comment = line.find('#');
        if (comment != std::string::npos) line.erase(comment);
        std::vector<std::string> words = splitWords(line);
        if (!words.empty()) {
            if (closed) return at.fail("nothing may follow the closing line");
            if (!header) {
                if (words.size() != 2 || words[0] != "recording" || words[1] != "1")
                    return at.fail("expected 'recording 1' (a recording of this program's format)");
                header = true;
            } else if (words[0] == "state") {
                if (!recording.finalState.empty()) return at.fail("'state' is given twice");
                if (words.size() < 2) return at.fail("expected 'state' and the state's words");
                recording.finalState = line.substr(line.find("state") + 6);
                while (!recording.finalState.empty() &&
                       (recording.finalState.back() == ' ' || recording.finalState.back() == '\r'))
                    recording.finalState.pop_back();
                recording.stateLine = at.line;
            } else if (words[0] == "complete") {
                if (!readClosing(at, words, recording, checksum)) return false;
                closed = true;
            } else if (!recording.finalState.empty()) {
                return at.fail("a step after the state line");
            } else if (!readStep(at, words, recording)) {
                return false;
            }
        }
        for (size_t i = from; i <= end; ++i) checksum = (checksum ^ static_cast<unsigned char>(text[i])) * fnvPrime;
        from = end + 1;
    }
    if (!header) {
        error = std::string(path) + ": no 'recording 1' line";
        return false;
    }
    return true;
}

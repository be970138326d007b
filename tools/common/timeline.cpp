// Reads a flight recorder timeline (timeline.h): its settings and input
// events, every line checked; writes nothing but the Timeline it fills.
#include "tools/common/timeline.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/platform.h"
#include "platform/recording/recording_writer.h"

// Turns the bytes of a file or stream into a Timeline. Both readTimeline overloads reset the
// Timeline, gather the bytes with the stream form of readContent, and pass them to the string
// form, which inflates compressed content, hands a recording to readRecording, or splits plain
// text into lines. Each line that holds words goes to readSetting or readEvent, which report
// through one shared LineReader. Checks that need the whole file, such as the missing end line and
// the frame count, wait until after the loop, because settings may stand in any order. A failed
// read may leave the Timeline partly filled.
const KeyName timelineKeyNames[] = {
    {"Escape", vkEscape}, {"Space", vkSpace}, {"End", vkEnd},     {"Home", vkHome},
    {"Left", vkLeft},     {"Up", vkUp},       {"Right", vkRight}, {"Down", vkDown},
    {"B", vkB},           {"C", vkC},         {"L", vkL},         {"S", vkS},
    {"V", vkV},           {"X", vkX},
};
// Counted here because the header declares the array without a size, so other files cannot take
// its sizeof.
const int timelineKeyNameCount = sizeof timelineKeyNames / sizeof timelineKeyNames[0];

namespace {

// The largest cursor offset accepted, far beyond any screen, so that the
// cursor position stays well inside int.
constexpr long maxOffset = 1000000;
constexpr uint64_t maxClockMs = 0xFFFFFFFFu;
constexpr uint64_t maxKeyCode = 0xFFFF;

// Nothing after `from` counts as no digits, so an empty word or a lone "+" is malformed and does
// not read as zero.
bool allDigits(std::string_view text, size_t from)
{
    if (text.size() <= from) return false;
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A number can be malformed, or well formed and out of range; the two get
// different messages.
enum class Parsed { ok, malformed, tooLarge };

// Plain decimal digits, at most `limit`. Leading zeros are allowed; any
// number of digits is read without overflow.
Parsed parseDigits(std::string_view text, size_t from, uint64_t limit, uint64_t& value)
{
    // The form of the whole word is settled before its range, so "99999999999x" is malformed, not
    // too large.
    if (!allDigits(text, from)) return Parsed::malformed;
    value = 0;
    for (size_t i = from; i < text.size(); ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        // Tested after each digit, so value is at most limit before the next multiplication; with
        // the 32-bit limits used here the product stays far inside 64 bits.
        if (value > limit) return Parsed::tooLarge;
    }
    return Parsed::ok;
}

// Milliseconds: plain decimal digits, within the 32-bit clock.
Parsed parseMs(std::string_view text, uint32_t& value)
{
    uint64_t parsed = 0;
    Parsed result = parseDigits(text, 0, maxClockMs, parsed);
    // The caller's value is left untouched unless the parse succeeded.
    if (result == Parsed::ok) value = static_cast<uint32_t>(parsed);
    return result;
}

// One optional sign, then digits: "-250" skips the sign, parses 250 and negates it. The limit
// applies to the magnitude, so both directions reach equally far.
Parsed parseOffset(std::string_view text, int& value)
{
    bool sign = !text.empty() && (text[0] == '-' || text[0] == '+');
    uint64_t parsed = 0;
    Parsed result = parseDigits(text, sign ? 1 : 0, static_cast<uint64_t>(maxOffset), parsed);
    // An ok result means there was at least one digit, so text[0] exists here, and maxOffset keeps
    // the cast and the negation inside int.
    if (result == Parsed::ok) value = text[0] == '-' ? -static_cast<int>(parsed) : static_cast<int>(parsed);
    return result;
}

// A name from the key table, or 0xN… up to 0xFFFF (codes above 0xFF are
// accepted so that a timeline can show they are ignored).
Parsed parseKey(std::string_view text, uint32_t& code)
{
    // Names must match exactly, case included: "escape" is not found here, fails the 0x test below
    // and ends as malformed.
    for (int i = 0; i < timelineKeyNameCount; ++i) {
        if (text == timelineKeyNames[i].name) {
            code = timelineKeyNames[i].code;
            return Parsed::ok;
        }
    }
    // At least one digit must follow the prefix, so a bare "0x" is malformed.
    if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return Parsed::malformed;
    // Unlike the decimal parsers, this one builds the result in the caller's variable, so after a
    // failure code may hold a partial value and must not be used.
    code = 0;
    bool tooLarge = false;
    for (size_t i = 2; i < text.size(); ++i) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return Parsed::malformed;
        // Once past the limit only the digits are still checked.
        if (!tooLarge) code = code * 16 + digit;
        // For "0x12345" the code is 0x1234 after four digits and 0x12345 after the fifth, which
        // sets the flag and stops the growth. The loop still runs on, so "0x12345z" comes out
        // malformed, not too large.
        if (code > maxKeyCode) tooLarge = true;
    }
    return tooLarge ? Parsed::tooLarge : Parsed::ok;
}

// Where a message points and where it goes. The path and the error string belong to the caller and
// must outlive the reader; line is advanced by readContent's loop.
struct LineReader {
    const char* path;
    int line;
    std::string& error;

    // The constant false lets a caller set the message and leave in one statement.
    bool fail(const std::string& message)
    {
        error = std::string(path) + ":" + std::to_string(line) + ": " + message;
        return false;
    }
};

// Handles a line whose first word is period, start or end; readContent sends no others, and the
// choice below relies on it by taking whatever is not the first two as end. `seen` lasts across
// the whole file, one slot per setting.
bool readSetting(LineReader& at, const LineWords& line, Timeline& timeline, bool seen[3])
{
    const std::string_view* words = line.word;
    const std::string name(words[0]);
    int which = name == "period" ? 0 : name == "start" ? 1 : 2;
    if (seen[which]) return at.fail("'" + name + "' is given twice");
    seen[which] = true;
    uint32_t value = 0;
    // The count is tested first, so words[1] is parsed only when it was given, and a surplus word
    // makes the line malformed. A tooLarge result therefore implies that words[1] is there for the
    // message.
    Parsed parsed = line.count == 2 ? parseMs(words[1], value) : Parsed::malformed;
    if (parsed == Parsed::tooLarge)
        return at.fail("'" + name + " " + shownWord(words[1]) + "': too large (the clock counts to " +
                       std::to_string(maxClockMs) + " ms)");
    if (parsed != Parsed::ok)
        return at.fail("expected '" + name + " MS' with MS a whole number of milliseconds");
    if (which == 0) {
        // timelineFrameCount divides by the period, so zero must not get through.
        if (value == 0) return at.fail("the period must be at least 1 ms");
        timeline.periodMs = value;
    } else if (which == 1) {
        timeline.startMs = value;
    } else {
        timeline.endMs = value;
        // Lines count from 1, so a nonzero endLine also records that the setting was given; later
        // range errors point back to it.
        timeline.endLine = at.line;
    }
    return true;
}

// The caller has already matched words[1] as lbutton or rbutton, so anything but lbutton is the
// right button here.
bool readButton(LineReader& at, const LineWords& line, TimelineEvent& event)
{
    const std::string_view* words = line.word;
    const std::string button(words[1]);
    if (line.count != 3 || (words[2] != "down" && words[2] != "up"))
        return at.fail("expected 'MS " + button + " down' or 'MS " + button + " up'");
    bool down = words[2] == "down";
    if (words[1] == "lbutton")
        event.kind = down ? EventKind::leftDown : EventKind::leftUp;
    else
        event.kind = down ? EventKind::rightDown : EventKind::rightUp;
    return true;
}

// Reads the time, then the event with its operands, and appends only when the whole line is good.
// Any first word that is not a setting arrives here, so a misspelt setting such as "perod" is
// reported as an unknown directive.
bool readEvent(LineReader& at, const LineWords& line, Timeline& timeline)
{
    const std::string_view* words = line.word;
    TimelineEvent event = {};
    event.line = at.line;
    Parsed time = parseMs(words[0], event.timeMs);
    if (time == Parsed::tooLarge)
        return at.fail("event time " + shownWord(words[0]) + " ms: too large (the clock counts to " +
                       std::to_string(maxClockMs) + " ms)");
    if (time != Parsed::ok)
        return at.fail("unknown directive '" + shownWord(words[0]) +
                       "' (expected period, start, end, or an event time in ms)");
    if (line.count < 2) return at.fail("an event time needs an event after it");
    const std::string what(words[1]);
    if (what == "down" || what == "up") {
        if (line.count != 3) return at.fail("expected 'MS " + what + " KEY'");
        Parsed key = parseKey(words[2], event.keyCode);
        if (key == Parsed::tooLarge)
            return at.fail("key code " + shownWord(words[2]) + ": too large (at most 0xFFFF)");
        if (key != Parsed::ok)
            return at.fail("unknown key '" + shownWord(words[2]) +
                           "' (use Escape Space End Home Left Up Right Down B C L S V X or 0xNN)");
        event.kind = what == "down" ? EventKind::keyDown : EventKind::keyUp;
    } else if (what == "lbutton" || what == "rbutton") {
        if (!readButton(at, line, event)) return false;
    } else if (what == "move") {
        if (line.count != 4) return at.fail("expected 'MS move DX DY' with whole pixel offsets");
        for (int axis = 0; axis < 2; ++axis) {
            // Axis 0 reads words[2] into dx and axis 1 reads words[3] into dy.
            Parsed offset = parseOffset(words[2 + axis], axis ? event.dy : event.dx);
            if (offset == Parsed::tooLarge)
                return at.fail("offset " + shownWord(words[2 + axis]) + ": too large (at most " +
                               std::to_string(maxOffset) + " pixels either way)");
            if (offset != Parsed::ok) return at.fail("expected 'MS move DX DY' with whole pixel offsets");
        }
        event.kind = EventKind::move;
    } else {
        return at.fail("unknown event '" + shownWord(what) + "' (expected down, up, lbutton, rbutton or move)");
    }
    // Equal times are accepted and keep their file order; only a step back is refused, such as 90
    // after 100. This keeps the events sorted without a sort.
    if (!timeline.events.empty() && event.timeMs < timeline.events.back().timeMs)
        return at.fail("event at " + std::to_string(event.timeMs) +
                       " ms comes before the previous event at " +
                       std::to_string(timeline.events.back().timeMs) + " ms");
    timeline.events.push_back(event);
    return true;
}

}  // namespace

// A word as it may be shown in a message: control and non-ASCII bytes
// become \xNN, and very long words are cut.
std::string shownWord(std::string_view word)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < word.size() && i < 40; ++i) {
        // Through unsigned char, a byte of 0x80 or more cannot turn negative, which would make the
        // shift below index outside the hex table.
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            text += "\\x";
            // High half first, so the byte 0x1B is shown as \x1B.
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    // The limit counts bytes of the word, not of the result: 40 escaped bytes give 160 characters
    // before the dots.
    if (word.size() > 40) text += "...";
    return text;
}

namespace {

// What a path names when it is not a file to read whole.
const char* notAFile(const struct stat& info)
{
    if (S_ISDIR(info.st_mode)) return "a directory";
    if (S_ISFIFO(info.st_mode)) return "a FIFO";
    if (S_ISCHR(info.st_mode)) return "a device";
#if defined(S_ISBLK)
    if (S_ISBLK(info.st_mode)) return "a device";
#endif
    return "not a regular file";
}

std::string sizeLimit()
{
    return std::to_string(maxRecordingFileBytes) + " bytes a timeline or recording may have";
}

// The whole stream, up to the limit, in pieces: it may be longer than it
// said it was. `expected` is what it said.
bool readContent(std::istream& whole, const char* path, uint64_t expected, std::string& content, std::string& error)
{
    // Only a first guess at the size; the stream overload passes 0 and lets the string grow.
    content.reserve(static_cast<size_t>(expected));
    char piece[1 << 16];
    // The last, short read fails but still delivers bytes, so gcount keeps the loop going for
    // them. A 100000-byte file comes as 65536, then 34464, then nothing, which ends it.
    while (whole.read(piece, sizeof piece) || whole.gcount() > 0) {
        content.append(piece, static_cast<size_t>(whole.gcount()));
        if (content.size() > maxRecordingFileBytes) {
            error = std::string(path) + ": more than the " + sizeLimit();
            return false;
        }
    }
    // Reaching the end also puts the stream in a failed state; only bad() tells a real read error
    // from it.
    if (whole.bad()) {
        error = std::string(path) + ": read error";
        return false;
    }
    return true;
}

// Declared ahead because both readTimeline overloads call it before its definition below.
bool readContent(std::string& content, const char* path, Timeline& timeline, std::string& error);

}  // namespace

bool readTimeline(const char* path, Timeline& timeline, std::string& error)
{
    timeline = Timeline{};
    // Looked at before it is opened: a FIFO would wait for a writer, a
    // device never end.
    struct stat info;
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (stat(path, &info) != 0) {
        error = std::string(path) + ": cannot open: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string(path) + ": " + notAFile(info) + ", not a timeline file";
        return false;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    if (size > maxRecordingFileBytes) {
        error = std::string(path) + ": " + std::to_string(size) + " bytes, more than the " + sizeLimit();
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // A file that stat can see may still refuse to open, for instance for want of read permission.
    if (!in) {
        error = std::string(path) + ": cannot open: " + std::strerror(errno);
        return false;
    }
    std::string content;
    return readContent(in, path, size, content, error) && readContent(content, path, timeline, error);
}

bool readTimeline(std::istream& whole, const char* path, Timeline& timeline, std::string& error)
{
    timeline = Timeline{};
    std::string content;
    return readContent(whole, path, 0, content, error) && readContent(content, path, timeline, error);
}

namespace {

// The file's bytes as a timeline or a recording; a compressed recording's
// bytes give way to its text.
bool readContent(std::string& content, const char* path, Timeline& timeline, std::string& error)
{
    bool cut = false;
    if (isCompressed(content)) {
        std::string text;
        if (!inflateRecording(content, path, text, cut, error)) return false;
        // Compression is accepted for recordings only; a compressed hand-written timeline is
        // refused here.
        if (!startsAsRecording(text)) {
            error = std::string(path) + ": compressed, but not a recording";
            return false;
        }
        content.swap(text);
    }
    if (startsAsRecording(content)) {
        timeline.recorded = true;
        if (!readRecording(content, path, timeline.recording, error)) return false;
        // Whole only when the stream's end vouches for it too.
        timeline.recording.streamCut = cut;
        if (cut) timeline.recording.complete = false;
        return true;
    }
    bool seen[3] = {false, false, false};
    // The line starts at 0 and is raised before each line is read, so the first one is reported as
    // 1.
    LineReader at{path, 0, error};
    const std::string_view text = content;
    for (size_t from = 0; from < text.size();) {
        ++at.line;
        const size_t newline = text.find('\n', from);
        const size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (end - from >= recordingLineBytes)
            return at.fail("a line of more than " + std::to_string(recordingLineBytes) + " bytes");
        std::string_view line = text.substr(from, end - from);
        // Without a final newline, end is the text's size and from passes it, which ends the loop.
        from = end + 1;
        // With no '#', find gives npos and substr keeps the whole line. A blank or comment-only
        // line yields no words and is skipped, but it has been counted.
        const LineWords words = splitLine(line.substr(0, line.find('#')));
        if (!words.count) continue;
        const std::string_view first = words.word[0];
        bool ok = (first == "period" || first == "start" || first == "end")
                      ? readSetting(at, words, timeline, seen)
                      : readEvent(at, words, timeline);
        if (!ok) return false;
    }
    // Tests the line and not endMs, because "end 0" is a value a file can give.
    if (!timeline.endLine) {
        error = std::string(path) + ": no 'end MS' line: the clock of the last frame is required";
        return false;
    }
    // Equal times pass and give one frame. The default start counts too: "end 500" alone fails
    // against a start of 1000.
    if (timeline.endMs < timeline.startMs) {
        // After the loop the reader stands at the file's last line, so it is set back to the line
        // the message is about.
        at.line = timeline.endLine;
        return at.fail("end " + std::to_string(timeline.endMs) + " ms comes before start " +
                       std::to_string(timeline.startMs) + " ms");
    }
    uint64_t frames = timelineFrameCount(timeline);
    if (frames > maxTimelineFrames) {
        at.line = timeline.endLine;
        return at.fail("too many frames: " + std::to_string(frames) + " from start to end at a period of " +
                       std::to_string(timeline.periodMs) + " ms (at most " + std::to_string(maxTimelineFrames) +
                       ")");
    }
    return true;
}

}  // namespace

uint64_t timelineFrameCount(const Timeline& timeline)
{
    // The unsigned subtraction below would wrap to a huge count.
    if (timeline.endMs < timeline.startMs) return 0;
    // From 1000 to 1050 at a period of 16, 50 / 16 gives 3, plus the first frame makes 4: 1000,
    // 1016, 1032 and 1048. Widened to 64 bits, the full clock range at 1 ms gives 2^32 without
    // wrapping to 0. The period must not be zero.
    return (uint64_t{timeline.endMs} - timeline.startMs) / timeline.periodMs + 1;
}

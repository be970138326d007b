/*
 * Turns a timeline text file into a Timeline of settings and input events, or into one error
 * message. The file is read line by line: a '#' comment is cut off, the rest is split into words,
 * and the first word decides whether the line is read as a setting or as an event. The small
 * parsers check one word each and just return false; the line readers turn that into a message
 * through a shared LineReader, which knows the current line. The first fault ends the reading.
 * What depends on the whole file, such as the end against the start, is checked after the last
 * line.
 */
#include "tools/flightlog/timeline.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/platform.h"

// Matching is exact, so "escape" is not a key. The unknown-key message in readEvent repeats these
// names by hand and has to change along with the table.
const KeyName timelineKeyNames[] = {
    {"Escape", vkEscape}, {"Space", vkSpace}, {"End", vkEnd},     {"Home", vkHome},
    {"Left", vkLeft},     {"Up", vkUp},       {"Right", vkRight}, {"Down", vkDown},
    {"B", vkB},           {"C", vkC},         {"L", vkL},         {"S", vkS},
    {"V", vkV},           {"X", vkX},
};
const int timelineKeyNameCount = sizeof timelineKeyNames / sizeof timelineKeyNames[0];

namespace {

// The largest cursor offset accepted, far beyond any screen, so that the
// cursor position stays well inside int.
constexpr long maxOffset = 1000000;

bool allDigits(const std::string& text, size_t from)
{
    // Text with nothing after from is refused, which covers the empty word and a lone sign in
    // parseOffset.
    if (text.size() <= from) return false;
    for (size_t i = from; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Milliseconds: plain decimal digits, within the 32-bit clock.
bool parseMs(const std::string& text, uint32_t& value)
{
    // Ten digits are enough for 4294967295, and capping the length first means strtoull cannot
    // overflow. Leading zeros count towards the ten.
    if (!allDigits(text, 0) || text.size() > 10) return false;
    unsigned long long parsed = std::strtoull(text.c_str(), nullptr, 10);
    if (parsed > 0xFFFFFFFFull) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Takes an optional sign and whole digits. The eight characters allowed just fit "-1000000", and
// keep strtol within range before the limit is checked.
bool parseOffset(const std::string& text, int& value)
{
    size_t from = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (!allDigits(text, from) || text.size() > 8) return false;
    long parsed = std::strtol(text.c_str(), nullptr, 10);
    if (parsed < -maxOffset || parsed > maxOffset) return false;
    value = static_cast<int>(parsed);
    return true;
}

// A name from the key table, or 0xN… with one to four hex digits (codes above
// 0xFF are accepted so that a timeline can show they are ignored).
bool parseKey(const std::string& text, uint32_t& code)
{
    for (int i = 0; i < timelineKeyNameCount; ++i) {
        if (text == timelineKeyNames[i].name) {
            code = timelineKeyNames[i].code;
            return true;
        }
    }
    if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    // Builds the code digit by digit: 0x1F gives 1, then 1 * 16 + 15 = 31. Four digits at most
    // keep it within 0xFFFF. A bad digit returns with code half built, so callers must not use it
    // after false.
    code = 0;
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
            return false;
        code = code * 16 + digit;
    }
    return true;
}

// A word as it may be shown in a message: control and non-ASCII bytes
// become \xNN, and very long words are cut.
std::string shown(const std::string& word)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < word.size() && i < 40; ++i) {
        unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F) {
            text += static_cast<char>(c);
        } else {
            // The high half of the byte comes first, so byte 0x07 is shown as \x07.
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 15];
        }
    }
    if (word.size() > 40) text += "...";
    return text;
}

// Where the reading stands, for messages. It holds a reference to the caller's error string, so a
// message set here reaches the caller of readTimeline.
struct LineReader {
    const char* path;
    int line;
    std::string& error;

    // Returns false every time, so that a reader can report and give up in one return statement.
    bool fail(const std::string& message)
    {
        error = std::string(path) + ":" + std::to_string(line) + ": " + message;
        return false;
    }
};

bool readSetting(LineReader& at, const std::vector<std::string>& words, Timeline& timeline,
                 bool seen[3])
{
    const std::string& name = words[0];
    // Any name other than period or start counts as end, so the caller must pass only those three.
    int which = name == "period" ? 0 : name == "start" ? 1 : 2;
    if (seen[which]) return at.fail("'" + name + "' is given twice");
    seen[which] = true;
    uint32_t value;
    if (words.size() != 2 || !parseMs(words[1], value))
        return at.fail("expected '" + name + " MS' with MS a whole number of milliseconds");
    if (which == 0) {
        if (value == 0) return at.fail("the period must be at least 1 ms");
        timeline.periodMs = value;
    } else if (which == 1) {
        timeline.startMs = value;
    } else {
        timeline.endMs = value;
        // Doubles as the sign that an end was given, since lines count from 1, and lets a later
        // fault point back to this line.
        timeline.endLine = at.line;
    }
    return true;
}

// Needs at least two words, the second being lbutton or rbutton; readEvent has checked both.
bool readButton(LineReader& at, const std::vector<std::string>& words, TimelineEvent& event)
{
    if (words.size() != 3 || (words[2] != "down" && words[2] != "up"))
        return at.fail("expected 'MS " + words[1] + " down' or 'MS " + words[1] + " up'");
    bool down = words[2] == "down";
    if (words[1] == "lbutton")
        event.kind = down ? EventKind::leftDown : EventKind::leftUp;
    else
        event.kind = down ? EventKind::rightDown : EventKind::rightUp;
    return true;
}

bool readEvent(LineReader& at, const std::vector<std::string>& words, Timeline& timeline)
{
    TimelineEvent event = {};
    event.line = at.line;
    // A misspelt setting also ends up here, because whatever is not a setting is tried as an
    // event; hence the message lists both.
    if (!parseMs(words[0], event.timeMs))
        return at.fail("unknown directive '" + shown(words[0]) +
                       "' (expected period, start, end, or an event time in ms)");
    if (words.size() < 2) return at.fail("an event time needs an event after it");
    const std::string& what = words[1];
    if (what == "down" || what == "up") {
        if (words.size() != 3) return at.fail("expected 'MS " + what + " KEY'");
        if (!parseKey(words[2], event.keyCode))
            return at.fail("unknown key '" + shown(words[2]) +
                           "' (use Escape Space End Home Left Up Right Down B C L S V X or 0xNN)");
        event.kind = what == "down" ? EventKind::keyDown : EventKind::keyUp;
    } else if (what == "lbutton" || what == "rbutton") {
        if (!readButton(at, words, event)) return false;
    } else if (what == "move") {
        if (words.size() != 4 || !parseOffset(words[2], event.dx) || !parseOffset(words[3], event.dy))
            return at.fail("expected 'MS move DX DY' with whole pixel offsets within ±1000000");
        event.kind = EventKind::move;
    } else {
        return at.fail("unknown event '" + shown(what) + "' (expected down, up, lbutton, rbutton or move)");
    }
    // Equal times are accepted and stay in file order. Only neighbouring events are compared, not
    // the start or end, which may still follow further down.
    if (!timeline.events.empty() && event.timeMs < timeline.events.back().timeMs)
        return at.fail("event at " + std::to_string(event.timeMs) +
                       " ms comes before the previous event at " +
                       std::to_string(timeline.events.back().timeMs) + " ms");
    timeline.events.push_back(event);
    return true;
}

}  // namespace

bool readTimeline(const char* path, Timeline& timeline, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = std::string(path) + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Clears what an earlier read left behind. After a failure further on, the timeline holds the
    // lines read so far; if the file cannot be opened, it is untouched.
    timeline = Timeline{};
    bool seen[3] = {false, false, false};
    LineReader at{path, 0, error};
    std::string text;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so that messages give the line an
        // editor shows.
        ++at.line;
        size_t comment = text.find('#');
        if (comment != std::string::npos) text.erase(comment);
        std::istringstream split(text);
        std::vector<std::string> words;
        for (std::string word; split >> word;) words.push_back(word);
        if (words.empty()) continue;
        const std::string& first = words[0];
        bool ok = (first == "period" || first == "start" || first == "end")
                      ? readSetting(at, words, timeline, seen)
                      : readEvent(at, words, timeline);
        if (!ok) return false;
    }
    // Tested before the missing end, because a read that broke off early would otherwise be
    // reported as a file without an end line.
    if (in.bad()) {
        error = std::string(path) + ": read error";
        return false;
    }
    if (!timeline.endLine) {
        error = std::string(path) + ": no 'end MS' line: the clock of the last frame is required";
        return false;
    }
    // Has to wait until here, as start may be given after end. An end equal to the start passes.
    if (timeline.endMs < timeline.startMs) {
        at.line = timeline.endLine;
        return at.fail("end " + std::to_string(timeline.endMs) + " ms comes before start " +
                       std::to_string(timeline.startMs) + " ms");
    }
    return true;
}

// Runs the real skavo-flightlog on the timelines in tests/sim/timelines and
// on broken timelines, and checks the behaviour the recorded frames show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace {

using RecorderRun = ToolRun;

RecorderRun runRecorder(const std::string& arguments)
{
    std::string dir = ::testing::TempDir();
    return runCommand("'" SKAVO_FLIGHTLOG "' " + arguments, dir + "flightlog_out.csv", dir + "flightlog_err.txt");
}

std::string fixture(const char* name)
{
    return "'" SKAVO_SOURCE_DIR "/tests/sim/timelines/" + std::string(name) + "'";
}

std::string writeTimeline(const std::string& text)
{
    std::string path = ::testing::TempDir() + "flightlog_timeline.txt";
    std::ofstream(path) << text;
    return "'" + path + "'";
}

using Row = std::map<std::string, double>;

// The CSV as rows by column name; fails the test on a malformed line.
std::vector<Row> parseCsv(const std::string& text)
{
    std::vector<Row> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    std::vector<std::string> columns;
    std::istringstream header(line);
    for (std::string name; std::getline(header, name, ',');) columns.push_back(name);
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        Row row;
        size_t i = 0;
        for (std::string cell; std::getline(cells, cell, ','); ++i) {
            EXPECT_LT(i, columns.size()) << line;
            if (i < columns.size()) row[columns[i]] = std::stod(cell);
        }
        EXPECT_EQ(i, columns.size()) << line;
        rows.push_back(row);
    }
    return rows;
}

const Row& at(const std::vector<Row>& rows, double t)
{
    for (const Row& row : rows)
        if (row.at("t_ms") == t) return row;
    ADD_FAILURE() << "no frame at " << t;
    return rows.front();
}

std::vector<Row> fly(const char* name)
{
    RecorderRun run = runRecorder(fixture(name));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<Row> rows = parseCsv(run.out);
    EXPECT_FALSE(rows.empty());
    return rows;
}

}  // namespace

TEST(FlightLog, HeaderAndFrameClock)
{
    RecorderRun run = runRecorder(fixture("hold_up.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::string header = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(header,
              "t_ms,x,y,z,vx,vy,vz,heading,drive,thrust,turnRate,pitch,roll,camMode,camYaw,camPitch,"
              "camDistance,followHeading,cloudsShown,exhaust,smoke,idleGlow,shot,flare");
    std::vector<Row> rows = parseCsv(run.out);
    ASSERT_EQ(rows.size(), 626u) << "frames at 1000, 1016, … up to 11000";
    EXPECT_EQ(rows.front().at("t_ms"), 1000);
    EXPECT_EQ(rows.back().at("t_ms"), 1000 + 625 * 16);

    // The first frame: a zero delta, a flare and one idle glow, the start
    // values of craft and camera.
    const Row& first = rows.front();
    EXPECT_NEAR(first.at("x"), 552.6, 1e-4);
    EXPECT_NEAR(first.at("z"), 78.6, 1e-4);
    EXPECT_EQ(first.at("vz"), 0);
    EXPECT_EQ(first.at("flare"), 1);
    EXPECT_EQ(first.at("idleGlow"), 1);
    EXPECT_EQ(first.at("camMode"), 1);
    EXPECT_EQ(first.at("camYaw"), 206);
    EXPECT_EQ(first.at("camPitch"), 25);
    EXPECT_EQ(first.at("camDistance"), -7);
    EXPECT_EQ(first.at("followHeading"), 1);
    EXPECT_EQ(first.at("cloudsShown"), 0);
}

TEST(FlightLog, HoldUpSettlesDriveAndPitch)
{
    std::vector<Row> rows = fly("hold_up.txt");
    const Row& last = rows.back();
    EXPECT_NEAR(last.at("pitch"), -21.8, 0.05);
    // After the frame's decay: −12 × (1 − 1.1 × 0.016) / 1.1 at 16 ms frames,
    // the figure docs/flying.md gives.
    EXPECT_NEAR(last.at("drive"), -10.72, 0.005);
    EXPECT_LT(last.at("z"), 78.6 - 100) << "forward at heading 0 is −z";
    EXPECT_NEAR(last.at("x"), 552.6, 1e-3);
    EXPECT_EQ(last.at("exhaust"), 0) << "no lift, no exhaust";
}

TEST(FlightLog, HoldLeftReachesAndHoldsTheLimit)
{
    std::vector<Row> rows = fly("hold_left.txt");
    double reached = 0;
    for (const Row& row : rows) {
        double t = row.at("t_ms");
        if (!reached && row.at("turnRate") == 80) reached = t;
        if (reached && t <= 4000) {
            EXPECT_EQ(row.at("turnRate"), 80) << t;
        }
        // The external camera turns with the craft.
        EXPECT_NEAR(row.at("camYaw") + row.at("heading"), 206, 0.5) << t;
        EXPECT_NEAR(row.at("roll"), row.at("turnRate") / 10, 1e-4) << t;
    }
    EXPECT_NEAR(reached, 2000, 100);
    EXPECT_LT(at(rows, 4808).at("turnRate"), 80);
    EXPECT_EQ(rows.back().at("turnRate"), 0) << "decayed to 0 about 3.5 s after the release";
}

// Up and Left held from the first frame, at every frame period from 1 to
// 20 ms, eight seconds each. From 5 ms on, the drive settles where a step's
// −12 dt meets its decay, −12 (1 − 1.1 dt) / 1.1 (−10.85 at 5 ms, −10.67 at
// 20 ms), and the turn rate reaches its limit. Below that the flight model
// loses the keys altogether: one step's −12 dt is under 0.05 in magnitude at
// 4 ms and less, and the drive is zeroed every step; 150 dt is under 0.5 at
// 3 ms and less, and the turn rate is zeroed every step. The platform's
// frame spacing keeps the program's frames at least 5 ms apart for this.
TEST(FlightLog, HeldKeysAtEveryFramePeriod)
{
    for (int period = 1; period <= 20; ++period) {
        SCOPED_TRACE(testing::Message() << "period " << period << " ms");
        const std::string head = "period " + std::to_string(period) + "\nstart 1000\nend 9000\n";
        const double dt = period / 1000.0;

        RecorderRun up = runRecorder(writeTimeline(head + "1000 down Up\n"));
        ASSERT_EQ(up.status, 0) << up.err;
        std::vector<Row> rows = parseCsv(up.out);
        ASSERT_EQ(rows.size(), static_cast<size_t>(8000 / period + 1));
        if (period >= 5) {
            EXPECT_NEAR(rows.back().at("drive"), -12.0 * (1.0 - 1.1 * dt) / 1.1, 0.01);
            EXPECT_LT(rows.back().at("z"), 78.6 - 50.0) << "the craft flew forward";
        } else {
            for (const Row& row : rows) ASSERT_EQ(row.at("drive"), 0.0) << row.at("t_ms");
            // Each step still moves it by the drive it then zeroes: a creep.
            EXPECT_GT(rows.back().at("z"), 78.6 - 2.0) << "the craft hardly moved";
        }

        RecorderRun left = runRecorder(writeTimeline(head + "1000 down Left\n"));
        ASSERT_EQ(left.status, 0) << left.err;
        rows = parseCsv(left.out);
        if (period >= 4) {
            EXPECT_EQ(rows.back().at("turnRate"), 80.0);
            EXPECT_EQ(at(rows, 3000 - 2000 % period).at("turnRate"), 80.0) << "reached within 2 s";
        } else {
            for (const Row& row : rows) ASSERT_EQ(row.at("turnRate"), 0.0) << row.at("t_ms");
            EXPECT_LT(rows.back().at("heading"), 5.0) << "a creep, not a turn";
        }
    }
}

TEST(FlightLog, SpaceThenReleaseClimbsAndSinks)
{
    std::vector<Row> rows = fly("space_release.txt");
    const Row& holding = at(rows, 2008);
    EXPECT_NEAR(holding.at("thrust"), 2.8 * (1 - 2.5 * 0.016), 1e-5) << "2.8, decayed once";
    EXPECT_GT(holding.at("exhaust"), 0);
    EXPECT_GT(holding.at("smoke"), 0);
    double highest = 0;
    double thrustGone = 0;
    for (const Row& row : rows) {
        highest = std::max(highest, row.at("y"));
        if (!thrustGone && row.at("t_ms") > 3000 && row.at("thrust") == 0) thrustGone = row.at("t_ms");
    }
    EXPECT_GT(highest, 3.0);
    EXPECT_NEAR(thrustGone, 3000 + 1150, 100) << "2.8 decays to below 0.15 in about 1.15 s";
    EXPECT_LT(rows.back().at("y"), 0.1) << "back on the ground, bouncing lightly";
    EXPECT_GT(rows.back().at("idleGlow"), 0);
}

TEST(FlightLog, ResetDuringATurn)
{
    std::vector<Row> rows = fly("reset_during_turn.txt");
    const Row& before = at(rows, 2488);
    const Row& after = at(rows, 2504);
    EXPECT_GT(std::hypot(before.at("x") - 552.6, before.at("z") - 78.6), 2.0);
    EXPECT_NEAR(after.at("x"), 552.6, 0.05);
    EXPECT_NEAR(after.at("z"), 78.6, 0.05);
    EXPECT_NEAR(after.at("vx"), 0, 0.2);
    EXPECT_EQ(after.at("turnRate"), 80);
    EXPECT_GT(after.at("heading"), before.at("heading"));
}

TEST(FlightLog, CameraSwitchTwice)
{
    std::vector<Row> rows = fly("camera_switch.txt");
    const Row& cockpitView = at(rows, 1224);
    EXPECT_EQ(cockpitView.at("camMode"), 0);
    EXPECT_EQ(cockpitView.at("camYaw"), 0);
    EXPECT_EQ(cockpitView.at("camPitch"), 0);
    // End is credited from its key event to the last frame before its
    // release, 0.192 s; the switch keeps the distance.
    EXPECT_NEAR(cockpitView.at("camDistance"), -7 - 8 * 0.192, 1e-4);
    EXPECT_EQ(at(rows, 1240).at("camMode"), 0) << "auto-repeat does not toggle back";
    EXPECT_EQ(at(rows, 1288).at("camMode"), 0);

    const Row& looked = at(rows, 1704);
    EXPECT_NEAR(looked.at("camYaw"), 3.6, 1e-4);
    EXPECT_NEAR(looked.at("camPitch"), 359.1, 1e-4);

    const Row& outside = at(rows, 1800);
    EXPECT_EQ(outside.at("camMode"), 1);
    EXPECT_EQ(outside.at("camPitch"), 25);
    EXPECT_EQ(outside.at("camDistance"), -7);
    EXPECT_GT(outside.at("heading"), 300) << "the right turn wrapped the heading";
    EXPECT_NEAR(outside.at("camYaw") + outside.at("heading"), 0, 0.5) << "behind the craft";
}

TEST(FlightLog, FireKeyButtonAndEscape)
{
    RecorderRun run = runRecorder(fixture("fire_and_escape.txt"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> rows = parseCsv(run.out);
    EXPECT_EQ(at(rows, 1112).at("shot"), 1) << "the press fires at once";
    EXPECT_EQ(at(rows, 1240).at("shot"), 1);
    EXPECT_EQ(at(rows, 1256).at("shot"), 2) << "0.008 s plus nine frames of 0.016 s";
    EXPECT_EQ(at(rows, 1400).at("shot"), 3);
    EXPECT_EQ(at(rows, 1592).at("shot"), 4);
    EXPECT_EQ(at(rows, 1784).at("shot"), 4);
    EXPECT_EQ(at(rows, 1800).at("shot"), 5) << "auto-fire on the seventh frame, 0.112 s";
    EXPECT_EQ(rows.back().at("shot"), 5);
    EXPECT_EQ(rows.back().at("t_ms"), 1992) << "Escape at 2000 closes before that frame";
}

TEST(FlightLog, KeyCodesAndIgnoredCodes)
{
    RecorderRun run = runRecorder(writeTimeline("end 1500\n1000 down 0x26\n1000 down 0x158\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> rows = parseCsv(run.out);
    EXPECT_LT(rows.back().at("drive"), -3) << "0x26 is Up";
    EXPECT_EQ(rows.back().at("shot"), 0) << "0x158 is beyond the key table, not X";
}

// A bad timeline is reported with its line, exit status 2, and nothing runs.
TEST(FlightLog, BadTimelines)
{
    struct Case {
        const char* text;
        const char* where;           // expected in the message
        const char* what = nullptr;  // expected too, when given
    };
    const Case cases[] = {
        {"period 0\nend 2000\n", ":1:"},
        {"end 2000\n\n1500 down Q\n", ":3:"},
        {"end 2000\n1500 down up\n", ":2:"},  // names are case-sensitive
        {"END 2000\n", ":1:"},
        {"end 2000\n1500 jump\n", ":2:"},
        {"end 2000\n1500 down Up\n1400 up Up\n", ":3:"},
        {"start 3000\nend 2000\n", ":2:"},
        {"start 1000\n1200 down Up\n", "end"},
        {"end 99999999999\n", ":1:", "too large"},
        {"end 4294967296\n", ":1:", "too large"},
        {"period 99999999999999999999999999\nend 2000\n", ":1:", "too large"},
        {"end 2000\n4294967296 down Up\n", ":2:", "too large"},
        {"end 2000\n1000 move 1000001 0\n", ":2:", "too large"},
        {"end 2000\n1000 move 0 -99999999999999999999\n", ":2:", "too large"},
        {"end 2000\n1000 down 0x10000\n", ":2:", "too large"},
        {"end 2000\n1000 down 0x1000000000000000000000\n", ":2:", "too large"},
        {"period 1\nstart 0\nend 4294967295\n", ":3:", "too many frames"},
        {"end 2000\n1000 move 5 1e3\n", ":2:", "whole pixel offsets"},
        {"end 12.5\n", ":1:", "whole number of milliseconds"},
        {"end 2000\nstart 5\nstart 6\n", ":3:"},
        {"end 2000\n1000 move 5\n", ":2:"},
        {"end 2000\n1000 move 5 x\n", ":2:"},
        {"end 2000\n1000 lbutton sideways\n", ":2:"},
        {"# a comment\nspeed 5\nend 2000\n", ":2:"},
        {"end 2000\n-5 down Up\n", ":2:"},
        {"end 2000\n1000 down 0x\n", ":2:"},
        {"end 2000 3000\n", ":1:"},
        {"end 2000\n1000 down Up Left\n", ":2:"},
    };
    for (const Case& c : cases) {
        RecorderRun run = runRecorder(writeTimeline(c.text));
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_EQ(run.out, "") << c.text;
        EXPECT_NE(run.err.find(c.where), std::string::npos) << c.text << " → " << run.err;
        if (c.what) {
            EXPECT_NE(run.err.find(c.what), std::string::npos) << c.text << " → " << run.err;
        }
    }

    RecorderRun missing = runRecorder("'" + ::testing::TempDir() + "no_such_timeline.txt'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("no_such_timeline.txt"), std::string::npos);
    EXPECT_EQ(runRecorder("").status, 2);
}

// The largest values that fit are accepted, leading zeros included, and a
// run of the most frames allowed is not refused.
TEST(FlightLog, LargestValuesThatFit)
{
    RecorderRun run = runRecorder(writeTimeline(
        "start 4294967290\nend 0004294967295\nperiod 00005\n4294967295 move -1000000 +1000000\n"
        "4294967295 down 0xFFFF\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> rows = parseCsv(run.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back().at("t_ms"), 4294967295.0);
}

// Comments, blank lines and both letter cases of hex codes are accepted.
TEST(FlightLog, CommentsAndDefaults)
{
    RecorderRun run = runRecorder(writeTimeline("  # only a comment\n\nend 1032   # three frames\n1016 down 0X20 # Space\n"));
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Row> rows = parseCsv(run.out);
    ASSERT_EQ(rows.size(), 3u) << "start 1000 and period 16 by default";
    EXPECT_EQ(rows[0].at("exhaust"), 0);
    EXPECT_EQ(rows[1].at("exhaust"), 2);
}

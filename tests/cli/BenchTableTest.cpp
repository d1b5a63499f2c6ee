// What the service bench shows of its events: each port's state, the summary, the exit status,
// and the live table's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/servicebench/BenchLiveTable.h"
#include "cli/servicebench/BenchTable.h"

namespace ardel::cli::bench {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

const std::string kPort = "ttyUSB0";
// The clock's epoch. Cases that put all their events at this one time get state texts without a
// time left, so the expected strings stay fixed.
const Clock::time_point kT0{};

// One event of a running update, as text and as parsed object; both come from the same json, so
// they cannot disagree.
RunOutput run(const json& event) { return RunOutput{kPort, event.dump(), event}; }

// The common opening of the cases with an update: up to here the port reads "identifying" and
// counts as running. The logger's version 0x0340 is 3.64, since 0x40 is 64.
std::vector<BenchEvent> updateStarts() {
    return {Plugged{kPort, AdapterIdentity{"0403", "6001", "A10K3Z7Q", "1-1.4"}}, PortOpened{kPort},
            LoggerFound{kPort, {26133, 0x0340}}, RunStarted{kPort}, run({{"event", "start"}})};
}

// Takes a by value, so the opening is extended in a copy.
std::vector<BenchEvent> plus(std::vector<BenchEvent> a, const std::vector<BenchEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Plays each case's events into a fresh table and checks the state after the last one. The four
// summary numbers are done, failed, running and waiting; a port that is still being opened, could
// not be opened or was unplugged while waiting counts in none of them. The exit status is 3 once
// an update has failed, else 0.
TEST(BenchTableTest, EachPortsStateAndTheSummaryFollowTheEvents) {
    struct Case {
        const char* name;
        std::vector<BenchEvent> events;
        std::string state;
        BenchSummary summary;
        int exitStatus;
    };
    const json outcome44 = {{"event", "outcome"}, {"ending", "gave-up"}, {"code", 44}, {"text", "Gave up after 2 restarts because of programming errors!"}};
    // Shown as "pulled" where code 44 shows as "failed", yet both add to the failed count and give
    // exit status 3.
    const json outcome11 = {{"event", "outcome"}, {"ending", "failed"}, {"code", 11},
                            {"text", "Aborted because error when reading/writing to serial port!"}};
    // The texts of these two are shortened because the states "done" and "already current" do not
    // show them.
    const json completed = {{"event", "outcome"}, {"ending", "completed"}, {"code", 0}, {"text", "Update ..."}};
    const json current = {{"event", "outcome"}, {"ending", "current"}, {"code", 71}, {"text", "Logger already ..."}};
    // An outcome settles the state text, but the port leaves the running count only with RunEnded.
    // Status 71 with ending "current" counts as done, while a RunEnded with no outcome before it
    // counts as failed. Unplugged leaves the state of a port with an update alone, and LoggerLeft
    // returns it to waiting without taking back its done count.
    const Case cases[] = {
        {"plugged", {Plugged{kPort, std::nullopt}}, "opening the port", {}, 0},
        {"open", {Plugged{kPort, std::nullopt}, PortOpened{kPort}}, "waiting for a logger", {0, 0, 0, 1}, 0},
        {"not opened", {Plugged{kPort, std::nullopt}, PortNotOpened{kPort, "Permission denied", "..."}},
         "not opened: Permission denied", {}, 0},
        {"found, no place", {Plugged{kPort, std::nullopt}, PortOpened{kPort}, LoggerFound{kPort, {26133, 0x0340}}},
         "logger found, waiting for a free place", {0, 0, 0, 1}, 0},
        {"identifying", updateStarts(), "identifying", {0, 0, 1, 0}, 0},
        {"programming", plus(updateStarts(), {run({{"event", "progress"}, {"percent", 40}})}), "programming 40%",
         {0, 0, 1, 0}, 0},
        {"restarting", plus(updateStarts(), {run({{"event", "restart"}, {"restarts", 1}, {"after", "communication error"}})}),
         "restarting after a communication error", {0, 0, 1, 0}, 0},
        {"done", plus(updateStarts(), {run(completed), RunEnded{kPort, 0}}), "done", {1, 0, 0, 0}, 0},
        {"done, its process not yet ended: still counted as running", plus(updateStarts(), {run(completed)}), "done",
         {0, 0, 1, 0}, 0},
        {"current", plus(updateStarts(), {run(current), RunEnded{kPort, 71}}), "already current", {1, 0, 0, 0}, 0},
        {"failed", plus(updateStarts(), {run(outcome44), RunEnded{kPort, 44}}),
         "failed: Gave up after 2 restarts because of programming errors!", {0, 1, 0, 0}, 3},
        {"pulled", plus(updateStarts(), {run(outcome11), RunEnded{kPort, 11}}),
         "pulled: Aborted because error when reading/writing to serial port!", {0, 1, 0, 0}, 3},
        {"crashed", plus(updateStarts(), {RunEnded{kPort, 139}}),
         "failed: the update ended without an outcome (exit status 139)", {0, 1, 0, 0}, 3},
        {"unplugged while waiting", {Plugged{kPort, std::nullopt}, PortOpened{kPort}, Unplugged{kPort}}, "unplugged",
         {}, 0},
        {"unplugged while updating: the update tells how it ended", plus(updateStarts(), {Unplugged{kPort}}),
         "identifying", {0, 0, 1, 0}, 0},
        {"replugged before its update was told ended",
         plus(updateStarts(), {run(completed), Unplugged{kPort}, Plugged{kPort, std::nullopt}, RunEnded{kPort, 0}}),
         "done", {1, 0, 0, 0}, 0},
        {"the logger taken off after its update",
         plus(updateStarts(), {run(completed), RunEnded{kPort, 0}, LoggerLeft{kPort}}), "waiting for a logger",
         {1, 0, 0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BenchTable table;
        for (const BenchEvent& e : c.events) table.apply(e, kT0);
        // Fatal, because the next lines dereference the row.
        ASSERT_NE(table.row(kPort), nullptr);
        EXPECT_EQ(stateText(*table.row(kPort), kT0), c.state);
        EXPECT_EQ(table.summary(), c.summary);
        EXPECT_EQ(table.exitStatus(), c.exitStatus);
    }
}

// A version holds major and minor in one byte each: 0x0350 is 3 and 0x50, which is 80, so "3.80".
// Class 0xC802 is 51202, the bootloader's, and is shown as BL3 in place of a version.
TEST(BenchTableTest, VersionsBeforeAndAfterAndTheAdapter) {
    BenchTable table;
    for (const BenchEvent& e : updateStarts()) table.apply(e, kT0);
    table.apply(run({{"event", "identity"}, {"class_name", "ARDEL33"}, {"version", "3.64"}}), kT0);
    table.apply(run({{"event", "outcome"}, {"ending", "completed"}, {"code", 0}, {"text", "..."}}), kT0);
    table.apply(RunEnded{kPort, 0}, kT0);
    table.apply(LoggerAfterRun{kPort, {26133, 0x0350}}, kT0);
    const BenchRow& row = *table.row(kPort);
    EXPECT_EQ(row.adapter, "A10K3Z7Q") << "the serial number names the adapter";
    EXPECT_EQ(row.logger, "ARDEL33");
    EXPECT_EQ(row.versionBefore, "3.64");
    EXPECT_EQ(row.versionAfter, "3.80");
    table.apply(LoggerAfterRun{kPort, {0xC802, 0}}, kT0);
    EXPECT_EQ(table.row(kPort)->versionAfter, "BL3") << "a failed update leaves the logger in its bootloader";

    BenchTable noSerial;
    noSerial.apply(Plugged{kPort, AdapterIdentity{"0403", "6001", "", "1-1.4"}}, kT0);
    EXPECT_EQ(noSerial.row(kPort)->adapter, "1-1.4") << "else where it is plugged in";
}

// The time left at the pace since the programming was first seen, not since the update began.
TEST(BenchTableTest, TheTimeLeftOfAProgramming) {
    BenchTable table;
    for (const BenchEvent& e : updateStarts()) table.apply(e, kT0);
    // 30 points in the 60 s from here to the next event make half a point a second, so the
    // remaining 60 points take 120 s, shown as 2:00. Counted from the start of the update it would
    // be 40 points in 90 s, and so 2:15.
    table.apply(run({{"event", "progress"}, {"percent", 10}}), kT0 + 30s);
    table.apply(run({{"event", "progress"}, {"percent", 40}}), kT0 + 90s);
    EXPECT_EQ(stateText(*table.row(kPort), kT0 + 90s), "programming 40%, 2:00 left");
}

// After the first Ctrl+C the attendants of idle ports end: those ports are still plugged in.
TEST(BenchTableTest, PortsLeftIdleByTheStopAreNotWatchedNotUnplugged) {
    BenchTable table;
    const std::string waiting = "/srv/bench/socket-1", queued = "/srv/bench/socket-2", late = "/srv/bench/socket-3";
    for (const BenchEvent& e : updateStarts()) table.apply(e, kT0);
    table.apply(run({{"event", "outcome"}, {"ending", "completed"}, {"code", 0}, {"text", "..."}}), kT0);
    table.apply(RunEnded{kPort, 0}, kT0);
    for (const std::string& p : {waiting, queued}) {
        table.apply(Plugged{p, std::nullopt}, kT0);
        table.apply(PortOpened{p}, kT0);
    }
    table.apply(LoggerFound{queued, {26133, 0x0364}}, kT0);
    // Comes before the attendants end, as in a real stop. The finished port keeps "done", while
    // the waiting port and the one with a logger found but no run started both turn to "not
    // watched".
    table.stopping(1);
    for (const std::string& p : {kPort, waiting, queued}) table.apply(AttendantEnded{p}, kT0);
    // Plugged in after the stop, so this port gets neither an attendant nor an AttendantEnded, and
    // must read the same as the others.
    table.apply(Plugged{late, std::nullopt}, kT0);
    EXPECT_EQ(stateText(*table.row(kPort), kT0), "done");
    for (const std::string& p : {waiting, queued, late})
        EXPECT_EQ(stateText(*table.row(p), kT0), "not watched: the bench is stopping") << p;
    // A real unplug still shows after the stop, in place of "not watched".
    table.apply(Unplugged{waiting}, kT0);
    EXPECT_EQ(stateText(*table.row(waiting), kT0), "unplugged");
}

// Port names of a watched folder's entries are often long and alike at their start.
TEST(BenchTableTest, TheLiveTableShowsLongPortNamesWholeOrMarkedAsCut) {
    BenchTable table;
    const std::string base = "/srv/bench/logger-socket-1";
    const std::string tooLong = "/srv/bench/" + std::string(50, 'x') + "-end";
    for (const std::string& p : {base, base + "0", base + "1", tooLong}) {
        table.apply(Plugged{p, std::nullopt}, kT0);
        table.apply(PortOpened{p}, kT0);
    }
    const std::vector<std::string> lines = tableLines(table, "x", kT0, 200);
    // The heading, the column line, four ports and the summary.
    ASSERT_EQ(lines.size(), 7u);
    const size_t adapterAt = lines[1].find("ADAPTER");
    ASSERT_NE(adapterAt, std::string::npos);
    // The missing adapter is shown as "-", which must start right below ADAPTER; the space before
    // it is therefore at adapterAt - 1. This shows that the port column is padded alike for names
    // of different length.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(lines[i].find(" -"), adapterAt - 1) << lines[i];
    // The space at the end of the prefix matters: without it "logger-socket-1" would also match
    // the rows of -10 and -11.
    EXPECT_EQ(lines[2].rfind("logger-socket-1 ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("logger-socket-10 ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("logger-socket-11 ", 0), 0u);
    EXPECT_EQ(lines[5].find("-end"), std::string::npos) << lines[5];
    // One space separates the columns, so adapterAt - 2 is the last character of the port column,
    // where the cut name carries its mark.
    EXPECT_EQ(lines[5][adapterAt - 2], '~') << lines[5];
}

TEST(BenchTableTest, TheLiveTableHasAHeadingAColumnLineARowAPortAndTheSummaryEachCutToTheWidth) {
    BenchTable table;
    for (const BenchEvent& e : updateStarts()) table.apply(e, kT0);
    table.apply(Plugged{"/srv/bench/socket-2", std::nullopt}, kT0);
    table.apply(PortOpened{"/srv/bench/socket-2"}, kT0);
    // Gives the summary line its second half. The single running update also makes it say "1
    // update" in the singular.
    table.stopping(1);
    const std::vector<std::string> lines = tableLines(table, "the entries of the folder \"/srv/bench\"", kT0, 200);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].rfind("PORT", 0), 0u);
    // Rows come in the order of plugging in, not by name: "/srv/bench/socket-2" would sort before
    // "ttyUSB0".
    EXPECT_EQ(lines[2].rfind("ttyUSB0 ", 0), 0u);
    EXPECT_NE(lines[2].find("A10K3Z7Q"), std::string::npos);
    EXPECT_NE(lines[2].find("identifying"), std::string::npos);
    EXPECT_EQ(lines[3].rfind("socket-2 ", 0), 0u) << "a link by its entry's name";
    EXPECT_NE(lines[3].find("waiting for a logger"), std::string::npos);
    EXPECT_EQ(lines[4], "done 0, failed 0, running 1, waiting 1 - stopping: no new loggers are taken; 1 update still "
                        "running (Ctrl+C again cancels them)");
    // At width 30 the summary and the rows are all longer than the limit, so each kind of line has
    // to be cut.
    for (const std::string& l : tableLines(table, "x", kT0, 30)) EXPECT_LE(l.size(), 30u) << l;
}

}  // namespace
}  // namespace ardel::cli::bench

// What ardel33-cli prints for programs and for a quiet terminal, against the simulated logger.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/CliProcess.h"
#include "sim/SimLogger.h"

namespace ardel::cli::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Upper bound on the wait for one whole child run, restarts included. A run with no exit status by
// then is reported as status -1.
constexpr auto kHangLimit = 60s;

// The -1 default matches none of the exit codes expected below (0, 10, 30, 44), so a run that
// never delivered a status can't pass for an expected ending.
struct Output {
    int status = -1;
    std::string out, err;
};

// Runs the program to its end and collects status and both streams. The streams are read only
// after the wait, since the tests compare complete output, last line included. XDG_CONFIG_HOME is
// set for the child so that settings in the developer's own config directory don't sway the
// result.
Output runCli(const std::vector<std::string>& args) {
    CliProcess p(ARDEL_CLI_PATH, args, {{"XDG_CONFIG_HOME", "/nonexistent/ardel-test"}});
    Output o;
    o.status = p.wait(kHangLimit).value_or(-1);
    o.out = p.out();
    o.err = p.err();
    return o;
}

// Every line of stdout parsed on its own; a line that is no JSON object fails the test.
std::vector<json> events(const std::string& out) {
    std::vector<json> parsed;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions switched off, bad text yields a discarded value instead of a throw. That
        // value is not an object, so the check below fails and prints the offending line; an empty
        // line fails the same way.
        json event = json::parse(line, nullptr, false);
        EXPECT_TRUE(event.is_object() && event.contains("event")) << line;
        parsed.push_back(std::move(event));
    }
    return parsed;
}

// Copies the matching events in their original order, so front, back and index still mean earlier
// and later in the run.
std::vector<json> ofKind(const std::vector<json>& all, const std::string& kind) {
    std::vector<json> found;
    for (const json& e : all)
        if (e.value("event", "") == kind) found.push_back(e);
    return found;
}

TEST(CliJson, AFullRunIsOneObjectPerEvent) {
    sim::SimLogger logger;
    const Output o = runCli({"--port", logger.slavePath(), "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<json> all = events(o.out);

    ASSERT_FALSE(all.empty());
    // The time is copied from the event itself, so that field always agrees with itself while the
    // rest must match exactly. An additional key would fail the comparison too.
    EXPECT_EQ(all.front(), (json{{"event", "log"},
                                 {"text", "Start at serial port \"" + logger.slavePath() + "\""},
                                 {"time", all.front()["time"]}}));
    const std::vector<json> starts = ofKind(all, "start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["port"], logger.slavePath());
    EXPECT_EQ(starts[0]["source"], "embedded");

    const std::vector<json> identity = ofKind(all, "identity");
    ASSERT_EQ(identity.size(), 1u);
    EXPECT_EQ(identity[0]["class"], 26133);
    EXPECT_EQ(identity[0]["class_name"], "ARDEL33");
    EXPECT_EQ(identity[0]["version"], "3.80");
    EXPECT_EQ(identity[0]["bootloader_generation"], 3);
    EXPECT_EQ(identity[0]["bootloader_version"], "0.0");
    EXPECT_EQ(identity[0]["platform"], 15);
    EXPECT_EQ(identity[0]["platform_name"], "F5438 WD");
    EXPECT_EQ(identity[0]["print"], 19);
    EXPECT_EQ(identity[0]["print_name"], "A10");
    EXPECT_EQ(identity[0]["info"], 0);
    EXPECT_EQ(identity[0]["update_class"], 26133);

    const std::vector<json> progress = ofKind(all, "progress");
    // Must stop the test here when it fails: the index size() - 2 below would wrap around with
    // fewer than two events.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front()["percent"], 1);
    EXPECT_EQ(progress[progress.size() - 2]["percent"], 98);
    EXPECT_EQ(progress.back()["percent"], 100) << "the bar's end on completion, as in the window";
    // Accounts for every event: with 4 log lines and 50 progress steps there must be 57 in all. An
    // event of a new kind, or a second outcome, breaks the sum.
    EXPECT_EQ(ofKind(all, "log").size() + progress.size() + 3, all.size()) << "start, identity, outcome besides";

    EXPECT_EQ(all.back(), (json{{"event", "outcome"},
                                {"ending", "completed"},
                                {"code", 0},
                                {"text", "Update ARDEL33 V3.80 succesfully completed."},
                                {"exit_status", 0}}));
    EXPECT_EQ(o.err, "");
}

// A run that keeps failing the same way: the restart names the cause, the outcome the end.
struct GaveUpCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*fault)(sim::SimOptions&);
    // Expected three times over: as the process status and as both code and exit_status in the
    // outcome event.
    int code;
    const char* after;  // the restart's cause
    const char* text;
    size_t identities;  // one for each run that got to know the logger
};

// googletest finds this by the argument's namespace and uses it in failure messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const GaveUpCase& c, std::ostream* os) { *os << c.name; }

class CliJsonGaveUp : public ::testing::TestWithParam<GaveUpCase> {};

TEST_P(CliJsonGaveUp, AFailedRunSaysWhyAndHowItEnded) {
    const GaveUpCase& c = GetParam();
    sim::SimOptions options;
    // The fault has to be set before the simulator is built from these options.
    c.fault(options);
    sim::SimLogger logger(options);
    const Output o = runCli({"--port", logger.slavePath(), "--json", "--max-restarts", "1"});
    EXPECT_EQ(o.status, c.code) << o.err;
    const std::vector<json> all = events(o.out);

    // One restart allowed means two runs: the first and its repeat, each with its own start event.
    EXPECT_EQ(ofKind(all, "start").size(), 2u);
    const std::vector<json> restarts = ofKind(all, "restart");
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0]["restarts"], 1);
    EXPECT_EQ(restarts[0]["after"], c.after);
    EXPECT_EQ(ofKind(all, "identity").size(), c.identities);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(
        all.back(),
        (json{
            {"event", "outcome"}, {"ending", "gave-up"}, {"code", c.code}, {"text", c.text}, {"exit_status", c.code}}));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliJsonGaveUp,
    ::testing::Values(GaveUpCase{"SilentLogger", [](sim::SimOptions& o) { o.silent = true; }, 30, "communication error",
                                 "Gave up after 1 restart because of communication errors!", 0},
                      GaveUpCase{"WrongEchoEveryTime",
                                 [](sim::SimOptions& o) {
                                     o.wrongEchoLine = 5;
                                     // The fault must hit the second run as well, or the restart
                                     // could succeed. Both runs get as far as the identity, hence
                                     // 2 below, against 0 for the silent logger.
                                     o.wrongEchoAlways = true;
                                 },
                                 44, "programming error", "Gave up after 1 restart because of programming errors!", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Needs no simulator: /dev/null exists and can be opened, but is no terminal device.
TEST(CliJson, APortThatWillNotOpenIsAnEventWithItsReason) {
    const Output o = runCli({"-p", "/dev/null", "--json"});
    EXPECT_EQ(o.status, 10);
    const std::vector<json> all = events(o.out);
    const std::vector<json> failures = ofKind(all, "port_error");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]["reason"], "not-a-serial-port");
    EXPECT_EQ(failures[0]["port"], "/dev/null");
    // Only a fragment is compared, so the rest of the advice can be reworded freely.
    EXPECT_NE(failures[0]["advice"].get<std::string>().find("not a serial port"), std::string::npos);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back()["exit_status"], 10);
    EXPECT_EQ(all.back()["text"], "Aborted because serial port \"/dev/null\" is not ready!");
}

// Only the line that ends the program, stamped as the log lines are.
TEST(CliQuiet, PrintsOnlyTheOutcomeLine) {
    sim::SimLogger logger;
    const Output o = runCli({"-q", "-p", logger.slavePath()});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> lines = logTexts(o.out);
    // Comparing the whole list also proves that no other line was printed.
    EXPECT_EQ(lines, std::vector<std::string>{"Update ARDEL33 V3.80 succesfully completed."});
    EXPECT_EQ(o.err, "");

    // The long spellings of the options used above, this time on a run that fails before any
    // logger is reached.
    const Output failed = runCli({"--quiet", "--port", "/dev/null"});
    EXPECT_EQ(failed.status, 10);
    EXPECT_EQ(logTexts(failed.out),
              std::vector<std::string>{"Aborted because serial port \"/dev/null\" is not ready!"});
    EXPECT_NE(failed.err.find("is not a serial port"), std::string::npos) << "the reason still on stderr";
}

}  // namespace
}  // namespace ardel::cli::test

// ardel33-cli --watch-dir as a technician's bench: simulated loggers on real pseudo-terminals,
// plugged and unplugged as links in the watched folder, each update a process of its own. What
// is checked: which loggers got updated how often, byte for byte, the bench's JSON events, the
// service records and the exit status; never how fast.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/CommandFrame.h"
#include "sim/SimLogger.h"
#include "sim/Transcript.h"
#include "tests/common/CliProcess.h"
#include "tests/common/ImageChecks.h"
#include "tests/common/TempDir.h"

namespace ardel::cli::test {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;
using ardel::test::embeddedImageLines;
using ardel::test::flashDiffersFromImage;
using ardel::test::vectorTableOutOfOrder;

constexpr auto kLimit = 120s;    // only catches a hang: an unpaced update takes about 3 s
constexpr auto kPollStep = 50ms;
constexpr int kExitBenchFailures = 3;
// The identify command in the form the simulated logger's transcript has, built once so that
// identifiesReceived() can count equal entries. The string_view points into the local frame, which
// is why the formatted string and not the view leaves the lambda.
const std::string kIdentify = [] {
    const CommandFrame f = makeFrame(command::kIdentify);
    return sim::formatItem(std::string_view(reinterpret_cast<const char*>(f.data()), f.size()));
}();

// A logger on an old firmware, which the update brings to the embedded image's 3.80.
sim::SimOptions oldLogger() {
    // A default SimLogger already runs 3.80, so the versions are set back here; otherwise
    // --skip-current would leave it alone.
    sim::SimOptions o;
    o.appVersion = 0x0340;
    o.imageVersion = 0x0350;
    return o;
}

// Each test starts the bench as a process on the sockets folder, plugs simulated loggers by
// linking their pseudo-terminals into it, waits for events on the bench's output, and lets the
// bench end before it judges the exit status and the records.
class ServiceBench : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        std::filesystem::create_directories(sockets());
    }
    void TearDown() override {
        bench.reset();  // a bench still running is killed
        TempDirTest::TearDown();
    }

    std::filesystem::path sockets() const { return dir / "sockets"; }
    // The bench names a port by the link's path in the watched folder, not by the pseudo-terminal
    // it points to; events and records are matched on this string.
    std::string portOf(const std::string& socket) const { return (sockets() / socket).string(); }
    std::string records() const { return (dir / "records.jsonl").string(); }

    sim::SimLogger& logger(const sim::SimOptions& o = oldLogger()) {
        // Held by pointer, so the returned reference stays valid when later calls grow the vector.
        // The tests also reach a logger by its order of creation: loggers[1] is the second one
        // made.
        loggers.push_back(std::make_unique<sim::SimLogger>(o));
        return *loggers.back();
    }
    void plug(const std::string& socket, const sim::SimLogger& l) {
        // Throws when the link is already there, so a socket has to be unplugged before it is
        // plugged again.
        std::filesystem::create_symlink(l.slavePath(), sockets() / socket);
    }
    void unplug(const std::string& socket) { std::filesystem::remove(sockets() / socket); }

    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--watch-dir", sockets().string(), "--json", "--records", records()};
        args.insert(args.end(), extra.begin(), extra.end());
        bench = std::make_unique<CliProcess>(ARDEL_CLI_PATH, args, std::map<std::string, std::string>{});
    }
    // The first Ctrl+C: the bench ends once its updates have; its exit status.
    std::optional<int> stop() {
        bench->signal(SIGINT);
        return bench->wait(kLimit);
    }

    // The bench's events so far (its whole lines).
    std::vector<json> events() const {
        std::vector<json> all;
        const std::string out = bench->out();
        // Parses the whole output anew at each call and stops at the last line break, so a line
        // still being written is left for a later call: after two whole lines and half of a third
        // it returns two events.
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
            json e = json::parse(out.substr(at, end - at), nullptr, false);
            EXPECT_FALSE(e.is_discarded()) << "not JSON: " << out.substr(at, end - at);
            all.push_back(std::move(e));
        }
        return all;
    }
    // An empty socket takes the events of all ports. The default given to value() lets an event
    // without a port key be passed over instead of throwing.
    std::vector<json> eventsOf(const std::string& kind, const std::string& socket = {}) const {
        std::vector<json> found;
        for (const json& e : events())
            if (e.value("event", "") == kind && (socket.empty() || e.value("port", "") == portOf(socket)))
                found.push_back(e);
        return found;
    }
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = kLimit) const {
        for (const auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(kPollStep))
            if (condition()) return true;
        // One more look after the limit, so a change during the last sleep still counts.
        return condition();
    }
    bool waitForEvents(const std::string& kind, size_t count, const std::string& socket = {}) const {
        // More than count will do too, and the events are counted from the bench's start, not from
        // this call. Where an extra event matters, the tests check the exact number afterwards.
        return waitFor([&] { return eventsOf(kind, socket).size() >= count; });
    }

    std::vector<json> storedRecords() const {
        std::vector<json> all;
        std::ifstream in(records());
        for (std::string line; std::getline(in, line);) all.push_back(json::parse(line));
        return all;
    }
    static size_t identifiesReceived(const sim::SimLogger& l) {
        const auto t = l.transcript();
        return static_cast<size_t>(std::count(t.begin(), t.end(), kIdentify));
    }
    static void expectUpdatedOnce(const sim::SimLogger& l) {
        EXPECT_EQ(flashDiffersFromImage(l, embeddedImageLines()), "");
        EXPECT_EQ(vectorTableOutOfOrder(l.programOrder()), "");
        // Lines programmed twice would raise this count even if the flash came out right. One of
        // the embedded lines is not a data line, hence the minus one.
        EXPECT_EQ(l.programOrder().size(), EmbeddedLineCount - 1) << "every data line once";
    }

    std::vector<std::unique_ptr<sim::SimLogger>> loggers;
    std::unique_ptr<CliProcess> bench;
};

TEST_F(ServiceBench, EightLoggersPluggedOneAfterAnotherAreEachUpdatedOnceByteForByte) {
    start();
    for (int i = 0; i < 8; ++i) {
        plug("socket-" + std::to_string(i), logger());
        // Seven gaps of 300 ms put the last plug about 2.1 s after the first, less than the 3 s or
        // so that an update takes, so updates can overlap.
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_TRUE(waitForEvents("outcome", 8)) << bench->out();
    for (int i = 0; i < 8; ++i) {
        const std::string socket = "socket-" + std::to_string(i);
        SCOPED_TRACE(socket);
        expectUpdatedOnce(*loggers[i]);
        ASSERT_EQ(eventsOf("plugged", socket).size(), 1u);
        EXPECT_TRUE(eventsOf("plugged", socket)[0]["adapter"].is_null()) << "a pseudo-terminal is not on USB";
        const auto outcome = eventsOf("outcome", socket);
        ASSERT_EQ(outcome.size(), 1u);
        EXPECT_EQ(outcome[0]["ending"], "completed");
        EXPECT_EQ(outcome[0]["exit_status"], 0);
        EXPECT_FALSE(eventsOf("start", socket).empty()) << "the update's own events carry the port";
        EXPECT_FALSE(eventsOf("identity", socket).empty());
    }
    EXPECT_EQ(stop(), 0);
    const json last = events().back();
    EXPECT_EQ(last["event"], "bench");
    EXPECT_EQ(last["done"], 8);
    EXPECT_EQ(last["failed"], 0);
    EXPECT_EQ(last["ended"], true);
    const auto stored = storedRecords();
    ASSERT_EQ(stored.size(), 8u) << "a service record of each update";
    for (const json& r : stored) {
        EXPECT_EQ(r["outcome"]["code"], 0);
        EXPECT_EQ(r["program"]["name"], "ardel33-cli");
        EXPECT_EQ(r["logger_after"]["version"], "3.80");
    }
}

TEST_F(ServiceBench, AnUpdatedLoggerLeftOnItsCableIsLeftAloneAndTheNextOneOnItIsUpdated) {
    sim::SimLogger& cable = logger();
    start();
    plug("socket-0", cable);
    ASSERT_TRUE(waitForEvents("logger_after", 1, "socket-0")) << bench->out();
    EXPECT_EQ(eventsOf("logger_after", "socket-0")[0]["version"], "3.80");
    // Still asked whether a logger answers, and it does: no second update.
    const size_t identifies = identifiesReceived(cable);
    // Two more identify commands rather than one, since one could already have been under way when
    // the count was read.
    ASSERT_TRUE(waitFor([&] { return identifiesReceived(cable) >= identifies + 2; }));
    EXPECT_EQ(eventsOf("outcome", "socket-0").size(), 1u);

    // Swapped at the cable's end: silent for a while, then another logger answers.
    cable.setOnCable(false);
    // The swap waits until the bench has noticed the silence; a logger that answered again sooner
    // could be taken for the one just updated.
    ASSERT_TRUE(waitForEvents("logger_left", 1, "socket-0")) << bench->out();
    cable.swapLogger();
    cable.setOnCable(true);
    // Outcomes add up from the bench's start, so 2 here and 3 below each mean one further update.
    ASSERT_TRUE(waitForEvents("outcome", 2, "socket-0")) << bench->out();
    expectUpdatedOnce(cable);

    // The adapter pulled out and plugged in again: the logger on it is taken afresh.
    unplug("socket-0");
    ASSERT_TRUE(waitForEvents("unplugged", 1, "socket-0"));
    plug("socket-0", cable);
    ASSERT_TRUE(waitForEvents("outcome", 3, "socket-0")) << bench->out();
    for (const json& o : eventsOf("outcome", "socket-0")) EXPECT_EQ(o["ending"], "completed");
    EXPECT_EQ(stop(), 0) << bench->out();
}

TEST_F(ServiceBench, AFailingLoggerAmongGoodOnesFailsAloneAndTheBenchEndsWithFailure) {
    sim::SimOptions bad = oldLogger();
    bad.wrongEchoLine = 3;
    // The wrong echo comes back at each try, so the restarts can't help and the update ends by
    // giving up.
    bad.wrongEchoAlways = true;
    start();
    plug("good-1", logger());
    plug("bad", logger(bad));
    plug("good-2", logger());
    ASSERT_TRUE(waitForEvents("outcome", 3)) << bench->out();
    EXPECT_EQ(eventsOf("outcome", "bad")[0]["ending"], "gave-up");
    EXPECT_EQ(eventsOf("outcome", "bad")[0]["code"], 44);
    EXPECT_EQ(eventsOf("restart", "bad").size(), 2u) << "the bench's default: two restarts, then the place is free";
    EXPECT_EQ(eventsOf("outcome", "good-1")[0]["ending"], "completed");
    EXPECT_EQ(eventsOf("outcome", "good-2")[0]["ending"], "completed");
    EXPECT_EQ(stop(), kExitBenchFailures);
    // Keyed by port, since the order of the records depends on which update ends first.
    std::map<std::string, int> codes;
    for (const json& r : storedRecords()) codes[r["port"]] = r["outcome"]["code"];
    EXPECT_EQ(codes, (std::map<std::string, int>{{portOf("bad"), 44}, {portOf("good-1"), 0}, {portOf("good-2"), 0}}));
}

TEST_F(ServiceBench, ALoggerPulledDuringItsUpdateEndsItWithThePortErrorAndTheBenchGoesOn) {
    sim::SimOptions pulled = oldLogger();
    pulled.hangUpAfterLine = 100;
    start();
    plug("socket-0", logger(pulled));
    ASSERT_TRUE(waitForEvents("outcome", 1, "socket-0")) << bench->out();
    EXPECT_EQ(eventsOf("outcome", "socket-0")[0]["code"], 11);
    // The hang-up leaves the link in the folder, so the unplug is a step of its own. A second
    // update tried on the dead port would show as a third record below.
    unplug("socket-0");
    ASSERT_TRUE(waitForEvents("unplugged", 1, "socket-0"));
    plug("socket-1", logger());
    ASSERT_TRUE(waitForEvents("outcome", 1, "socket-1")) << bench->out();
    EXPECT_EQ(eventsOf("outcome", "socket-1")[0]["ending"], "completed");
    expectUpdatedOnce(*loggers[1]);
    EXPECT_EQ(stop(), kExitBenchFailures);
    ASSERT_EQ(storedRecords().size(), 2u);
    EXPECT_EQ(storedRecords()[0]["outcome"]["code"], 11) << "the pulled update is recorded";
}

TEST_F(ServiceBench, WithTwoJobsFiveLoggersTakeTurnsAndAllAreUpdated) {
    start({"--jobs", "2"});
    for (int i = 0; i < 5; ++i) plug("socket-" + std::to_string(i), logger());
    ASSERT_TRUE(waitForEvents("outcome", 5)) << bench->out();
    // Each bench event tells how many updates are running; the highest number is compared for
    // equality, so both three at once and just one at a time fail the test.
    int most = 0;
    for (const json& b : eventsOf("bench")) most = std::max(most, b["running"].get<int>());
    EXPECT_EQ(most, 2) << "never more than two at once, and two when five wait";
    for (const auto& l : loggers) expectUpdatedOnce(*l);
    EXPECT_EQ(stop(), 0);
}

// A fresh port that another program holds for a moment (ModemManager's probe) is waited for; one
// that stays held is given up with the reason.
TEST_F(ServiceBench, APortHeldForTwoSecondsIsWaitedForOneHeldLongerIsGivenUp) {
    sim::SimLogger& moment = logger();
    sim::SimLogger& held = logger();
    // O_NOCTTY keeps the terminal from becoming the test's controlling one. O_CLOEXEC matters for
    // the lock: a flock belongs to the open file description, so a copy inherited by the bench
    // would keep it held after the close() below.
    const int momentFd = ::open(moment.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    const int heldFd = ::open(held.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Locked before the bench starts, so its very first open meets the lock.
    ASSERT_EQ(::flock(momentFd, LOCK_EX), 0);
    ASSERT_EQ(::flock(heldFd, LOCK_EX), 0);
    start();
    plug("moment", moment);
    plug("held", held);
    std::this_thread::sleep_for(2s);
    ::close(momentFd);
    ASSERT_TRUE(waitForEvents("outcome", 1, "moment")) << bench->out();
    EXPECT_EQ(eventsOf("outcome", "moment")[0]["ending"], "completed");
    EXPECT_TRUE(eventsOf("port_not_opened", "moment").empty());
    ASSERT_TRUE(waitForEvents("port_not_opened", 1, "held")) << bench->out();
    EXPECT_NE(eventsOf("port_not_opened", "held")[0]["advice"].get<std::string>().find("in use"), std::string::npos)
        << eventsOf("port_not_opened", "held")[0].dump();
    EXPECT_TRUE(eventsOf("outcome", "held").empty());
    ::close(heldFd);
    // A port given up without an update does not count as a failure.
    EXPECT_EQ(stop(), 0);
}

// Programming takes some seconds here, so that the signals come during it.
sim::SimOptions slowLogger() {
    sim::SimOptions o = oldLogger();
    o.programDelayMs = 3;
    return o;
}

TEST_F(ServiceBench, TheFirstCtrlCLetsTheRunningUpdateFinishAndTakesNoNewLogger) {
    start();
    plug("running", logger(slowLogger()));
    // The first progress event shows that programming has begun, so the signal falls into a
    // running update.
    ASSERT_TRUE(waitForEvents("progress", 1, "running")) << bench->out();
    bench->signal(SIGINT);
    // Until the bench reports the stop it might still take a new logger, so the late one is
    // plugged only after that.
    ASSERT_TRUE(waitFor([&] {
        const auto b = eventsOf("bench");
        return !b.empty() && b.back()["stop"] == "finishing";
    }));
    sim::SimLogger& late = logger();
    plug("late", late);
    // Not stop(), which would send a second SIGINT and cancel the update.
    EXPECT_EQ(bench->wait(kLimit), 0);
    EXPECT_EQ(eventsOf("outcome", "running")[0]["ending"], "completed");
    expectUpdatedOnce(*loggers[0]);
    EXPECT_EQ(identifiesReceived(late), 0u) << "not even asked";
}

TEST_F(ServiceBench, TheSecondCtrlCCancelsTheRunningUpdates) {
    start();
    plug("socket-0", logger(slowLogger()));
    plug("socket-1", logger(slowLogger()));
    ASSERT_TRUE(waitForEvents("progress", 1, "socket-0")) << bench->out();
    ASSERT_TRUE(waitForEvents("progress", 1, "socket-1")) << bench->out();
    bench->signal(SIGINT);
    // Two SIGINTs sent back to back can merge into one while the first is pending, and the bench
    // would then see a single Ctrl+C; the pause keeps them apart.
    std::this_thread::sleep_for(200ms);
    bench->signal(SIGINT);
    // A cancelled update still ends with an outcome and a record of its own, and it counts as a
    // failure for the exit status.
    EXPECT_EQ(bench->wait(kLimit), kExitBenchFailures);
    for (const char* socket : {"socket-0", "socket-1"}) {
        ASSERT_EQ(eventsOf("outcome", socket).size(), 1u) << socket;
        EXPECT_EQ(eventsOf("outcome", socket)[0]["code"], 20) << socket;
    }
    const auto stored = storedRecords();
    ASSERT_EQ(stored.size(), 2u);
    for (const json& r : stored) EXPECT_EQ(r["outcome"]["code"], 20);
}

TEST_F(ServiceBench, SkipCurrentLeavesALoggerThatRunsTheFirmwareAsItIs) {
    sim::SimLogger& current = logger(sim::SimOptions{});  // already 3.80
    start({"--skip-current"});
    plug("current", current);
    plug("old", logger());
    ASSERT_TRUE(waitForEvents("outcome", 2)) << bench->out();
    const json skipped = eventsOf("outcome", "current")[0];
    EXPECT_EQ(skipped["ending"], "current");
    EXPECT_EQ(skipped["code"], 71);
    EXPECT_EQ(skipped["text"], "Logger already runs ARDEL33 V3.80: not updated.");
    EXPECT_TRUE(current.programOrder().empty());
    EXPECT_FALSE(current.inBootloader()) << "not even put into its bootloader";
    expectUpdatedOnce(*loggers[1]);
    EXPECT_EQ(stop(), 0) << "a current logger is no failure";
    // A skipped logger gets a record too, with 71 as its code, though it does not count as a
    // failure.
    std::map<std::string, int> codes;
    for (const json& r : storedRecords()) codes[r["port"]] = r["outcome"]["code"];
    EXPECT_EQ(codes, (std::map<std::string, int>{{portOf("current"), 71}, {portOf("old"), 0}}));
}

}  // namespace
}  // namespace ardel::cli::test

// The run controller keeps one service record per attempt (a run and its automatic restarts),
// on the disk before the attempt's outcome is shown, whatever way the attempt ended; a records
// file that cannot be written is told once and changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/RecordsReader.h"
#include "frontend/RunController.h"
#include "frontend/WindowEnd.h"
#include "images/uFWVersions.h"
#include "tests/common/TempDir.h"

namespace ardel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// Compared letter by letter with both the shown text and the text in the record.
const std::string kDone = "Update ARDEL33 V3.80 succesfully completed.";

// A file that does not exist yet counts as no records, which lets the view ask before the first
// one is written.
size_t recordsIn(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec) ? readRecords(file.string()).records.size() : 0;
}

// Draws nothing; notes each text it is told with the number of records on the disk just then.
class RecordsView : public RunView {
public:
    // Has to be set before the controller shows anything, since every text shown makes the view
    // count this file; the fixture does so in SetUp().
    fs::path file;  // the records file it counts
    std::vector<std::string> calls;
    bool infoOnly = false;

    // How many records there were when `text` was first shown on any channel; none if never.
    std::optional<size_t> recordsWhenShown(const std::string& text) const {
        // FShown and FCounts grow together, so an index into one fits the other. The first match
        // decides: a text shown before its record was written yields 0, even if it is shown again
        // later.
        for (size_t i = 0; i < FShown.size(); ++i)
            if (FShown[i] == text) return FCounts[i];
        return std::nullopt;
    }

    void addLog(const std::string& t) override { shown("log: ", t); }
    void clearLog() override {}
    void setStatus(const std::string& t) override { shown("status: ", t); }
    void showInfo(const std::string& t) override { shown("info: ", t); }
    void explainPortFailure(const PortOpenError&, const std::string&) override {}
    void setProgress(int) override {}
    int progress() const override { return 0; }
    void setApplicationTitle(const std::string&) override {}
    void beep() override {}
    void setRunning(bool) override {}
    // Every question is answered with yes, so no test waits for a user.
    bool ask(const std::string&) override { return true; }
    // No timer runs; a test lets the wait elapse by calling timer() on the fixture.
    void startSingleShotTimer(std::chrono::milliseconds) override {}
    void stopSingleShotTimer() override {}
    std::string portText() const override { return "COM9"; }
    bool readInfoOnly() const override { return infoOnly; }
    void recordNotWritten(const std::string& reason) override { shown("not written: ", reason); }

private:
    // Counts the records at the very moment of the call, which is what lets a test prove that the
    // record came before the text. All channels share the one list in calls, so their order
    // relative to each other is kept as well.
    void shown(const char* channel, const std::string& text) {
        calls.push_back(channel + text);
        FShown.push_back(text);
        FCounts.push_back(recordsIn(file));
    }
    std::vector<std::string> FShown;
    std::vector<size_t> FCounts;
};

// A controller whose workers never start: the test posts their notifications and fills in what
// each run's worker would report besides them.
class AttemptRecords : public TempDirTest {
public:
    void SetUp() override {
        // The base class comes first because the records file is placed in its directory.
        TempDirTest::SetUp();
        // Reset both before and after each test, so that a cancel in one test cannot reach the
        // next.
        CancelRequested = false;
        file = dir / "records.jsonl";
        view.file = file;
    }
    void TearDown() override {
        CancelRequested = false;
        TempDirTest::TearDown();
    }

    // `records`: the records file, the test's by default; an empty path keeps none.
    RunController& controller(RunPolicy policy = {}, std::optional<fs::path> records = std::nullopt) {
        RunSetup setup;
        // Stands in for the creation of a worker: it keeps the facts object the controller made
        // for this run, counts the run and returns no thread. A restart comes through here again,
        // so facts then belongs to the newest run.
        setup.WorkerClass = [this](WorkerContext ctx, int32_t, std::string) -> std::unique_ptr<TCommThread> {
            facts = ctx.facts;
            ++runs;
            return nullptr;
        };
        setup.store = &store;
        setup.settings.FileMode = 1;
        setup.policy = policy;
        // No argument selects the test's own file. An empty path is a value too, so it passes
        // through value_or() unchanged and means that no records are kept.
        setup.records.file = records.value_or(file).string();
        setup.records.program = "ardel33-cli";
        setup.records.note = "label 4711";
        FController = std::make_unique<RunController>(view, std::move(setup));
        return *FController;
    }

    void start() {
        // prepareSource() must succeed before each run; an empty result means that there was no
        // objection. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_FALSE(FController->prepareSource({}).has_value());
        FController->startRun();
    }
    void notes(const std::vector<Notification>& posted) {
        // Handled directly on the test's thread, so whatever the controller does in response has
        // been done when notes() returns.
        for (const Notification& n : posted) FController->handle(n);
    }
    void timer() { FController->timerElapsed(); }
    void cancel() { FController->cancel(); }
    // A whole update of the embedded image by the current run.
    void completes() {
        // Does by hand what a worker would have done besides posting: choose the image, count 1788
        // programmed lines and report the logger found after the restart. The facts must be
        // complete before {0, 0}, because that notification ends the attempt and the record is
        // written from them.
        store.SelectedImage = 1;
        ASSERT_NE(facts, nullptr);
        for (int i = 0; i < 1788; ++i) facts->lineProgrammed();
        facts->identifiedAfterRestart(26133, 0x0350);
        notes({{20, 26133}, {0, 0}});
    }
    // Reads the file anew on each call, so the tests judge what is on the disk and not what the
    // controller remembers.
    std::vector<json> records() const {
        std::vector<json> out;
        for (const StoredRecord& r : readRecords(file.string()).records) out.push_back(r.fields);
        return out;
    }

    fs::path file;
    ImageStore store;
    RecordsView view;
    std::shared_ptr<RunFacts> facts;  // the current run's
    int runs = 0;

private:
    // Declared last and so destroyed first, while the view and the store it refers to still exist.
    std::unique_ptr<RunController> FController;
};

// The version holds the major number in the high byte and the minor in the low one: 0x0350 is 3
// and 0x50, which is 80, recorded as "3.80".
const std::vector<Notification> kApplication = {{20, 26133}, {21, 0x0350}};
// Notes 22 and 23 carry the platform 15 and the print 19 that the record must show under
// logger_before.
const std::vector<Notification> kBootloader = {{20, 0xC802}, {21, 0}, {22, 15}, {23, 19}, {24, 0}, {25, 26133}};

TEST_F(AttemptRecords, ACompleteUpdateIsOnTheDiskBeforeItsOutcomeIsShown) {
    controller();
    start();
    notes(kApplication);
    notes(kBootloader);
    completes();

    // One record at the moment the outcome was first shown: 0 would mean the text came first, and
    // no value that it was never shown.
    EXPECT_EQ(view.recordsWhenShown(kDone), 1u);
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 1u);
    // ordered_json compares its members in order, so these checks fix the order of the fields as
    // well as their values.
    EXPECT_EQ(r[0]["outcome"], (json{{"code", 0}, {"text", kDone}, {"exit_status", 0}}));
    EXPECT_EQ(r[0]["logger_before"], (json{{"class", 26133},
                                           {"class_name", "ARDEL33"},
                                           {"version", "3.80"},
                                           {"platform", 15},
                                           {"print", 19},
                                           {"bootloader_generation", 3},
                                           {"bootloader_version", "0.0"}}));
    // An embedded image has no file behind it, so path and sha256 are present but null.
    EXPECT_EQ(
        r[0]["image"],
        (json{{"source", "embedded"}, {"class", 26133}, {"version", "3.80"}, {"path", nullptr}, {"sha256", nullptr}}));
    EXPECT_EQ(r[0]["logger_after"], (json{{"class", 26133}, {"version", "3.80"}}));
    EXPECT_EQ(r[0]["lines_programmed"], 1788);
    EXPECT_EQ(r[0]["restarts"], 0);
    EXPECT_EQ(r[0]["read_info_only"], false);
    EXPECT_EQ(r[0]["note"], "label 4711");
    EXPECT_EQ(r[0]["port"], "COM9");
    EXPECT_EQ(r[0]["program"]["name"], "ardel33-cli");
}

// Restarts belong to the attempt: one record, counting them, with what the first run learned of
// the application (a restarted run finds the logger in its bootloader) and the last run's lines.
TEST_F(AttemptRecords, RestartsThenSuccessAreOneRecord) {
    controller();
    start();
    notes(kApplication);
    notes(kBootloader);
    // Ends the first run. Nothing waits here, so the second run has already begun when the next
    // line posts its notifications.
    notes({{26, 0}, {11, 300}, {10, 44}});    // a wrong echo: a new run at once
    notes({{20, 0xC802}, {21, 0}, {13, 0}});  // no answer: a new run after the wait
    // The record is due when the attempt ends, not when a run does; two runs have failed by now.
    EXPECT_EQ(recordsIn(file), 0u) << "nothing while the attempt goes on";
    timer();
    // The first run and two restarts, which is why the record must say 2 restarts and not 3.
    ASSERT_EQ(runs, 3);
    notes(kBootloader);
    completes();

    EXPECT_EQ(view.recordsWhenShown(kDone), 1u);
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["restarts"], 2);
    EXPECT_EQ(r[0]["outcome"]["code"], 0);
    // The third run posted only bootloader values, so class 26133 and version 3.80 must have been
    // kept from the first run.
    EXPECT_EQ(r[0]["logger_before"]["class"], 26133);
    EXPECT_EQ(r[0]["logger_before"]["version"], "3.80");
    EXPECT_EQ(r[0]["lines_programmed"], 1788) << "the last run's: it programmed from the first line again";
}

// Joins lists of notifications for the table of endings. The left side is a copy, so kApplication
// and kBootloader are not changed.
std::vector<Notification> operator+(std::vector<Notification> a, const std::vector<Notification>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One way for an attempt to end, with what the record must then hold. code and exitStatus are
// separate because they can differ: a failure reported with code 0 has exit status 1.
struct Ending {
    const char* name;
    std::vector<Notification> posted;  // after the start
    int code;
    int exitStatus;
    std::string text;
    bool readInfoOnly = false;
    RunPolicy policy = {};
    bool cancelFirst = false;  // the user's Cancel before the run's end
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

// Without restarts, the first failure that would otherwise begin a new run ends the attempt and
// gives the "Gave up" texts.
RunPolicy noRestart() {
    RunPolicy p;
    p.maxRestarts = 0;
    return p;
}

// WithParamInterface adds the parameter to a fixture that already descends from a test class;
// TestWithParam would bring in a second one.
class AttemptEndings : public AttemptRecords, public ::testing::WithParamInterface<Ending> {};

TEST_P(AttemptEndings, OneRecordWrittenBeforeTheOutcomeIsShown) {
    const Ending& e = GetParam();
    // Set before the start, so that the option holds for the whole attempt.
    view.infoOnly = e.readInfoOnly;
    controller(e.policy);
    start();
    // The cancel comes first and the worker's {10, 20} after it, as in a real run, where the
    // worker has to notice the cancel before it can report it.
    if (e.cancelFirst) cancel();
    notes(e.posted);

    EXPECT_EQ(view.recordsWhenShown(e.text), 1u) << "the outcome came before its record";
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["outcome"], (json{{"code", e.code}, {"text", e.text}, {"exit_status", e.exitStatus}}));
    EXPECT_EQ(r[0]["read_info_only"], e.readInfoOnly);
    EXPECT_EQ(r[0]["restarts"], 0);
}

// Where the posted notification has no code of its own, as with 13, the record still needs one:
// giving up on communication is recorded as 30. The case with code 0 shows that the code alone
// does not tell success from failure; its exit status is 1.
const Ending kEndings[] = {
    {"NotServed40",
     {{20, 26134}, {21, 0x0350}, {10, 40}},
     40,
     40,
     "Aborted because no update is available for this logger!"},
    {"NoMatchingImage47", kApplication + kBootloader + std::vector<Notification>{{27, 1}, {10, 47}}, 47, 47,
     "There is no update available or the logger has another update ID!"},
    {"Conversion43", {{12, 17}, {10, 43}}, 43, 43, "Aborted because conversion error!"},
    {"PortNotReady10", {{10, 10}}, 10, 10, "Aborted because serial port \"COM9\" is not ready!"},
    {"PulledCable11",
     {{26, 0}, {1, 17}, {10, 11}},
     11,
     11,
     "Aborted because error when reading/writing to serial port!"},
    {"Cancelled20", {{10, 20}}, 20, 20, "Process cancelled!", false, {}, true},
    {"ReadInfoOnly70", kApplication + kBootloader + std::vector<Notification>{{27, 1}, {10, 70}}, 70, 70,
     "Only read update info!", true},
    {"AFailureWithoutACodeIsFatal", {{10, 0}}, 0, 1, "Fatal Exception has occurred!"},
    {"GaveUpOnCommunication30",
     {{13, 0}},
     30,
     30,
     "Gave up after 0 restarts because of communication errors!",
     false,
     noRestart()},
    {"GaveUpOnProgramming44",
     {{26, 0}, {11, 5}, {10, 44}},
     44,
     44,
     "Gave up after 0 restarts because of programming errors!",
     false,
     noRestart()},
};

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outcomes, AttemptEndings, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttemptRecords, ALoggerOfAnotherClassAfterTheRestartIsRecordedAsSuch) {
    controller();
    start();
    notes(kApplication);
    notes(kBootloader);
    store.SelectedImage = 1;
    for (int i = 0; i < 1788; ++i) facts->lineProgrammed();
    // Low byte 0x51 is 81, hence "3.81" below. The logger found after the restart is recorded even
    // though the attempt failed because of it.
    facts->identifiedAfterRestart(26134, 0x0351);
    notes({{20, 26134}, {10, 45}});
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["outcome"]["code"], 45);
    EXPECT_EQ(r[0]["logger_after"], (json{{"class", 26134}, {"version", "3.81"}}));
    EXPECT_EQ(r[0]["lines_programmed"], 1788);
}

// Closing the window cancels the run: its record says so, and the run's late end adds none.
TEST_F(AttemptRecords, AWindowClosedDuringARunRecordsTheCancel) {
    RunController& c = controller();
    start();
    notes(kApplication);
    ASSERT_TRUE(c.closeQuery());
    // The run's own end arrives after the window has closed. The single record expected below
    // shows that it does not add a second one.
    notes({{10, 20}});
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["outcome"], (json{{"code", 20}, {"text", "Process cancelled!"}, {"exit_status", 20}}));
    EXPECT_EQ(r[0]["logger_before"]["class"], 26133);
}

TEST_F(AttemptRecords, ASessionThatEndsDuringARunRecordsTheCancel) {
    RunController& c = controller();
    start();
    notes(kApplication);
    // The wait is zero and no final notification is ever posted here, so the record has to be
    // written without the worker's help.
    endWithSession(c, std::chrono::milliseconds(0));
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 1u) << "written before the process goes";
    EXPECT_EQ(r[0]["outcome"]["code"], 20);
}

TEST_F(AttemptRecords, EachAttemptHasARecordOfItsOwn) {
    controller();
    // Both attempts use the same controller, so whatever identifies an attempt must be made anew
    // at each start.
    for (int attempt = 0; attempt < 2; ++attempt) {
        start();
        notes({{10, 10}});
    }
    const std::vector<json> r = records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NE(r[0]["id"], r[1]["id"]);
    EXPECT_EQ(r[0]["id"].get<std::string>().size(), 36u);
    // Less or equal, because two attempts this close together may carry the same time.
    EXPECT_LE(r[0]["started"].get<std::string>(), r[1]["started"].get<std::string>());
}

// The update goes on as if nothing happened; the log says once why there is no record, before
// the outcome.
TEST_F(AttemptRecords, ARecordsFileThatCannotBeWrittenIsToldOnceAndChangesNothingElse) {
    // The records path is the test's directory itself. A directory cannot be opened for writing
    // whatever the user's rights, so the failure does not depend on who runs the test.
    RunController& c = controller({}, dir);
    start();
    notes(kApplication);
    notes(kBootloader);
    completes();

    EXPECT_EQ(c.result().ending, RunResult::Ending::Completed);
    std::vector<std::string> told;
    for (const std::string& call : view.calls)
        if (call.rfind("not written: ", 0) == 0) told.push_back(call);
    // Exactly one notice for the whole attempt, and it must carry both the path and the system's
    // reason.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "not written: cannot open \"" + dir.string() + "\": Is a directory");
    const auto outcome = std::find(view.calls.begin(), view.calls.end(), "log: " + kDone);
    const auto notice = std::find(view.calls.begin(), view.calls.end(), told[0]);
    // Both iterators point into the one list of calls, so the smaller one was shown earlier.
    EXPECT_LT(notice, outcome);
}

TEST_F(AttemptRecords, TheWindowsLogSaysItInALineOfItsOwn) {
    EXPECT_EQ(recordNotWrittenText("cannot open \"x\": Is a directory"),
              "Service record not written: cannot open \"x\": Is a directory");
}

TEST_F(AttemptRecords, NoRecordsFileNoRecordAndNothingAskedOfTheWorker) {
    controller({}, fs::path());
    start();
    ASSERT_EQ(runs, 1);
    notes({{10, 10}});
    // Without a records file the worker is given no facts object, so code that reports facts has
    // to allow for a null pointer.
    EXPECT_EQ(facts, nullptr);
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
}  // namespace ardel

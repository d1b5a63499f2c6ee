// The run controller driven directly: notification sequences and user actions in, the view's
// calls out, in order. No worker runs: the factory records what would have started.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontend/RunController.h"
#include "images/uFWVersions.h"
#include "tests/frontend/RecordingView.h"

namespace ardel {
namespace {

using test::Calls;
using test::RecordingView;

// One entry of a scripted sequence: something the user or the timer does, or something a worker
// would do. What value means depends on the kind: the notification's value for Note, an image
// index for WorkerSelects, a PortOpenFailure for OpenFails, milliseconds for Opened.
struct Step {
    enum Kind { Update, Start, Note, Timer, Cancel, Close, WorkerSelects, OpenFails, Opened } kind;
    int code = 0;
    int32_t value = 0;
};
// The button's way, which may put a question to the user first; Case::answer holds the reply.
Step update() { return {Step::Update}; }
Step start() { return {Step::Start}; }  // the command line's way: no question
// In the cases, code 0 reports success, 1 a percentage, 12 the line of a conversion error and 20
// to 25 parts of the logger's identity. Code 10 ends the run with the outcome in value. Code 13
// asks for a repeat, and its value is the command code of the next worker.
Step note(int code, int32_t value) { return {Step::Note, code, value}; }
Step timer() { return {Step::Timer}; }
Step cancel() { return {Step::Cancel}; }
Step closeWindow() { return {Step::Close}; }
// Writes the worker's choice into the shared ImageStore; the controller gets no call for it.
Step workerSelects(int image) { return {Step::WorkerSelects, 0, image}; }
// Leaves just the reason behind. The failure itself reaches the controller with the note(10, 10)
// that follows.
Step openFails(PortOpenFailure why) { return {Step::OpenFails, 0, static_cast<int32_t>(why)}; }
// The worker opened the port; its adapter's latency timer is `timerMs` (Windows).
Step openedWithLatencyTimer(int timerMs) { return {Step::Opened, 0, timerMs}; }

// These texts must match the program's letter for letter. The constants from here to kCases build
// on one another and are initialised from top to bottom, so each has to stand below those it uses.
const std::string kStart = "Start at serial port \"COM9\"";
const std::string kIdleTitle = "title: ARDEL33 Firmware Update";
const std::string kRepeat = "Repeat update because communication error!";
const std::string kRepeat44 = "Repeat because programming error!";
const std::string kDone = "Update ARDEL33 V3.80 succesfully completed.";
const std::string kCloseQuestion = "ask: The update is not finished!\r\nDo you really close the program ?";

// What starting a run with command code `cmd` shows, the worker's creation included.
Calls started(int cmd) { return {"log: " + kStart, "status: " + kStart, "running", "worker " + std::to_string(cmd)}; }

// Joins expected sequences from named parts. A bare braced list cannot be an operand, hence the
// Calls{...} around literal parts in the cases.
Calls operator+(Calls a, const Calls& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A case is its steps, the view calls expected for them and the state afterwards. An empty
// cancelAtEnd or result is not checked, while calls and activeAtEnd are compared in each case.
// With the defaults an update asks nothing, since fileMode 1 is the internal mode; fileMode 0 or
// clears brings up a question.
struct Case {
    const char* name = "";
    std::vector<Step> steps = {};
    Calls calls = {};
    bool activeAtEnd = false;
    std::optional<bool> cancelAtEnd = std::nullopt;  // CancelRequested, which the current run polls
    std::optional<RunResult> result = std::nullopt;
    RunPolicy policy = {};
    int fileMode = 1;
    bool clears = false;
    bool answer = true;
    bool printing = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Counts restarts, not runs: bound(1) allows the first run and one more, and the next request to
// repeat ends the attempt. bound(0) ends it at the first request.
RunPolicy bound(int restarts) {
    RunPolicy p;
    p.maxRestarts = restarts;
    return p;
}

// With cancelIsFinal a cancel survives the restart after outcome 44, which the default policy
// clears. After code 13 a cancel carries over under the default policy too.
RunPolicy commandLine() {
    RunPolicy p;
    p.cancelIsFinal = true;
    return p;
}

using Ending = RunResult::Ending;
// Expected once for a run the user starts; a restart does not clear the log again.
const Calls kPrepared = {"clear log"};
const Calls kIdle = {"idle", kIdleTitle};
// The return to idle for an outcome sent with code 10. A completed run, and one given up after
// code 13, show kIdle without the beep.
const Calls kFailed = kIdle + Calls{"beep"};
const std::string kNotReady = "Aborted because serial port \"COM9\" is not ready!";
// Giving up is told in the log and the status line, with no message box.
Calls gaveUp(const std::string& text) { return {"log: " + text, "status: " + text}; }
// What a view that prints is told when a run starts again after `outcomeCode`.
Calls restarted(int cmd, int restarts, int outcomeCode) {
    // Differs from started() by one call, placed after the status line and before "running". A
    // repeat asked for with code 13 is reported with outcome 30, a programming error with its own
    // 44.
    return {"log: " + kStart, "status: " + kStart,
            "restart " + std::to_string(restarts) + " after " + std::to_string(outcomeCode), "running",
            "worker " + std::to_string(cmd)};
}
Calls logged(const std::vector<std::string>& texts) {
    Calls c;
    for (const std::string& t : texts) c.push_back("log: " + t);
    return c;
}
// The version 0x0350 from applicationNotes() splits into 3 and 0x50 = 80, hence 3.80.
const Calls kApplicationRead = logged({"Class 26133 [ARDEL33]", "Version 3.80"});
// What bootloaderNotes() puts in the log before its last step: 0xC802 is 51202, and 0x0001 gives
// version 0.1. Codes 20 and 21 are the same ones that carry the application's class and version.
const Calls kBootloaderRead =
    logged({"Class 51202 [BL3]", "Version 0.1", "Platform 15 [F5438 WD]", "Print 19 [A10]", "Info 7"});
// The identity comes before the texts of notification 25 that completes it.
Calls identityThenUpdateClass(const std::string& identity) {
    // The identity holds versions as plain numbers: 848 is 0x0350, which the log shows as 3.80. A
    // dash stands for what this run did not read.
    return {"identity: " + identity, "log: Update class 26133 [ARDEL33]"};
}
std::vector<Step> applicationNotes() { return {note(20, 26133), note(21, 0x0350)}; }
// Code 25 has to come last: the identity goes out with it, so the other values must have arrived
// by then.
std::vector<Step> bootloaderNotes() {
    return {note(20, 0xC802), note(21, 0x0001), note(22, 15), note(23, 19), note(24, 7), note(25, 26133)};
}
// The same joining for steps; a single step has to be wrapped as std::vector<Step>{...} first.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// Status line first, then the log, the reverse of the order for outcome 44. Calls are compared in
// order, so the two cannot share one list.
const Calls kRepeatShown = {"status: " + kRepeat, "log: " + kRepeat};
const Calls kCancelledShown = {"log: Process cancelled!", "status: Process cancelled!", "info: Process cancelled!"};
// The embedded image's 1789 lines at 16 ms: 28.6 s.
const std::string kSlowAdapterHint =
    "log: The USB adapter of serial port \"COM9\" holds back what it receives for up to 16 ms (its latency timer), "
    "which makes the update up to 29 s longer: set it to 1 ms in the port's properties in the Device Manager, Port "
    "Settings, Advanced, Latency Timer.";
// Begins with kFailed: after outcome 44 the controller goes idle and beeps before it starts again.
// A repeat after code 13 never shows idle and waits for the timer instead.
const Calls kRepeat44Shown = kFailed + Calls{"log: " + kRepeat44, "status: " + kRepeat44};

// Two restart paths run through many cases. {13, 5} shows the repeat text, waits 1500 ms and then
// creates worker 5; {10, 44} creates worker 0 at once. During the wait the controller is still
// active but ignores notifications, as it does when idle. A cancel during the wait stops the timer
// and creates the worker immediately, so the timer step after it changes nothing. Fields a case
// does not name keep their defaults, and the named ones must follow the order of declaration.
const Case kCases[] = {
    {.name = "DoneShowsEveryChannelAfterIdle",
     .steps = {start(), workerSelects(1), note(1, 42), note(0, 0)},
     .calls = kPrepared + started(0) +
              Calls{"log: Progress 42%", "progress 42", "title: 42%", "progress 100", "idle", kIdleTitle,
                    "log: " + kDone, "status: " + kDone, "info: " + kDone},
     .cancelAtEnd = false,
     .result = RunResult{Ending::Completed, 0, kDone}},
    {.name = "Outcome43IsAMessageOnly",
     .steps = {start(), note(12, 17), note(10, 43)},
     .calls = kPrepared + started(0) + Calls{"log: Aborted because conversion error at line  17 !"} + kFailed +
              Calls{"info: Aborted because conversion error!"},
     .result = RunResult{Ending::Failed, 43, "Aborted because conversion error!"}},
    {.name = "RestartAfter13WaitsWithoutPassingIdle",
     .steps = {start(), note(13, 5), timer()},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms"} + started(5),
     .activeAtEnd = true,
     .cancelAtEnd = false},
    {.name = "RestartAfter44PassesIdleAndBeeps",
     .steps = {start(), note(10, 44)},
     .calls = kPrepared + started(0) + kRepeat44Shown + started(0),
     .activeAtEnd = true,
     .cancelAtEnd = false},
    {.name = "CancelDuringTheWaitStartsTheCancelledRunAtOnce",
     .steps = {start(), note(13, 5), cancel(), timer()},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms", "timer stopped"} + started(5),
     .activeAtEnd = true,
     .cancelAtEnd = true},
    {.name = "CancelBeforeTheRepeatCarriesOver",
     .steps = {start(), cancel(), note(13, 5), timer()},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms"} + started(5),
     .activeAtEnd = true,
     .cancelAtEnd = true},
    {.name = "WindowRestartAfter44ClearsTheCancel",
     .steps = {start(), cancel(), note(10, 44)},
     .calls = kPrepared + started(0) + kRepeat44Shown + started(0),
     .activeAtEnd = true,
     .cancelAtEnd = false},
    {.name = "CommandLineCancelOutlivesTheRestartAfter44",
     .steps = {start(), cancel(), note(10, 44)},
     .calls = kPrepared + started(0) + kRepeat44Shown + started(0),
     .activeAtEnd = true,
     .cancelAtEnd = true,
     .policy = commandLine()},
    {.name = "RestartBoundEndsAfterThe13ThatExceedsIt",
     .steps = {start(), note(13, 0), timer(), note(13, 0)},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms"} + started(0) + kRepeatShown + kIdle +
              gaveUp("Gave up after 1 restart because of communication errors!"),
     .result = RunResult{Ending::RestartsExhausted, 30, "Gave up after 1 restart because of communication errors!"},
     .policy = bound(1)},
    {.name = "RestartBoundEndsAt44WithoutANewRun",
     .steps = {start(), note(10, 44)},
     .calls =
         kPrepared + started(0) + kRepeat44Shown + gaveUp("Gave up after 0 restarts because of programming errors!"),
     .result = RunResult{Ending::RestartsExhausted, 44, "Gave up after 0 restarts because of programming errors!"},
     .policy = bound(0)},
    {.name = "PortFailureIsExplainedAfterItsLogLine",
     .steps = {start(), openFails(PortOpenFailure::InUse), note(10, 10)},
     .calls = kPrepared + started(0) + kFailed +
              Calls{"log: " + kNotReady,
                    "port failure in-use: Serial port \"COM9\" is in use by another program: close that program and "
                    "try again.",
                    "status: " + kNotReady, "info: " + kNotReady},
     .result = RunResult{Ending::Failed, 10, kNotReady}},
    {.name = "PortFailureWithoutAKnownReasonOnlyAborts",
     .steps = {start(), note(10, 10)},
     .calls =
         kPrepared + started(0) + kFailed + Calls{"log: " + kNotReady, "status: " + kNotReady, "info: " + kNotReady},
     .result = RunResult{Ending::Failed, 10, kNotReady}},
    {.name = "ASlowAdapterIsToldOncePerRunBeforeWhatFollowsTheOpening",
     .steps = {start(), openedWithLatencyTimer(16), note(1, 42), note(13, 5), timer(), openedWithLatencyTimer(16),
               note(1, 50)},
     .calls = kPrepared + started(0) + Calls{kSlowAdapterHint, "log: Progress 42%", "progress 42", "title: 42%"} +
              kRepeatShown + Calls{"timer 1500 ms"} + started(5) +
              Calls{"log: Progress 50%", "progress 50", "title: 50%"},
     .activeAtEnd = true},
    // Not only in the first run after the program started.
    {.name = "ASlowAdapterIsToldInEveryRunTheUserStarts",
     .steps = {start(), openedWithLatencyTimer(16), note(10, 20), start(), openedWithLatencyTimer(16), note(1, 42)},
     .calls = kPrepared + started(0) + Calls{kSlowAdapterHint} + kFailed + kCancelledShown + kPrepared + started(0) +
              Calls{kSlowAdapterHint, "log: Progress 42%", "progress 42", "title: 42%"},
     .activeAtEnd = true},
    {.name = "AnAdapterAt2MsIsNotMentioned",
     .steps = {start(), openedWithLatencyTimer(2), note(1, 42)},
     .calls = kPrepared + started(0) + Calls{"log: Progress 42%", "progress 42", "title: 42%"},
     .activeAtEnd = true},
    {.name = "CloseDuringARunAnsweredNoChangesNothing",
     .steps = {start(), closeWindow()},
     .calls = kPrepared + started(0) + Calls{kCloseQuestion},
     .activeAtEnd = true,
     .cancelAtEnd = false,
     .answer = false},
    {.name = "CloseDuringTheWaitStopsTheRestartAndCancels",
     .steps = {start(), note(13, 5), closeWindow(), timer(), note(10, 20)},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms", kCloseQuestion, "timer stopped"},
     .cancelAtEnd = true},
    {.name = "CloseWhileIdleAsksNothing", .steps = {closeWindow()}, .calls = {}},
    {.name = "UpdateAsksToSaveMeasurementsOutsideInternalMode",
     .steps = {update()},
     .calls = Calls{"ask: Do you save your measurements ?\r\nDo you really continue without saving ?"} + kPrepared +
              started(0),
     .activeAtEnd = true,
     .fileMode = 0},
    {.name = "UpdateAnsweredNoStartsNothing",
     .steps = {update()},
     .calls = Calls{"ask: This update clears all measurements!\r\nDo you really continue ?"},
     .clears = true,
     .answer = false},
    {.name = "UpdateInInternalModeAsksNothing",
     .steps = {update()},
     .calls = kPrepared + started(0),
     .activeAtEnd = true},
    // A window message or a late post that looks like a notification must never show an outcome.
    {.name = "NotificationsWhileIdleAreIgnored",
     .steps = {note(0, 0), note(1, 50), note(10, 44), note(13, 0), timer()},
     .calls = {},
     .result = RunResult{}},
    {.name = "NothingAfterTheFinalNotificationCounts",
     .steps = {start(), note(1, 42), note(10, 20), note(0, 0), note(1, 60)},
     .calls = kPrepared + started(0) + Calls{"log: Progress 42%", "progress 42", "title: 42%"} + kFailed +
              Calls{"log: Process cancelled!", "status: Process cancelled!", "info: Process cancelled!"},
     .result = RunResult{Ending::Failed, 20, "Process cancelled!"}},
    {.name = "NothingDuringTheWaitBeforeARestartCounts",
     .steps = {start(), note(13, 5), note(0, 0), note(1, 30)},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms"},
     .activeAtEnd = true},
    // What a view that prints is told besides the three channels.
    {.name = "APrintingViewIsToldTheProgressLineAndTheBoxTextItLogged",
     .steps = {start(), workerSelects(1), note(1, 42), note(0, 0)},
     .calls = kPrepared + started(0) +
              Calls{"progress log: Progress 42%", "progress 42", "title: 42%", "progress 100", "idle", kIdleTitle,
                    "log: " + kDone, "status: " + kDone, "logged info: " + kDone},
     .printing = true},
    {.name = "APrintingViewGetsABoxTextThatWasNotLoggedAsSuch",
     .steps = {start(), note(12, 17), note(10, 43)},
     .calls = kPrepared + started(0) + Calls{"log: Aborted because conversion error at line  17 !"} + kFailed +
              Calls{"info: Aborted because conversion error!"},
     .printing = true},
    {.name = "APrintingViewIsToldEachRestartWithItsCauseBeforeTheRunStarts",
     .steps = {start(), note(13, 5), timer(), note(10, 44)},
     .calls = kPrepared + started(0) + kRepeatShown + Calls{"timer 1500 ms"} + restarted(5, 1, 30) + kRepeat44Shown +
              restarted(0, 2, 44),
     .activeAtEnd = true,
     .policy = commandLine(),
     .printing = true},
    // The application's class and version are the first read; the bootloader's follow.
    {.name = "APrintingViewGetsTheIdentityBeforeTheUpdateClassLine",
     .steps = std::vector<Step>{start()} + applicationNotes() + applicationNotes() + bootloaderNotes(),
     .calls = kPrepared + started(0) + kApplicationRead + kApplicationRead + kBootloaderRead +
              identityThenUpdateClass(
                  "class 26133 version 848, bootloader 3 version 1, platform 15 print 19 info 7 update class 26133"),
     .activeAtEnd = true,
     .printing = true},
    {.name = "TheIdentityIsThatOfTheRunAtHand",
     .steps =
         std::vector<Step>{start()} + applicationNotes() + std::vector<Step>{note(13, 0), timer()} + bootloaderNotes(),
     .calls = kPrepared + started(0) + kApplicationRead + kRepeatShown + Calls{"timer 1500 ms"} + restarted(0, 1, 30) +
              kBootloaderRead +
              identityThenUpdateClass(
                  "class - version -, bootloader 3 version 1, platform 15 print 19 info 7 update class 26133"),
     .activeAtEnd = true,
     .printing = true},
    {.name = "UpdateDuringARunIsIgnored",
     .steps = {start(), update(), start()},
     .calls = kPrepared + started(0),
     .activeAtEnd = true},
};

// CancelRequested is shared by the whole process and outlives a controller. Some cases end with it
// set, so it is cleared on both sides of a test.
class RunControllerTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { CancelRequested = false; }
    void TearDown() override { CancelRequested = false; }
};

// Plays the steps of one case into a real controller and compares what reached the view. The
// factory adds its own entry to the same list, which puts the creation of a worker in order with
// the view's calls.
TEST_P(RunControllerTest, TurnsStepsIntoViewCalls) {
    const Case& c = GetParam();
    RecordingView view;
    view.answer = c.answer;
    view.printing = c.printing;
    ImageStore store;
    RunSetup setup;
    // The factory replaces both pointers each time it is called, so OpenFails and Opened write to
    // the context of the latest worker, after a restart too.
    std::shared_ptr<PortOpenError> openError;  // the current worker's
    std::shared_ptr<std::optional<int>> latencyTimer;
    // Returns no worker, so nothing runs in the background and the notifications are those the
    // steps send. The locals caught by reference are declared before the controller and so outlive
    // it.
    setup.WorkerClass = [&view, &openError, &latencyTimer](WorkerContext ctx, int32_t cmd,
                                                           std::string port) -> std::unique_ptr<TCommThread> {
        EXPECT_EQ(port, "COM9");
        openError = ctx.openError;
        latencyTimer = ctx.latencyTimerMs;
        view.calls.push_back("worker " + std::to_string(cmd));
        return nullptr;
    };
    // Lent by pointer and changed later by WorkerSelects, so the store has to live as long as the
    // controller.
    setup.store = &store;
    setup.settings.FileMode = c.fileMode;
    setup.settings.ClearsMeasurements = c.clears;
    setup.policy = c.policy;
    RunController controller(view, std::move(setup));

    for (const Step& s : c.steps) {
        switch (s.kind) {
            case Step::Update: controller.updateClicked(); break;
            case Step::Start:
                // A value returned by prepareSource keeps the run from starting.
                if (!controller.prepareSource({}).has_value()) controller.startRun();
                break;
            case Step::Note: controller.handle({s.code, s.value}); break;
            case Step::Timer: controller.timerElapsed(); break;
            case Step::Cancel: controller.cancel(); break;
            case Step::Close: controller.closeQuery(); break;
            case Step::WorkerSelects: store.SelectedImage = s.value; break;
            case Step::OpenFails:
                // Null until a worker has been created, so such a step must come after start().
                // ASSERT leaves the test here instead of writing through a null pointer.
                ASSERT_NE(openError, nullptr);
                openError->reason = static_cast<PortOpenFailure>(s.value);
                break;
            case Step::Opened:
                ASSERT_NE(latencyTimer, nullptr);
                *latencyTimer = s.value;
                break;
        }
    }

    // Order and number both count: one extra, missing or swapped call fails the case.
    EXPECT_EQ(view.calls, c.calls);
    EXPECT_EQ(controller.active(), c.activeAtEnd);
    if (c.cancelAtEnd) {
        EXPECT_EQ(CancelRequested.load(), *c.cancelAtEnd);
    }
    // A default RunResult{} is a check as well: notifications that arrive while idle must leave
    // the result as it was.
    if (c.result) {
        EXPECT_EQ(controller.result().ending, c.result->ending);
        EXPECT_EQ(controller.result().outcome, c.result->outcome);
        EXPECT_EQ(controller.result().text, c.result->text);
    }
}

// The box is read when the attempt starts; its restarts, after a communication error and
// through idle after a programming error, keep that choice whatever the box says by then.
TEST(RunControllerReadInfo, TheChoiceAtTheStartHoldsForEveryRestart) {
    // Both choices are tried, so a controller that used a fixed value would fail in one of the two
    // rounds.
    for (const bool atStart : {false, true}) {
        RecordingView view;
        ImageStore store;
        RunSetup setup;
        std::vector<bool> readInfoOnly;  // of each worker started
        setup.WorkerClass = [&](WorkerContext ctx, int32_t, std::string) -> std::unique_ptr<TCommThread> {
            // The choice travels in the worker's context; noting it at each creation gives one
            // entry per run.
            readInfoOnly.push_back(ctx.options.ReadInfoOnly);
            return nullptr;
        };
        setup.store = &store;
        setup.settings.FileMode = 1;
        RunController controller(view, std::move(setup));
        // Set before the start and reversed right after it, so a later look at the box would put
        // the opposite value into the list.
        view.readInfoBox = atStart;
        ASSERT_FALSE(controller.prepareSource({}).has_value());
        controller.startRun();
        view.readInfoBox = !atStart;
        // The second worker comes with the timer after {13, 5}, the third directly with {10, 44}.
        // With the first start that makes the three entries expected below.
        controller.handle({13, 5});
        controller.timerElapsed();
        controller.handle({10, 44});
        EXPECT_EQ(readInfoOnly, std::vector<bool>(3, atStart)) << "box at the start: " << atStart;
    }
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, RunControllerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardel

// The generic worker against a scripted port: frames, lines, retries, progress and run endings.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <new>
#include <thread>

#include "FakePort.h"
#include "RecordingSink.h"
#include "ScriptedWorker.h"
#include "engine/uExceptions1V0.h"

namespace ardel::test {
namespace {

// The command number given to each worker; kEndings expects it back as the value of kDone and
// kRepeat.
constexpr int32_t kCmd = 7;

// Fixture that joins a worker to a scripted wire and a recording sink. Both are shared pointers,
// so a test can still inspect them after the worker and its port are gone. worker() gives a worker
// that opens its port through the context, attached() one that already has it.
class WorkerTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeWire> wire = std::make_shared<FakeWire>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::atomic<bool> cancel{false};
    bool portOpens = true;
    std::string openedName;
    int openedBaud = 0;

    // The context points to `cancel` and its openPort captures the fixture, so a worker must have
    // ended before the test returns. A null handle plays the port that does not open.
    WorkerContext context() {
        WorkerContext ctx;
        ctx.sink = sink;
        ctx.cancel = &cancel;
        ctx.openPort = [this](const std::string& name, int baud) -> PortHandle {
            openedName = name;
            openedBaud = baud;
            if (!portOpens) return nullptr;
            return std::make_unique<FakePort>(wire);
        };
        return ctx;
    }
    std::unique_ptr<ScriptedWorker> worker() {
        // Lets the sink ask, at the moment of a post, whether the port is closed already;
        // closedAtLastPost() in the Endings test depends on it. The lambda holds its own reference
        // to the wire.
        sink->portClosed = [w = wire] { return w->closed; };
        return std::make_unique<ScriptedWorker>(context(), kCmd, "ttyTEST");
    }
    // A worker with an open port, for calling the exchange operations directly.
    std::unique_ptr<ScriptedWorker> attached() {
        auto w = worker();
        // Attaching the port directly bypasses Execute(), so the two wake-up frames of a run do
        // not appear in wire->writes.
        w->attach(std::make_unique<FakePort>(wire));
        return w;
    }
};

// Runs f and returns the outcome code it raised, or -1 when it returned.
template <typename F>
int outcomeOf(F&& f, std::string* message = nullptr) {
    // Only EArdel is turned into a code. Any other exception passes through and fails the test.
    try {
        f();
    } catch (const EArdel& e) {
        if (message) *message = e.what();
        return e.iException;
    }
    return -1;
}

// ---- command frames ----

TEST_F(WorkerTest, IdentifyFrameOnTheWire) {
    auto w = attached();
    wire->answer(identifyAnswer(26133, 0x0350));
    EXPECT_TRUE(w->sendCommand(true, command::kIdentify));
    ASSERT_EQ(wire->writes.size(), 1u);
    // Eight bytes: the command in the first, the check byte in the last, which is the one
    // withBadCrc() alters.
    EXPECT_EQ(wire->writes[0], (std::vector<uint8_t>{0x81, 0, 0, 0, 0, 0, 0, 0xAA}));
}

TEST_F(WorkerTest, FrameWithoutAnswerSucceedsWithoutReading) {
    auto w = attached();
    EXPECT_TRUE(w->sendCommand(false, command::kWakeUp));
    // The success comes from the write alone, as nothing was queued on the wire and nothing was
    // read.
    EXPECT_EQ(wire->reads, 0);
    ASSERT_EQ(wire->writes.size(), 1u);
    EXPECT_EQ(wire->writes[0], std::vector<uint8_t>(8, 0));
}

struct FrameCase {
    const char* name;
    // One entry per attempt, in order. An empty entry is an attempt without an answer, and so is
    // each attempt after the list has run out.
    std::vector<std::vector<uint8_t>> answers;
    int expectedOutcome;  // -1: success
    size_t expectedWrites;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// Flips one bit of the last byte. The frame is taken by value, so kGood keeps its valid check
// byte; it must have at least 8 bytes.
std::vector<uint8_t> withBadCrc(std::vector<uint8_t> f) {
    f[7] ^= 0x01;
    return f;
}

// These frames are built at program start in the order written here, so they must stay above
// kFrameCases, which copies them.
const auto kGood = identifyAnswer(26133, 0x0350);
const auto kBadCrc = withBadCrc(kGood);
const auto kShort = std::vector<uint8_t>(kGood.begin(), kGood.begin() + 7);
// Carries the same numbers as kGood, 0x6615 = 26133 and 0x0350, so that the flag 0x20 is what
// makes the difference.
const auto kDeviceException = answerFrame(0x20, {0, 0x66, 0x15, 3, 0x50, 0});

// Five attempts are the limit, so the fourth case succeeds on the very last one. A device
// exception is not retried: the good frame queued behind it stays unread. The last case shows that
// the check byte is examined before the flag, because the damaged exception frame only costs one
// more attempt.
const FrameCase kFrameCases[] = {
    {"FiveBadCrcsEndWith30", {kBadCrc, kBadCrc, kBadCrc, kBadCrc, kBadCrc}, outcome::kNoAnswer, 5},
    {"SilenceEndsWith30", {}, outcome::kNoAnswer, 5},
    {"FourFailuresThenSuccess", {kBadCrc, kShort, {}, kBadCrc, kGood}, -1, 5},
    {"ExceptionFlagEndsAtOnce", {kDeviceException, kGood}, outcome::kDeviceException, 1},
    {"ExceptionFlagAfterBadCrc", {kBadCrc, kDeviceException}, outcome::kDeviceException, 2},
    {"BadCrcWinsOverExceptionFlag", {withBadCrc(kDeviceException), kGood}, -1, 2},
};

class FrameAttempts : public WorkerTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameAttempts, RetriesAndOutcome) {
    const FrameCase& c = GetParam();
    // Answers are queued before the command is sent, since the exchange takes them from the wire
    // as it goes.
    for (const auto& a : c.answers) wire->answer(a);
    auto w = attached();
    std::string message;
    EXPECT_EQ(outcomeOf([&] { w->sendCommand(true, command::kIdentify); }, &message), c.expectedOutcome);
    EXPECT_EQ(wire->writes.size(), c.expectedWrites);
    if (c.expectedOutcome == outcome::kDeviceException) {
        EXPECT_EQ(message, "ARDEL Exception!");
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameAttempts, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The logger needs the 100 ms between attempts; after the last one there is nothing to wait for.
TEST_F(WorkerTest, AttemptsAreAtLeast100msApartAndTheLastIsNotWaitedAfter) {
    using Clock = std::chrono::steady_clock;
    auto w = attached();
    // Nothing is queued on the wire, so both a command and a record line go through all five
    // attempts.
    const std::function<void()> exchanges[] = {
        [&] { w->sendCommand(true, command::kIdentify); },
        [&] { w->sendLine(":0100000531C9", 1, true); },
    };
    for (const auto& exchange : exchanges) {
        // Forgets the previous exchange, so that the count of five and the gaps belong to this one
        // alone.
        wire->writeTimes.clear();
        EXPECT_EQ(outcomeOf(exchange), outcome::kNoAnswer);
        const auto ended = Clock::now();
        ASSERT_EQ(wire->writeTimes.size(), 5u);
        // Five attempts have four gaps, each measured from write to write.
        for (size_t i = 1; i < wire->writeTimes.size(); ++i)
            EXPECT_GE(wire->writeTimes[i] - wire->writeTimes[i - 1], std::chrono::milliseconds(100))
                << "attempt " << i + 1;
        EXPECT_LT(ended - wire->writeTimes.back(), std::chrono::milliseconds(100)) << "a pause after the last attempt";
    }
}

// With one byte missing only 7 of 8 go out. The attempt then ends before reading, so the good
// answer in the queue is never used and all five attempts fail. For a record line the same short
// write ends the run, as LineShortWrite below expects.
TEST_F(WorkerTest, ShortFrameWriteIsAFailedAttempt) {
    wire->writeShortBy = 1;
    wire->answer(kGood);
    auto w = attached();
    EXPECT_EQ(outcomeOf([&] { w->sendCommand(true, command::kIdentify); }), outcome::kNoAnswer);
    EXPECT_EQ(wire->writes.size(), 5u);
    EXPECT_EQ(wire->reads, 0);
}

// ---- serial call failures end the run at once, for frames and lines alike ----

struct SerialFailure {
    const char* name;
    // Sets the one failure flag of the case; a plain function pointer is enough because the
    // lambdas capture nothing.
    void (*breakWire)(FakeWire&);
    // True sends a record line, false a command frame.
    bool recordLine;
    const char* expectedMessage;
};
void PrintTo(const SerialFailure& c, std::ostream* os) { *os << c.name; }

const SerialFailure kSerialFailures[] = {
    {"FrameClear", [](FakeWire& w) { w.failClear = true; }, false, "ClearCommError"},
    {"FramePurge", [](FakeWire& w) { w.failPurge = true; }, false, "PurgeComm"},
    {"FrameWrite", [](FakeWire& w) { w.failWrite = true; }, false, "WriteFile"},
    {"FrameRead", [](FakeWire& w) { w.failRead = true; }, false, "ReadFile"},
    {"LineClear", [](FakeWire& w) { w.failClear = true; }, true, "ClearCommError"},
    {"LinePurge", [](FakeWire& w) { w.failPurge = true; }, true, "PurgeComm"},
    {"LineWrite", [](FakeWire& w) { w.failWrite = true; }, true, "WriteFile"},
    {"LineShortWrite", [](FakeWire& w) { w.writeShortBy = 1; }, true, "WriteFile <> txCnt"},
    {"LineRead", [](FakeWire& w) { w.failRead = true; }, true, "ReadFile"},
};

class SerialFailures : public WorkerTest, public ::testing::WithParamInterface<SerialFailure> {};

// The line is sent with false as its last argument and the failure is raised all the same: that
// argument governs only the missing answer, not a failing serial call.
TEST_P(SerialFailures, RaiseElevenWithTheCallNameWithoutRetry) {
    const SerialFailure& c = GetParam();
    c.breakWire(*wire);
    auto w = attached();
    std::string message;
    const int code = outcomeOf(
        [&] {
            if (c.recordLine)
                w->sendLine(requestLine(request::kStartGen23, 0), 1, false);
            else
                w->sendCommand(true, command::kIdentify);
        },
        &message);
    EXPECT_EQ(code, outcome::kSerialCall);
    EXPECT_EQ(message, c.expectedMessage);
    // Whether a write or read was recorded depends on which call fails, so the test sets only an
    // upper bound; a second one would mean a retry.
    EXPECT_LE(wire->writes.size(), 1u);
    EXPECT_LE(wire->reads, 1);
}

INSTANTIATE_TEST_SUITE_P(Calls, SerialFailures, ::testing::ValuesIn(kSerialFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- cancel ----

TEST_F(WorkerTest, CancelBeforeFirstAttemptWritesNothing) {
    // The flag is up before the first attempt, so neither kind of exchange may touch the wire. The
    // line raises the cancel although it was asked not to raise for a missing answer.
    cancel = true;
    auto w = attached();
    EXPECT_EQ(outcomeOf([&] { w->sendCommand(true, command::kIdentify); }), outcome::kCancelled);
    EXPECT_EQ(outcomeOf([&] { w->sendLine(":0100000531C9", 1, false); }), outcome::kCancelled);
    EXPECT_TRUE(wire->writes.empty());
}

TEST_F(WorkerTest, CancelDuringFailedAttemptEndsAtTheNextAttempt) {
    // The cancel arrives during the second read. That attempt still runs to its end, and the check
    // before the third one raises, which leaves two writes.
    wire->onRead = [this](int readNo) {
        if (readNo == 2) cancel = true;
    };
    auto w = attached();
    EXPECT_EQ(outcomeOf([&] { w->sendCommand(true, command::kIdentify); }), outcome::kCancelled);
    EXPECT_EQ(wire->writes.size(), 2u);
}

// ---- record lines ----

TEST_F(WorkerTest, LineWithoutAnswerIsWrittenAndNotRead) {
    auto w = attached();
    // A leftover count from an earlier exchange, which a line without an answer must reset to 0.
    w->FRxCnt = 13;
    EXPECT_TRUE(w->exchangeLine(":0100000533C7", 0));
    EXPECT_EQ(w->FRxCnt, 0);
    EXPECT_EQ(wire->reads, 0);
    ASSERT_EQ(wire->writes.size(), 1u);
    EXPECT_EQ(wire->written(0), ":0100000533C7");
}

// Its text is ":010000055AA0": 01 + 00 + 00 + 05 + 5A = 60 in hex, and the checksum A0 brings the
// sum to 100. It must be defined before kLineCases, which is built from it at program start.
const std::string kStartAnswer = requestLine(0x5A, 0);  // any valid one-byte record

// Works on a copy; `pos` must lie within the string.
std::string withChar(std::string s, size_t pos, char c) {
    s[pos] = c;
    return s;
}

struct LineCase {
    const char* name;
    std::vector<std::string> answers;
    bool expectedResult;
    size_t expectedWrites;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// A complete answer with one data byte has 13 characters: colon, 2 for the count, 4 for the
// address, 2 for the type, 2 for the data and 2 for the checksum. Position 12 is thus the last
// checksum digit, and changing it makes the sum wrong. In the last case three answers are too
// short and two have a wrong checksum: ":01000005AA" would need 50, not AA or 51.
const LineCase kLineCases[] = {
    {"ValidAnswer", {kStartAnswer}, true, 1},
    {"FirstCharacterNotExamined", {withChar(kStartAnswer, 0, '#')}, true, 1},
    {"ShortAnswerIsRetried", {kStartAnswer.substr(0, 12), kStartAnswer}, true, 2},
    {"BadChecksumIsRetried", {withChar(kStartAnswer, 12, kStartAnswer[12] == '0' ? '1' : '0'), kStartAnswer}, true, 2},
    {"FiveBadAnswersFail", {"", ":0", ":01000005", ":01000005AAAA", ":01000005AA51"}, false, 5},
};

class LineAttempts : public WorkerTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineAttempts, RetriesAndResult) {
    const LineCase& c = GetParam();
    for (const auto& a : c.answers) wire->answer(a);
    auto w = attached();
    // With false as the last argument, five failed attempts give a false result instead of an
    // exception.
    EXPECT_EQ(w->sendLine(":0100000531C9", 1, false), c.expectedResult);
    EXPECT_EQ(wire->writes.size(), c.expectedWrites);
    EXPECT_EQ(w->FRxCnt, 13);  // the expected length once a read was made, whatever arrived
    if (c.expectedResult) {
        // The last queued answer is the accepted one; what failed attempts left behind must be
        // gone.
        EXPECT_EQ(w->getRxLine(), c.answers.back());
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LineAttempts, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Same silence as in the line cases above, but with true as the last argument the fifth failure
// raises.
TEST_F(WorkerTest, FailingLineRaisesThirtyOnlyWhenAsked) {
    auto w = attached();
    EXPECT_EQ(outcomeOf([&] { w->sendLine(":0100000531C9", 1, true); }), outcome::kNoAnswer);
    EXPECT_EQ(wire->writes.size(), 5u);
}

TEST_F(WorkerTest, RequestInfoSendsTheRequestAndDecodesTheAnswer) {
    RecordBuffer info;
    // Six data bytes, matching the length that requestInfo() is told to expect below.
    info.count = 6;
    info.type = record::kRequest;
    const uint8_t data[] = {0x00, 0x0F, 0x00, 0x13, 0x12, 0x34};
    std::copy(std::begin(data), std::end(data), info.data.begin());
    std::string answer;
    buildLine(info, answer);
    wire->answer(answer);
    auto w = attached();
    w->requestInfo(request::kDeviceInfo, 0, 6);
    // 01 + 00 + 00 + 05 + 20 = 26 in hex, so the checksum is DA.
    EXPECT_EQ(wire->written(0), ":0100000520DA");
    EXPECT_TRUE(std::equal(std::begin(data), std::end(data), w->FRecord.data.begin()));
}

TEST_F(WorkerTest, RequestInfoCarriesTheAddressHighByteFirst) {
    auto w = attached();
    // No answer is queued, so the call must end with an outcome. Only the request that went out
    // before it matters here.
    EXPECT_EQ(outcomeOf([&] { w->requestInfo(request::kUpdateInfo, 0x0060, 64); }), outcome::kInvalidInfoAnswer);
    // The address 0x0060 appears as "0060" after the count.
    EXPECT_EQ(wire->written(0), ":01006005306A");
}

TEST_F(WorkerTest, RequestInfoRaises46WhenNoAnswerOrUnparsable) {
    auto w = attached();
    // After five silent attempts the caller gets the outcome of the information request, not the
    // general kNoAnswer.
    EXPECT_EQ(outcomeOf([&] { w->requestInfo(request::kDeviceInfo, 0, 1); }), outcome::kInvalidInfoAnswer);
    EXPECT_EQ(wire->writes.size(), 5u);

    // "00" -> "0x": the checksum takes the non-digit as the digit before it, the parser rejects it.
    const std::string answer = requestLine(0x00, 0);  // ":0100000500FA"
    // Makes sure that position 10 is the second data digit before it is replaced.
    ASSERT_EQ(answer.substr(9, 2), "00");
    wire->writes.clear();
    wire->answer(withChar(answer, 10, 'x'));
    EXPECT_EQ(outcomeOf([&] { w->requestInfo(request::kDeviceInfo, 0, 1); }), outcome::kInvalidInfoAnswer);
    // One write only: the line exchange accepted the answer, so it was not retried, and the
    // failure came from parsing it afterwards.
    EXPECT_EQ(wire->writes.size(), 1u);
}

// ---- progress ----

struct ProgressCase {
    int32_t before, index, total;
    int32_t expected;  // FnProgres afterwards
    bool expectPosted;
};
void PrintTo(const ProgressCase& c, std::ostream* os) { *os << c.before << ": " << c.index << "/" << c.total; }

// The expected values fit a factor of 99 with truncation: 1787 * 99 / 1788 = 98.9, giving 98, and
// 2000 * 99 / 1788 = 110, clamped to 99. In the last case 30000000 * 99 = 2970000000 does not fit
// in 32 bits and wraps to -1324967296.
const ProgressCase kProgressCases[] = {
    {0, 5, 0, 0, false},  // division by zero absorbed, equal to last value
    {40, 5, 0, 0, true},           {0, 1787, 1788, 98, true}, {0, 0, 1788, 0, false},  // a first 0 is not posted
    {98, 1787, 1788, 98, false},    // equal values are not posted again
    {0, 2000, 1788, 99, true},      // clamped, 100 never posted
    {50, -5, 10, 0, true},          // clamped below
    {50, INT32_MIN, -1, 0, true},   // overflowing quotient absorbed like total 0
    {0, 30000000, 1788, 0, false},  // 32-bit product wraps negative, clamped to 0
};

class Progress : public WorkerTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(Progress, PostsOnlyChangedClampedPercent) {
    const ProgressCase& c = GetParam();
    auto w = worker();
    // Stands for the percentage of the previous call, with which the new one is compared before
    // posting.
    w->FnProgres = c.before;
    w->setProgress(c.index, c.total);
    EXPECT_EQ(w->FnProgres, c.expected);
    const auto posted = sink->values(note::kProgress);
    // When the percentage did not change, the sink must have received no progress notification at
    // all.
    EXPECT_EQ(posted, c.expectPosted ? std::vector<int32_t>{c.expected} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, Progress, ::testing::ValuesIn(kProgressCases));

// ---- run endings ----

struct EndingCase {
    const char* name;
    bool portOpens;
    // Runs as the worker's procedure; null means a procedure that does nothing.
    std::function<void(ScriptedWorker&)> body;
    Notification expectedFinal;
    // Two wake-up frames precede the body of each run whose port opened, hence 2 even where the
    // body throws at once.
    size_t expectedWrites;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// Only the missing answer leads to kRepeat, with the command number as its value. Another EArdel
// gives kFailed with its own code, and an exception of any other type, even a thrown int, gives
// kFailed with 0.
const EndingCase kEndings[] = {
    {"Success", true, nullptr, {note::kDone, kCmd}, 2},
    {"SilentLoggerRepeats",
     true,
     [](ScriptedWorker& w) { w.sendCommand(true, command::kIdentify); },
     {note::kRepeat, kCmd},
     2 + 5},
    {"OutcomeOtherThan30",
     true,
     [](ScriptedWorker&) { throw EArdel(outcome::kEchoDiffers); },
     {note::kFailed, outcome::kEchoDiffers},
     2},
    {"ForeignException", true, [](ScriptedWorker&) { throw std::bad_alloc(); }, {note::kFailed, 0}, 2},
    {"NonStandardException", true, [](ScriptedWorker&) { throw 42; }, {note::kFailed, 0}, 2},
    {"PortDoesNotOpen", false, nullptr, {note::kFailed, outcome::kPortNotReady}, 0},
};

class Endings : public WorkerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(Endings, ExactlyOneFinalNotificationAfterThePortIsClosed) {
    const EndingCase& c = GetParam();
    portOpens = c.portOpens;
    auto w = worker();
    w->body = c.body;
    // Called directly, so the run takes place in the test's own thread and is over when the checks
    // begin.
    w->Execute();

    EXPECT_EQ(openedName, "ttyTEST");
    EXPECT_EQ(openedBaud, 9600);
    const auto posted = sink->posted();
    // Must hold before posted.back() is used, which needs at least one entry.
    ASSERT_EQ(sink->finals().size(), 1u);
    EXPECT_EQ(posted.back().code, c.expectedFinal.code);
    EXPECT_EQ(posted.back().value, c.expectedFinal.value);
    EXPECT_EQ(wire->writes.size(), c.expectedWrites);
    if (c.portOpens) {
        // A front end may start the next run on the final notification, so the port has to be free
        // by then.
        EXPECT_TRUE(sink->closedAtLastPost());
        EXPECT_EQ(wire->writes[0], std::vector<uint8_t>(8, 0));
        EXPECT_EQ(wire->writes[1], std::vector<uint8_t>(8, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Endings, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- threads ----

// A procedure that never ends on its own: it keeps failing line exchanges until cancelled.
void untilCancelled(ScriptedWorker& w) {
    // The silent wire makes each line fail, and false keeps that failure from raising, so only the
    // cancel exception leaves the loop.
    for (;;) w.sendLine(":0100000531C9", 1, false);
}

TEST_F(WorkerTest, CancelAndWaitStopsARunningWorker) {
    auto w = worker();
    w->body = untilCancelled;
    // Start() takes over the worker; `w` is empty from here on, and the test follows the run
    // through the sink and the wire.
    TCommThread::Start(std::move(w));
    EXPECT_EQ(TCommThread::activeCount(), 1);
    EXPECT_TRUE(TCommThread::cancelAndWait(std::chrono::seconds(10)));
    // This flag is shared by the whole program and would otherwise still be up for workers of
    // later tests.
    CancelRequested = false;
    EXPECT_EQ(TCommThread::activeCount(), 0);
    ASSERT_EQ(sink->finals().size(), 1u);
    EXPECT_EQ(sink->finals()[0].code, note::kFailed);
    EXPECT_EQ(sink->finals()[0].value, outcome::kCancelled);
    EXPECT_TRUE(wire->closed);  // the worker was freed with its port
}

// A second worker is refused while one runs; once the first has posted its final notification
// (a front end starts the next run on it), a new one starts although the old thread may still
// be freeing itself.
TEST_F(WorkerTest, OnlyOneWorkerRunsAtATime) {
    // Counts the bodies of both the second and the third worker, in their threads, hence atomic.
    // The final value 1 means that the third ran and the refused second never did.
    std::atomic<int> secondRuns{0};
    auto first = worker();
    first->body = untilCancelled;
    ASSERT_TRUE(TCommThread::Start(std::move(first)));
    auto second = worker();
    second->body = [&](ScriptedWorker&) { ++secondRuns; };
    EXPECT_FALSE(TCommThread::Start(std::move(second)));
    EXPECT_EQ(TCommThread::activeCount(), 1);

    // Stops the first worker through the fixture's own flag, leaving the global one alone.
    cancel = true;
    ASSERT_TRUE(sink->waitForFinal(std::chrono::seconds(10)));
    // The third worker uses the same flag and would be cancelled at once if it stayed up.
    cancel = false;
    auto third = worker();
    third->body = [&](ScriptedWorker&) { ++secondRuns; };
    EXPECT_TRUE(TCommThread::Start(std::move(third)));
    // Polls for a second final notification, because the first worker's is already recorded and
    // waitForFinal() could return on that one.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sink->finals().size() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Waits until the worker threads are gone, since they refer to this fixture and to secondRuns.
    EXPECT_TRUE(TCommThread::cancelAndWait(std::chrono::seconds(10)));
    CancelRequested = false;
    EXPECT_EQ(secondRuns, 1);
}

// The procedure's long pauses (2000 ms after the finish request) end as soon as a cancel comes.
TEST_F(WorkerTest, CancelEndsALongPauseAtOnce) {
    using Clock = std::chrono::steady_clock;
    // Tells the test that the body has reached the pause, so that the cancel cannot come before
    // it.
    std::atomic<bool> pausing{false};
    auto w = worker();
    w->body = [&](ScriptedWorker& s) {
        pausing = true;
        s.pause(timing::kRestart);
        // An exchange with the cancel flag up raises kCancelled, so the run ends as cancelled even
        // if the pause merely returns early.
        s.sendCommand(true, command::kIdentify);
    };
    // Runs on the test's own thread object instead of through Start(), so that it can be joined
    // below.
    std::thread t([&] { w->Execute(); });
    while (!pausing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Puts the cancel well inside the pause: 2000 - 100 leaves 1900 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto cancelledAt = Clock::now();
    cancel = true;
    // Kept in a variable and asserted only after the join: a failed ASSERT returns from the test,
    // and destroying a thread that is still joinable would terminate the program.
    const bool ended = sink->waitForFinal(std::chrono::seconds(10));
    const auto took = Clock::now() - cancelledAt;
    t.join();
    ASSERT_TRUE(ended);
    // A generous bound on a loaded machine, still far below the 1900 ms the pause had left.
    EXPECT_LT(took, std::chrono::milliseconds(500));
    ASSERT_EQ(sink->finals().size(), 1u);
    EXPECT_EQ(sink->finals()[0].value, outcome::kCancelled);
}

TEST_F(WorkerTest, ExitWhileAWorkerRunsDoesNotCrash) {
    // The statement starts threads, so this style runs the test program afresh for it instead of
    // merely forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code is the check: a crash during the shutdown that std::exit() starts would give
    // another status than 0.
    EXPECT_EXIT(
        {
            auto w = worker();
            w->body = untilCancelled;
            TCommThread::Start(std::move(w));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            TCommThread::cancelAndWait(std::chrono::seconds(10));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ardel::test

// One port of the service bench on a fake port and fake updates, with short timings: what it tells
// the bench, in which order, and when it runs an update. (The real port and updates: BenchTest.)
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "cli/servicebench/PortAttendant.h"

namespace ardel::cli::bench {
namespace {

using namespace std::chrono_literals;

constexpr AttendantTiming kTiming{10ms, 60ms, 300ms, 5ms, 40ms};
constexpr auto kEventLimit = 10s;  // only catches a hang
constexpr ProbeAnswer kLogger{26133, 0x0340};

// The attendant owns the FakeLine, so the test keeps this state by shared_ptr to steer the port
// and to read the counts, even after the attendant has ended. The atomics may be flipped while the
// attendant probes; refusals is filled before start().
struct LineState {
    std::mutex m;
    std::deque<PortOpenFailure> refusals;  // the opens' answers before one succeeds
    std::atomic<bool> present{true};       // a logger answers
    std::atomic<bool> gone{false};         // the port's node has gone (its entry stays)
    std::atomic<int> opens{0};
    std::atomic<int> probesWhileClosed{0};
    bool open = false;
};

class FakeLine : public LoggerLine {
public:
    explicit FakeLine(std::shared_ptr<LineState> s) : FState(std::move(s)) {}
    PortOpenError open() override {
        std::lock_guard lock(FState->m);
        ++FState->opens;
        if (FState->gone) return {PortOpenFailure::NoSuchPort, 2, "gone"};
        if (!FState->refusals.empty()) {
            const PortOpenFailure r = FState->refusals.front();
            // NoSuchPort stays at the front and answers the later opens too, while the other
            // refusals are used up one by one: {InUse, InUse, InUse} refuses three opens and the
            // fourth succeeds.
            if (r != PortOpenFailure::NoSuchPort) FState->refusals.pop_front();
            return {r, 1, "refused"};
        }
        FState->open = true;
        return {};
    }
    ProbeResult probe() override {
        std::lock_guard lock(FState->m);
        if (!FState->open) ++FState->probesWhileClosed;
        // A gone port is reported with the flag set, which tells it from mere silence, the empty
        // result below. It is looked at before present, since a logger can't answer through a port
        // that has gone.
        if (FState->gone) return {true, std::nullopt};
        if (FState->present) return {false, kLogger};
        return {};
    }
    void close() override {
        std::lock_guard lock(FState->m);
        FState->open = false;
    }

private:
    std::shared_ptr<LineState> FState;
};

// An update that prints one line and runs until the test lets it end or it is cancelled.
struct UpdateState {
    std::mutex m;
    std::condition_variable changed;
    int started = 0;
    // A count, not a flag: with finished at 1 the first update ends while a second one still waits
    // for 2.
    int finished = 0;  // the first `finished` updates may end
    bool cancelled = false;
    bool portOpenWhileRunning = false;
};

// readLine() gives one line, then blocks until the test allows the end; its false marks the end of
// the output. wait() then tells the status without blocking.
class FakeUpdate : public RunningUpdate {
public:
    FakeUpdate(std::shared_ptr<UpdateState> s, int ordinal) : FState(std::move(s)), FOrdinal(ordinal) {}
    bool readLine(std::string& line) override {
        if (FPrinted) {
            std::unique_lock lock(FState->m);
            // The wait releases the mutex while it sleeps, so cancel() and finishUpdate() can take
            // it and change what the predicate reads.
            FState->changed.wait(lock, [&] { return FState->finished >= FOrdinal || FState->cancelled; });
            return false;
        }
        FPrinted = true;
        line = R"({"event":"start"})";
        return true;
    }
    void cancel() override {
        std::lock_guard lock(FState->m);
        FState->cancelled = true;
        FState->changed.notify_all();
    }
    int wait() override {
        std::lock_guard lock(FState->m);
        return FState->cancelled ? 20 : 0;
    }

private:
    std::shared_ptr<UpdateState> FState;
    const int FOrdinal;
    bool FPrinted = false;
};

std::string nameOf(const BenchEvent& e) {
    // Indexed by the variant's position, so the names must stand in the order of BenchEvent's
    // alternatives: index 0 gives "Plugged", index 4 "LoggerFound". An alternative added or moved
    // there has to be added or moved here.
    static const char* const names[] = {"Plugged",   "Unplugged",  "PortOpened", "PortNotOpened",  "LoggerFound",
                                        "LoggerLeft", "LoggerAfterRun", "RunStarted", "RunOutput", "RunEnded",
                                        "AttendantEnded", "Notice", "StopAsked"};
    return names[e.index()];
}

class PortAttendantTest : public ::testing::Test {
protected:
    // `taken`: places held by other ports' updates from the start.
    void start(std::optional<int> jobs = std::nullopt, int taken = 0) {
        // The attendant works on these very slots, so in a test that starts several attendants the
        // old one has to be reset before this line replaces them.
        slots = std::make_unique<JobSlots>(jobs);
        for (int i = 0; i < taken; ++i) ASSERT_TRUE(slots->tryTake());
        attendant = std::make_unique<PortAttendant>(
            "ttyUSB0", std::make_unique<FakeLine>(line),
            [this](const std::string&) {
                std::lock_guard lock(update->m);
                // Taken when the attendant asks for the update, so it shows whether close() came
                // before the run.
                update->portOpenWhileRunning = line->open;
                return std::make_unique<FakeUpdate>(update, ++update->started);
            },
            *slots, queue, kTiming);
    }
    // The next event's name (its RunOutput lines passed over); "" when none came in time.
    std::string next(BenchEvent* out = nullptr) {
        for (;;) {
            std::optional<BenchEvent> e = queue.take(std::chrono::steady_clock::now() + kEventLimit);
            if (!e) return "";
            if (std::holds_alternative<RunOutput>(*e)) continue;
            if (out) *out = *e;
            return nameOf(*e);
        }
    }
    // The update started last (or the next one to start) may end.
    void finishUpdate() {
        std::lock_guard lock(update->m);
        ++update->finished;
        update->changed.notify_all();
    }
    // A failed test leaves no update waiting, so that the attendant can end.
    void TearDown() override {
        {
            // The mutex is released before the attendant is reset: a blocked readLine() needs it
            // to wake, and holding it on would keep the attendant from ending.
            std::lock_guard lock(update->m);
            update->cancelled = true;
            update->changed.notify_all();
        }
        attendant.reset();
    }
    int updatesStarted() {
        std::lock_guard lock(update->m);
        return update->started;
    }
    // The attendant goes on by itself for a while (probing every kTiming.probeEvery).
    static void letItProbe(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

    std::shared_ptr<LineState> line = std::make_shared<LineState>();
    std::shared_ptr<UpdateState> update = std::make_shared<UpdateState>();
    BenchQueue queue;
    std::unique_ptr<JobSlots> slots;
    // Declared last, so it is destroyed before the queue and the slots it uses.
    std::unique_ptr<PortAttendant> attendant;
};

TEST_F(PortAttendantTest, ALoggerIsUpdatedOnceAndLeftAloneUntilItGoesThenTheNextOneIs) {
    start();
    EXPECT_EQ(next(), "PortOpened");
    BenchEvent found;
    EXPECT_EQ(next(&found), "LoggerFound");
    EXPECT_EQ(std::get<LoggerFound>(found).answer, kLogger);
    EXPECT_EQ(next(), "RunStarted");
    EXPECT_TRUE(attendant->updating());
    finishUpdate();
    EXPECT_EQ(next(), "RunEnded");
    EXPECT_EQ(next(), "LoggerAfterRun") << "the first answer after the run tells what the logger runs now";
    EXPECT_FALSE(update->portOpenWhileRunning) << "the update opens the port itself";

    letItProbe(10 * kTiming.loggerGoneAfter);  // it keeps answering: left alone
    EXPECT_EQ(updatesStarted(), 1);
    line->present = false;
    // Waiting for LoggerLeft before the answer returns makes sure the silence was long enough to
    // count; after that the same answer is taken as a new logger.
    EXPECT_EQ(next(), "LoggerLeft");
    line->present = true;
    EXPECT_EQ(next(), "LoggerFound");
    EXPECT_EQ(next(), "RunStarted");
    finishUpdate();
    EXPECT_EQ(next(), "RunEnded");
    EXPECT_EQ(updatesStarted(), 2);
}

// A watched folder's link to an adapter that was pulled and plugged in again: the link stays, its
// port goes and comes back, with a logger that is another as far as the bench can tell.
TEST_F(PortAttendantTest, APortThatGoesAndComesBackIsWatchedAgainAndItsLoggerUpdated) {
    start();
    EXPECT_EQ(next(), "PortOpened");
    EXPECT_EQ(next(), "LoggerFound");
    EXPECT_EQ(next(), "RunStarted");
    finishUpdate();
    EXPECT_EQ(next(), "RunEnded");
    EXPECT_EQ(next(), "LoggerAfterRun");
    line->gone = true;
    EXPECT_EQ(next(), "LoggerLeft") << "the logger left alone went with its port";
    const int opensWhileGone = line->opens;
    letItProbe(10 * kTiming.probeEvery);
    EXPECT_GT(line->opens, opensWhileGone) << "tried again while gone";
    EXPECT_EQ(updatesStarted(), 1);
    line->gone = false;
    // The port is reopened without another PortOpened, since the next event must already be
    // LoggerFound.
    EXPECT_EQ(next(), "LoggerFound");
    EXPECT_EQ(next(), "RunStarted");
    finishUpdate();
    EXPECT_EQ(next(), "RunEnded");
    EXPECT_EQ(updatesStarted(), 2);
}

TEST_F(PortAttendantTest, WithoutAFreePlaceTheLoggerWaitsAndRunsOnceOneIsFree) {
    start(1, 1);  // another port's update holds the only place
    EXPECT_EQ(next(), "PortOpened");
    EXPECT_EQ(next(), "LoggerFound");
    letItProbe(10 * kTiming.probeEvery);
    EXPECT_EQ(updatesStarted(), 0);
    EXPECT_FALSE(attendant->updating());
    slots->give();
    // The place is given back before the wake, so the attendant finds it free when it looks again.
    attendant->wake();
    EXPECT_EQ(next(), "RunStarted") << "told once, not for every probe";
    finishUpdate();
    EXPECT_EQ(next(), "RunEnded");
    // Holds only if the attendant gives the place back before it queues RunEnded, since nothing
    // else is waited for here.
    EXPECT_TRUE(slots->tryTake()) << "its place given back";
}

TEST_F(PortAttendantTest, ALoggerThatGoesBeforeAPlaceIsFreeIsNotRun) {
    start(1, 1);
    EXPECT_EQ(next(), "PortOpened");
    EXPECT_EQ(next(), "LoggerFound");
    line->present = false;
    EXPECT_EQ(next(), "LoggerLeft");
    slots->give();
    attendant->wake();
    letItProbe(10 * kTiming.probeEvery);
    EXPECT_EQ(updatesStarted(), 0);
}

TEST_F(PortAttendantTest, AFreshPortIsOpenedPatientlyOnlyWhenItsRefusalCanPass) {
    using F = PortOpenFailure;
    struct Case {
        const char* name;
        std::deque<F> refusals;
        const char* first;
        bool retried;
    };
    // The 1000 refusals have to outlast the attendant's patience; were they used up, the port
    // would open. NoSuchPort and NotASerialPort must end the attempt after a single open.
    const Case cases[] = {
        {"busy, then free", {F::InUse, F::InUse, F::InUse}, "PortOpened", true},
        {"permission set a moment later", {F::PermissionDenied, F::PermissionDenied}, "PortOpened", true},
        {"busy for longer than the bench waits", std::deque<F>(1000, F::InUse), "PortNotOpened", true},
        {"no such port", {F::NoSuchPort}, "PortNotOpened", false},
        {"not a serial port", {F::NotASerialPort}, "PortNotOpened", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line = std::make_shared<LineState>();
        line->refusals = c.refusals;
        // Without a logger no run follows, so the attendant can be reset at once.
        line->present = false;
        start();
        BenchEvent first;
        EXPECT_EQ(next(&first), c.first);
        if (const auto* notOpened = std::get_if<PortNotOpened>(&first)) {
            EXPECT_NE(notOpened->advice.find("ttyUSB0"), std::string::npos) << notOpened->advice;
        }
        // With three InUse answers the fourth open is the one that succeeds, so opens is 4; a
        // NoSuchPort that is not retried leaves it at 1.
        EXPECT_EQ(line->opens > 1, c.retried) << line->opens << " opens";
        // The attendant ends first and the queue is drained after it, so that no late event of
        // this case is taken for the first of the next. A deadline of now takes what is there
        // without waiting.
        attendant.reset();
        while (queue.take(std::chrono::steady_clock::now())) {
        }
    }
}

TEST_F(PortAttendantTest, UnpluggedWhileWaitingItEndsWithoutARun) {
    line->present = false;
    start();
    EXPECT_EQ(next(), "PortOpened");
    attendant->unplugged();
    EXPECT_EQ(next(), "AttendantEnded");
    EXPECT_EQ(updatesStarted(), 0);
    // The port must be closed before AttendantEnded is queued, as the state is checked as soon as
    // that event arrives.
    EXPECT_FALSE(line->open) << "the port is closed";
}

TEST_F(PortAttendantTest, StoppedDuringAnUpdateItLetsItFinishAndTakesNoOther) {
    start();
    EXPECT_EQ(next(), "PortOpened");
    EXPECT_EQ(next(), "LoggerFound");
    EXPECT_EQ(next(), "RunStarted");
    attendant->stopTaking();
    EXPECT_TRUE(attendant->updating()) << "the running update goes on";
    finishUpdate();
    EXPECT_EQ(next(), "RunEnded");
    EXPECT_EQ(next(), "AttendantEnded");
    // Still the one open from before the run: after RunEnded the attendant ends without returning
    // to the port.
    EXPECT_EQ(line->opens, 1) << "not opened again for another logger";
    EXPECT_EQ(line->probesWhileClosed, 0);
}

TEST_F(PortAttendantTest, CancelReachesTheRunningUpdate) {
    start();
    EXPECT_EQ(next(), "PortOpened");
    EXPECT_EQ(next(), "LoggerFound");
    EXPECT_EQ(next(), "RunStarted");
    attendant->cancelRun();
    BenchEvent ended;
    // finishUpdate() is not called, so RunEnded can come only through cancel(); 20 is what
    // FakeUpdate::wait() returns then, and it has to be passed on unchanged.
    EXPECT_EQ(next(&ended), "RunEnded");
    EXPECT_EQ(std::get<RunEnded>(ended).exitStatus, 20);
}

}  // namespace
}  // namespace ardel::cli::bench

// How the main window ends, with a real worker thread held where the test says: the close
// question and the wait while a worker told to stop still runs, and the answer to the end of the
// desktop session, before, during and after a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>

#include "engine/uExceptions1V0.h"
#include "frontend/RunController.h"
#include "frontend/WindowEnd.h"
#include "images/uFWVersions.h"
#include "tests/frontend/RecordingView.h"

namespace ardel {
namespace {

constexpr auto kEndLimit = std::chrono::seconds(60);  // only catches a worker that never ends
const std::string kCloseQuestion = "ask: The update is not finished!\r\nDo you really close the program ?";

// Held before it opens a port until the test lets it go, told to stop or not, as a worker that
// still closes its port is; then it ends as cancelled.
class HeldWorker : public TCommThread {
public:
    HeldWorker(WorkerContext ctx, int32_t cmd, std::string port, std::shared_future<void> letGo)
        : TCommThread(std::move(ctx), cmd, std::move(port)), FLetGo(std::move(letGo)) {}

protected:
    void checkBeforeOpen() override {
        FLetGo.wait();
        throw EArdel(outcome::kCancelled);
    }
    void Work() override {}

private:
    std::shared_future<void> FLetGo;
};

}  // namespace

void PrintTo(CloseStep step, std::ostream* os) {
    *os << (step == CloseStep::Go ? "Go" : step == CloseStep::Wait ? "Wait" : "Refused");
}

void PrintTo(SessionEndAnswer answer, std::ostream* os) {
    *os << (answer == SessionEndAnswer::Agree ? "Agree" : "Refuse");
}

namespace {

class WindowEndTest : public ::testing::Test {
protected:
    WindowEndTest() {
        RunSetup setup;
        setup.WorkerClass = [this](WorkerContext ctx, int32_t cmd, std::string port) -> std::unique_ptr<TCommThread> {
            return std::make_unique<HeldWorker>(std::move(ctx), cmd, std::move(port), FLetGo);
        };
        setup.store = &FStore;
        setup.settings.FileMode = 1;  // "Update" asks nothing
        FController = std::make_unique<RunController>(FView, std::move(setup));
    }

    ~WindowEndTest() override {
        letTheWorkerEnd();
        CancelRequested = false;
    }

    void startRun() {
        FController->updateClicked();
        ASSERT_TRUE(FController->active());
        ASSERT_EQ(TCommThread::activeCount(), 1);
    }

    // The held worker goes on, and has ended when this returns.
    void letTheWorkerEnd() {
        if (!FLetGoGiven) FLetGoPromise.set_value();
        FLetGoGiven = true;
        ASSERT_TRUE(TCommThread::cancelAndWait(kEndLimit));
    }

    // The answer when the platform gives the leave to refuse or not; `whileAsked` runs while the
    // leave is being asked for.
    SessionEndAnswer sessionEnd(bool leave, const std::function<void()>& whileAsked = {}) {
        return answerSessionEnd(*FController, [&] {
            ++FLeaveAsked;
            if (whileAsked) whileAsked();
            return leave;
        });
    }

    long questionsAsked() const { return std::count(FView.calls.begin(), FView.calls.end(), kCloseQuestion); }

    test::RecordingView FView;
    ImageStore FStore;
    std::promise<void> FLetGoPromise;
    std::shared_future<void> FLetGo = FLetGoPromise.get_future().share();
    bool FLetGoGiven = false;
    int FLeaveAsked = 0;
    std::unique_ptr<RunController> FController;
};

TEST_F(WindowEndTest, IdleTheSessionEndsAndTheWindowGoesWithoutAsking) {
    EXPECT_EQ(sessionEnd(true), SessionEndAnswer::Agree);
    EXPECT_EQ(FLeaveAsked, 0);
    EXPECT_EQ(closeStep(*FController), CloseStep::Go);
    EXPECT_EQ(questionsAsked(), 0);
}

// Also after Cancel: the run is active until its final notification.
TEST_F(WindowEndTest, DuringARunTheSessionIsRefusedWhereThePlatformAllowsIt) {
    startRun();
    EXPECT_EQ(sessionEnd(true), SessionEndAnswer::Refuse);
    EXPECT_EQ(sessionEnd(false), SessionEndAnswer::Agree);  // no refusal possible: nothing to keep it
    FController->cancel();
    EXPECT_EQ(sessionEnd(true), SessionEndAnswer::Refuse);
    EXPECT_EQ(FLeaveAsked, 3);
    EXPECT_TRUE(FController->active());
}

TEST_F(WindowEndTest, ARunThatEndsWhileTheLeaveIsAskedForLetsTheSessionEnd) {
    startRun();
    const SessionEndAnswer answer = sessionEnd(true, [this] {
        letTheWorkerEnd();
        FController->handle({note::kFailed, outcome::kCancelled});  // its final notification
    });
    EXPECT_EQ(answer, SessionEndAnswer::Agree);
    EXPECT_FALSE(FController->active());
}

// Forced to end after all: no question, the run over at once, its worker told to stop; the
// wait for the worker is bounded.
TEST_F(WindowEndTest, ASessionThatEndsAfterAllEndsTheRunWithoutAsking) {
    startRun();
    EXPECT_EQ(sessionEnd(true), SessionEndAnswer::Refuse);
    EXPECT_FALSE(endWithSession(*FController, std::chrono::milliseconds(0))) << "the held worker still runs";
    EXPECT_FALSE(FController->active());
    EXPECT_TRUE(CancelRequested.load());
    EXPECT_EQ(questionsAsked(), 0);
    letTheWorkerEnd();
    EXPECT_TRUE(endWithSession(*FController, std::chrono::milliseconds(0))) << "idle: nothing to end";
}

// After "Yes" no run is active, but the cancelled worker still runs: the window waits and the
// session is refused until the worker has ended; the question is not asked again.
TEST_F(WindowEndTest, AWorkerToldToStopHoldsTheWindowAndTheSessionUntilItHasEnded) {
    startRun();
    FView.answer = false;
    EXPECT_EQ(closeStep(*FController), CloseStep::Refused);
    EXPECT_TRUE(FController->active());
    EXPECT_FALSE(CancelRequested.load());

    FView.answer = true;
    EXPECT_EQ(closeStep(*FController), CloseStep::Wait);
    EXPECT_FALSE(FController->active());
    EXPECT_TRUE(CancelRequested.load());
    EXPECT_EQ(sessionEnd(true), SessionEndAnswer::Refuse);
    EXPECT_EQ(closeStep(*FController), CloseStep::Wait);

    letTheWorkerEnd();
    EXPECT_EQ(closeStep(*FController), CloseStep::Go);
    EXPECT_EQ(sessionEnd(true), SessionEndAnswer::Agree);
    EXPECT_EQ(questionsAsked(), 2);  // "No", then "Yes"
}

}  // namespace
}  // namespace ardel

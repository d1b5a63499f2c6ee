// The end of the desktop session as an X session manager announces it (a fake one, on its own
// ICE socket): during a run the window refuses it and the run goes on to its end; when idle it
// agrees.
#include <QApplication>
#include <QProgressBar>
#include <QTest>
#include <cstdio>
#include <stdexcept>

#include "sim/SimLogger.h"
#include "tests/qtui/WindowHarness.h"
#include "tests/qtui/WindowTexts.h"
#include "tests/qtui/x11/FakeSessionManagerProcess.h"

using namespace ardel::test::window_texts;
using namespace ardel;
using namespace ardel::test;
using ardel::sim::SimLogger;
using ardel::sim::SimOptions;

namespace {
constexpr int kAnswerMs = 10000;   // only catches a client that never answers
const QString kCancels = "interact-done cancel-shutdown";
const QString kAgrees = "save-yourself-done success";

// A run of about ten seconds: the question comes long before its end.
SimOptions slowRun() {
    SimOptions o;
    o.programDelayMs = 5;
    return o;
}

// The manager's reports, collected until `enough` or the time is up: the comparisons that
// follow say what is missing.
template <typename Enough>
QStringList reportsUntil(FakeSessionManagerProcess& manager, Enough enough) {
    QStringList reports;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (const std::string& line : manager.takeReports()) reports << QString::fromStdString(line);
            return enough(reports);
        },
        kAnswerMs));
    return reports;
}
}  // namespace

class SessionEndTest : public QObject {
    Q_OBJECT
public:
    explicit SessionEndTest(FakeSessionManagerProcess& manager) : FManager(manager) {}

private slots:
    void initTestCase();
    void shutdownDuringARunIsRefusedAndTheRunGoesOn();
    void shutdownWhileIdleIsAgreedTo();

private:
    // What the client says to a shutdown, up to its SaveYourselfDone.
    QStringList askForShutdown();

    FakeSessionManagerProcess& FManager;
};

void SessionEndTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QCOMPARE(reportsUntil(FManager, [](const QStringList& r) { return !r.isEmpty(); }), QStringList{"registered"});
}

QStringList SessionEndTest::askForShutdown() {
    FManager.requestShutdown();
    return reportsUntil(FManager,
                        [](const QStringList& r) { return !r.isEmpty() && r.last().startsWith("save-yourself-done"); });
}

// Refusing takes the manager's leave to interact first: only then may a client cancel.
void SessionEndTest::shutdownDuringARunIsRefusedAndTheRunGoesOn() {
    SimLogger sim(slowRun());
    WindowHarness h;
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 5; }, kRunEndMs));

    const QStringList answers = askForShutdown();
    QVERIFY2(h.main().running(), "the run ended before the question: try a slower run");
    QCOMPARE(answers, (QStringList{"interact-request", kCancels, "save-yourself-done failure"}));
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{kDone});
    QCOMPARE(sim.programOrder().size(), size_t(1788));
    QCOMPARE(sim.programOrder().back(), uint16_t(0x03DF));
}

// Asking to interact and letting go again would do as well; cancelling would not.
void SessionEndTest::shutdownWhileIdleIsAgreedTo() {
    WindowHarness h;
    h.showAndSettle();
    const QStringList answers = askForShutdown();
    QVERIFY2(!answers.contains(kCancels), qPrintable(answers.join(", ")));
    QVERIFY2(!answers.isEmpty() && answers.last() == kAgrees, qPrintable(answers.join(", ")));
    QVERIFY(!h.main().running());
    QVERIFY(h.messages.isEmpty());
}

// Qt's platform registers with the session manager that SESSION_MANAGER names while the
// application object is made: the manager listens before.
int main(int argc, char** argv) {
    try {
        FakeSessionManagerProcess manager(ARDEL_FAKE_SESSION_MANAGER);
        qputenv("SESSION_MANAGER", QByteArray::fromStdString(manager.address()));
        QApplication app(argc, argv);
        SessionEndTest t(manager);
        return QTest::qExec(&t, argc, argv);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

#include "SessionEndTest.moc"

// Whole runs from the window against the simulated logger on a real pseudo-terminal.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "engine/uCommThread.h"
#include "images/uFWVersions.h"
#include "sim/SimLogger.h"
#include "tests/qtui/Screenshots.h"
#include "tests/qtui/WindowHarness.h"
#include "tests/qtui/WindowTexts.h"

using namespace ardel::test::window_texts;
using namespace ardel;
using ardel::sim::SimLogger;
using ardel::sim::SimOptions;
using ardel::test::HarnessSetup;
using ardel::test::WindowHarness;

namespace {

// Settings for a window in internal mode; items are the command line items, such as "f:+" for the
// file functions or "note:" with a text for the service record.
HarnessSetup internal(std::vector<std::string> items = {}) {
    HarnessSetup s;
    s.internMode = true;
    s.arguments = std::move(items);
    return s;
}

// The first identify gets no answer five times (after the two wake-up frames): outcome 30,
// notification 13.
SimOptions dropsFirstRun() {
    // Answers are counted from 0: 0 and 1 belong to the wake-up frames, 2 to 6 to the five
    // attempts. From number 7 on the simulator answers, so the repeated run gets through.
    SimOptions o;
    o.dropAnswerOn = {0, 1, 2, 3, 4, 5, 6};
    return o;
}
}  // namespace

// The tests share one pattern: a simulator opens a pseudo-terminal, the window gets its slave path
// as the port name, a click starts the run, and waitForIdle turns the event loop until the run is
// over. Then the log, the status text, the boxes and the simulator's own record of programmed
// entries are compared. The simulator is declared before the harness, so it is destroyed after it
// and the port's other end stays there for as long as the window exists.
class UpdateRunTest : public QObject {
    Q_OBJECT
private slots:
    void updateClickedRunsToTheEnd();
    void cancelDuringARunEndsIt();
    void communicationErrorRestartsTheRun();
    void cancelDuringTheRestartWaitCancelsTheNextRun();
    void wrongEchoRestartsTheRunThroughIdle();
    void readInfoOnlyStopsAfterTheDeviceInformation();
    void fileButtonInstallsTheFileImage();
    void fileActionsAreClosedDuringARun();
    void portEventDuringARunRefreshesWithoutDroppingDown();
    void closingDuringARunAsksAndWaitsForTheWorker();
    void eachRunLeavesAServiceRecordWithTheNoteItem();
};

void UpdateRunTest::updateClickedRunsToTheEnd() {
    SimLogger sim;
    WindowHarness h;
    h.showAndSettle();
    const QString port = QString::fromStdString(sim.slavePath());
    h.setPortText(port);
    bool screenshotTaken = false;
    QObject::connect(h.main().ProgressBar1, &QProgressBar::valueChanged, &h.main(), [&](int v) {
        // The flag takes the result of the saving, so a picture that could not be saved is tried
        // again at the next progress value, and the check at the end fails if none succeeds.
        if (v >= 40 && !screenshotTaken) {
            h.log().show();  // outside internal mode it is hidden; show it for the picture
            screenshotTaken = test::saveScreenshot("update-running", {&h.main(), &h.log()});
        }
    });
    h.whileMessageShown = [&](QDialog& box) { test::saveScreenshot("information-box-done", {&h.main(), &box}); };

    h.click("btnProg");
    QCOMPARE(h.questions.size(), 1);  // the save-your-measurements question, answered Yes
    // These checks come right after the click, before the test waits for anything: the window has
    // to switch to its running state within the click itself.
    QVERIFY(h.main().running());
    QVERIFY(h.main().btnCancel->isVisible());
    QVERIFY(!h.main().btnClose->isVisible());
    QVERIFY(!h.main().cbxPort->isEnabled());
    QVERIFY(h.waitForIdle(kRunEndMs));

    const QStringList log = h.logTexts();
    QCOMPARE(log.first(), "Start at serial port \"" + port + "\"");
    QCOMPARE(log.last(), kDone);
    for (const QString& expected : {QString("Class 26133 [ARDEL33]"), QString("Vector table is saved."),
                                    QString("Vector table is programmed."), QString("Progress 98%")})
        QVERIFY2(log.contains(expected), qPrintable(expected));
    // The contains checks above say nothing about order. The old vector table has to be saved
    // before the new one is programmed.
    QVERIFY(log.indexOf("Vector table is saved.") < log.indexOf("Vector table is programmed."));
    QCOMPARE(log.filter(QRegularExpression("^Check ")).size(), 1);
    QCOMPARE(h.main().statusText(), kDone);
    QCOMPARE(h.messages, QStringList{kDone});
    QCOMPARE(h.main().ProgressBar1->value(), 100);
    // titles keeps each title the window went through, so the 98% can still be found after the
    // title has gone back to kTitle.
    QVERIFY(h.titles.contains("98%"));
    QCOMPARE(h.titles.last(), kTitle);
    QCOMPARE(h.main().windowTitle(), kTitle);
    QVERIFY(screenshotTaken);
    QVERIFY(h.main().btnClose->isVisible());
    // A full run programs 1788 entries and ends with 0x03DF, so the two checks catch a missing
    // entry as well as a changed order at the end.
    QCOMPARE(sim.programOrder().size(), size_t(1788));
    QCOMPARE(sim.programOrder().back(), uint16_t(0x03DF));
}

void UpdateRunTest::cancelDuringARunEndsIt() {
    SimLogger sim;
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    QVERIFY(h.questions.isEmpty());  // file mode 1 asks nothing
    // Waits for some progress, so that the cancel meets a run that is under way and not one that
    // is still starting.
    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 5; }, kRunEndMs));
    h.click("btnCancel");
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.lastLog(), kCancelled);
    QCOMPARE(h.main().statusText(), kCancelled);
    QCOMPARE(h.messages, QStringList{kCancelled});
    // Fewer entries than the 1788 of a full run: the cancel took effect before the end, not after
    // it.
    QVERIFY(sim.programOrder().size() < 1788);
    QVERIFY(h.main().btnProg->isEnabled());
}

void UpdateRunTest::communicationErrorRestartsTheRun() {
    SimLogger sim(dropsFirstRun());
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    // Polls the status text and returns as soon as the repeat is announced, which puts the
    // following checks into the pause before the second run.
    QVERIFY(QTest::qWaitFor([&] { return h.main().statusText() == kRepeat; }, kRunEndMs));
    // The window does not pass through idle while it waits for the new run.
    const bool runningDuringWait =
        h.main().running() && h.main().btnCancel->isVisible() && !h.main().btnProg->isEnabled();
    QVERIFY(runningDuringWait);
    QVERIFY(h.waitForIdle(kRunEndMs));

    const QStringList log = h.logTexts();
    const QString start = "Start at serial port \"" + QString::fromStdString(sim.slavePath()) + "\"";
    // The first run gets no answer and so logs nothing between its start and the repeat; the third
    // line is already the start of the second run.
    QCOMPARE(log.mid(0, 3), (QStringList{start, kRepeat, start}));
    QCOMPARE(log.filter("Start at serial port").size(), 2);
    QCOMPARE(log.last(), kDone);
    // Only the final outcome gets a box; the failed first run shows none.
    QCOMPARE(h.messages, QStringList{kDone});
}

void UpdateRunTest::cancelDuringTheRestartWaitCancelsTheNextRun() {
    SimLogger sim(dropsFirstRun());
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    QVERIFY(QTest::qWaitFor([&] { return h.main().statusText() == kRepeat; }, kRunEndMs));
    h.click("btnCancel");
    QVERIFY(h.waitForIdle(kRunEndMs));
    const QStringList log = h.logTexts();
    // The cancel does not drop the waiting restart: the second run still logs its start and then
    // ends itself as cancelled, which gives two start lines and a single box.
    QCOMPARE(log.filter("Start at serial port").size(), 2);
    QCOMPARE(log.last(), kCancelled);
    QCOMPARE(h.messages, QStringList{kCancelled});
    // The first run failed at the identify and the second was cancelled, so the simulator must not
    // have seen any programming.
    QVERIFY(sim.programOrder().empty());
}

void UpdateRunTest::wrongEchoRestartsTheRunThroughIdle() {
    SimOptions once;
    once.wrongEchoLine = 1000;  // past half-way, so that the title shows the way back through idle
    SimLogger sim(once);
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    QVERIFY(h.waitForIdle(kRunEndMs));
    const QStringList log = h.logTexts();
    const int repeatAt = log.indexOf("Repeat because programming error!");
    // indexOf gives -1 when the line is missing; position 0 is ruled out too, since the start line
    // of the first run has to come before the repeat.
    QVERIFY(repeatAt > 0);
    QVERIFY(log.at(repeatAt + 1).startsWith("Start at serial port"));
    QCOMPARE(log.last(), kDone);
    QCOMPARE(h.messages, QStringList{kDone});  // the repeat itself shows no box
    const int idleAt = h.titles.indexOf(kTitle);
    // The way through idle is read from the title history: progress titles of the first run, then
    // kTitle, then the second run up to 98%. The first kTitle must therefore have something before
    // it and a 98% after it. In communicationErrorRestartsTheRun, by contrast, the window stays in
    // its running state.
    QVERIFY(idleAt > 0 && idleAt < h.titles.lastIndexOf("98%"));
}

void UpdateRunTest::readInfoOnlyStopsAfterTheDeviceInformation() {
    SimLogger sim;
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    // The box is reachable in internal mode, which this harness uses.
    QVERIFY(h.main().chkReadInfoOnly->isVisible());
    h.main().chkReadInfoOnly->setChecked(true);
    h.click("btnProg");
    QVERIFY(h.waitForIdle(kRunEndMs));
    const QString onlyInfo = "Only read update info!";
    QCOMPARE(h.lastLog(), onlyInfo);
    QCOMPARE(h.main().statusText(), onlyInfo);
    QCOMPARE(h.messages, QStringList{onlyInfo});
    // This line shows that the run got as far as the device's update information, while the empty
    // programming record below shows that it went no further.
    QVERIFY(h.logTexts().contains("Update class 26133 [ARDEL33]"));
    QVERIFY(sim.programOrder().empty());
}

void UpdateRunTest::fileButtonInstallsTheFileImage() {
    QTemporaryDir folder;
    SimLogger sim;
    WindowHarness h(internal({"f:+"}));
    // The harness answers the file dialog with this path, so it must be set before the button is
    // clicked.
    h.fileToChoose = test::makeUpdateFile(folder.path(), "v381.upd", "versionL", "81");
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnFile");
    QVERIFY(h.questions.isEmpty());
    // Choosing the file is enough to start the run; btnProg is not needed.
    QVERIFY(h.main().running());
    QVERIFY(h.waitForIdle(kRunEndMs));
    const QStringList checks = h.logTexts().filter(QRegularExpression("^Check "));
    QCOMPARE(checks.size(), 1);
    // The 81 written into the file as versionL comes back as V3.81, so the image that was checked
    // is the one from the file and not the embedded one.
    QVERIFY2(checks[0].startsWith("Check ARDEL33 V3.81"), qPrintable(checks[0]));
    QCOMPARE(h.lastLog(), QString("Update ARDEL33 V3.81 succesfully completed."));
    QCOMPARE(sim.programOrder().size(), size_t(1788));
}

void UpdateRunTest::fileActionsAreClosedDuringARun() {
    SimOptions slow;
    slow.silent = true;  // the run stays in its attempts until cancelled
    SimLogger sim(slow);
    WindowHarness h(internal({"f:+"}));
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    QVERIFY(h.main().running());
    QVERIFY(!h.main().btnFile->isEnabled());
    QVERIFY(!h.main().menInfoFile->isEnabled());
    // Qt ignores trigger() on a disabled action and click() on a disabled button. The dialog count
    // of 0 proves that neither way opens the file dialog during a run.
    h.main().menInfoFile->trigger();
    h.main().btnFile->click();
    QCOMPARE(h.fileDialogs, 0);
    h.click("btnCancel");
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.lastLog(), kCancelled);
    QVERIFY(h.main().btnFile->isEnabled());
    QVERIFY(h.main().menInfoFile->isEnabled());
}

void UpdateRunTest::portEventDuringARunRefreshesWithoutDroppingDown() {
    SimOptions slow;
    // A simulator that does not answer keeps the run busy, so the port event below is sure to
    // arrive while it is still going on.
    slow.silent = true;
    SimLogger sim(slow);
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    h.ports = {"ttyUSB0", "ttyUSB1"};
    h.main().WMDeviceChange("add", "tty");
    QCOMPARE(h.main().cbxPort->count(), 2);
    // The port of the current run is not among the two new entries, yet its name has to stay in
    // the box.
    QCOMPARE(h.main().cbxPort->currentText(), QString::fromStdString(sim.slavePath()));
    // The same event may open the list when the window is idle, as listDropsDownOnlyWhenActive
    // shows; during a run it has to stay closed.
    QVERIFY(!h.main().cbxPort->view()->isVisible());
    h.click("btnCancel");
    QVERIFY(h.waitForIdle(kRunEndMs));
}

void UpdateRunTest::closingDuringARunAsksAndWaitsForTheWorker() {
    SimLogger sim;
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    h.click("btnProg");
    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 2; }, kRunEndMs));

    // The first attempt to close is answered with No: the window stays, and the worker goes on as
    // if nothing had been asked.
    h.answer = false;
    h.main().menFileExit->trigger();
    QCOMPARE(h.questions, QStringList{"The update is not finished!\r\nDo you really close the program ?"});
    QVERIFY(h.main().isVisible());
    QVERIFY(h.main().running());
    QCOMPARE(TCommThread::activeCount(), 1);

    // The window goes only once the cancelled worker has ended, and draws until then.
    int workersWhenClosed = -1;
    // Takes the number of workers at the moment the window is hidden. Counting after the wait
    // would be too late, because a worker that ended just after the hiding would go unnoticed. The
    // start value of -1 tells a missing Hide event from a count of 0, and returning false lets
    // each event pass on to the window.
    struct CloseSpy : QObject {
        int& workers;
        explicit CloseSpy(int& w) : workers(w) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) workers = TCommThread::activeCount();
            return false;
        }
    } spy(workersWhenClosed);
    h.main().installEventFilter(&spy);
    h.answer = true;
    h.main().menFileExit->trigger();
    // Agreeing to close sets the cancel flag at once, within the trigger; the window itself goes
    // later, when the worker has ended.
    QVERIFY(CancelRequested);
    QVERIFY(QTest::qWaitFor([&] { return !h.main().isVisible(); }, kRunEndMs));
    QCOMPARE(workersWhenClosed, 0);  // cancelled and waited for: the port is closed
    QCOMPARE(h.questions.size(), 2);
    // Gives notifications that are still queued the time to be delivered, so that a late box would
    // be noticed.
    QTest::qWait(100);
    QVERIFY(h.messages.isEmpty());  // nothing shown after the close
}

// The window's records go where the core puts them (the default place under the data folder),
// each with the note: item of the command line, before the outcome's box is shown.
void UpdateRunTest::eachRunLeavesAServiceRecordWithTheNoteItem() {
    QTemporaryDir data;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // The records folder is looked up through this variable, so it must point to the temporary
    // folder before the window is made; otherwise the test would write into the user's own data.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString records = QDir(data.path()).filePath("ardel33-update/records.jsonl");
    SimLogger sim;
    {
        WindowHarness h(internal({"note:label 4711"}));
        h.setPortText(QString::fromStdString(sim.slavePath()));
        h.showAndSettle();
        // Stays -1 if no box appears and becomes 0 if the file cannot be opened; otherwise it is
        // the number of line ends, one per record. Each box overwrites it, so the value left is
        // that of the second box.
        int recordsWhenShown = -1;
        h.whileMessageShown = [&](QDialog&) {
            QFile f(records);
            recordsWhenShown = f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        };
        h.main().chkReadInfoOnly->setChecked(true);
        h.click("btnProg");
        QVERIFY(h.waitForIdle(kRunEndMs));
        h.main().chkReadInfoOnly->setChecked(false);
        // The second run gets a path that does not exist, so it fails at opening the port, and its
        // record has to differ from the first in outcome and in read_info_only.
        h.setPortText(QDir(data.path()).filePath("no-such-port"));
        h.click("btnProg");
        QVERIFY(h.waitForIdle(kRunEndMs));
        QCOMPARE(recordsWhenShown, 2);  // the second box came after the second record
    }
    // Puts the old value back for whatever runs later. A variable that was not set comes back as
    // an empty one, which the XDG base directory rules treat alike.
    qputenv("XDG_DATA_HOME", saved);

    QFile file(records);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);  // two records and the empty rest after the last line end
    const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(first["program"].toObject()["name"].toString(), QString("ardel33-update"));
    QCOMPARE(first["program"].toObject()["platform"].toString(), QString("linux"));
    QCOMPARE(first["note"].toString(), QString("label 4711"));
    QCOMPARE(first["read_info_only"].toBool(), true);
    // Code 70 is the outcome of the run that only read the information; the run without a port
    // gives 10 below.
    QCOMPARE(first["outcome"].toObject()["code"].toInt(), 70);
    QCOMPARE(first["port"].toString(), QString::fromStdString(sim.slavePath()));
    QCOMPARE(first["logger_before"].toObject()["class"].toInt(), 26133);
    const QJsonObject second = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(second["outcome"].toObject()["code"].toInt(), 10);
    QCOMPARE(second["read_info_only"].toBool(), false);
    // The note comes from the command line and not from the run, so the second record carries it
    // too.
    QCOMPARE(second["note"].toString(), QString("label 4711"));
}

// The arguments go on to Qt Test, so a single test can be named on the command line; qExec returns
// the number of failures, which makes the exit code 0 only when the tests pass.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    UpdateRunTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "UpdateRunTest.moc"

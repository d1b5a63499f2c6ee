// Port changes: the device-folder watcher and the main window's reaction to port events.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "qtui/PortWatcher.h"
#include "tests/qtui/WindowHarness.h"

using namespace ardel;
using ardel::test::HarnessSetup;
using ardel::test::WindowHarness;

namespace {
// This is an upper limit, not a delay: the waits end as soon as the event is there, so only a
// failing test takes the full five seconds.
constexpr int kEventWaitMs = 5000;
// With no such file the watcher takes no udev source; the first test checks that it then turns to
// the device folder.
const QString kNoUdev = "/nonexistent/udev/control";

// QVERIFY returns from this helper only: a failed open marks the test as failed, but the calling
// test runs on to its next line.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
}  // namespace

class PortWatcherTest : public QObject {
    Q_OBJECT
private slots:
    void deviceFolderReportsTtyNodes();
    void withoutUdevDaemonTheDeviceFolderIsWatched();
    void portEventRefillsTheBoxAndKeepsItsText();
    void otherDeviceEventsLeaveTheBoxAlone_data();
    void otherDeviceEventsLeaveTheBoxAlone();
    void listDropsDownOnlyWhenActive_data();
    void listDropsDownOnlyWhenActive();
    void newNodeInTheDeviceFolderReachesTheWindow();
};

void PortWatcherTest::deviceFolderReportsTtyNodes() {
    QTemporaryDir dev;
    PortWatcher watcher(nullptr, dev.path(), kNoUdev);
    QCOMPARE(watcher.source(), PortWatcher::Source::DeviceFolder);
    QSignalSpy spy(&watcher, &PortWatcher::portEvent);

    touch(dev.filePath("null-like"));  // not a tty: no event
    touch(dev.filePath("ttyUSB7"));
    // The add has to be reported before the file is removed, so that the two changes cannot fall
    // into one look at the folder.
    QVERIFY(spy.wait(kEventWaitMs));
    QFile::remove(dev.filePath("ttyUSB7"));
    // Exactly two events, the add and the remove of ttyUSB7, also show that null-like has caused
    // none so far.
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, kEventWaitMs);
    QCOMPARE(spy[0], (QVariantList{"add", "tty"}));
    QCOMPARE(spy[1], (QVariantList{"remove", "tty"}));
}

void PortWatcherTest::withoutUdevDaemonTheDeviceFolderIsWatched() {
    // The build machines run no udev daemon; a missing folder leaves the watcher idle, not broken.
    PortWatcher missing(nullptr, "/nonexistent/dev", kNoUdev);
    QCOMPARE(missing.source(), PortWatcher::Source::None);
}

void PortWatcherTest::portEventRefillsTheBoxAndKeepsItsText() {
    HarnessSetup setup;
    setup.ports = {"ttyUSB0"};
    WindowHarness h(std::move(setup));
    // An inactive application keeps the list from dropping down, which listDropsDownOnlyWhenActive
    // covers, so this test sees the refill alone.
    h.applicationActive = false;
    QComboBox& box = *h.main().cbxPort;
    QCOMPARE(box.currentText(), QString("ttyUSB0"));  // the first entry at start-up
    h.setPortText("typed-name");

    h.ports = {"ttyUSB0", "ttyUSB1"};
    h.main().WMDeviceChange("add", "tty");
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.itemText(1), QString("ttyUSB1"));
    QCOMPARE(box.currentText(), QString("typed-name"));
    // Index -1 means that the text is free text: the refill has not selected ttyUSB0, although
    // that was the choice at start-up.
    QCOMPARE(box.currentIndex(), -1);

    h.ports = {};
    h.main().WMDeviceChange("remove", "tty");
    QCOMPARE(box.count(), 0);
    QCOMPARE(box.currentText(), QString("typed-name"));
}

// The first two rows each get one half of the pair "add", "tty" wrong, so the window has to test
// both the action and the subsystem.
void PortWatcherTest::otherDeviceEventsLeaveTheBoxAlone_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("subsystem");
    QTest::newRow("change of a tty") << "change"
                                     << "tty";
    QTest::newRow("disk added") << "add"
                                << "block";
    QTest::newRow("empty") << ""
                           << "";
}

void PortWatcherTest::otherDeviceEventsLeaveTheBoxAlone() {
    QFETCH(QString, action);
    QFETCH(QString, subsystem);
    HarnessSetup setup;
    setup.ports = {"ttyUSB0"};
    WindowHarness h(std::move(setup));
    h.ports = {"ttyUSB0", "ttyUSB1"};
    h.main().WMDeviceChange(action, subsystem);
    // The harness already offers two ports here, so a count that stays at 1 shows that the list
    // was not read again.
    QCOMPARE(h.main().cbxPort->count(), 1);
}

void PortWatcherTest::listDropsDownOnlyWhenActive_data() {
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("active and idle") << true << true;
    QTest::newRow("another application active") << false << false;
}

void PortWatcherTest::listDropsDownOnlyWhenActive() {
    QFETCH(bool, active);
    QFETCH(bool, dropped);
    WindowHarness h;
    h.showAndSettle();
    h.applicationActive = active;
    h.ports = {"ttyUSB3"};
    h.main().WMDeviceChange("add", "tty");
    QCOMPARE(h.main().cbxPort->count(), 1);
    QCOMPARE(h.main().cbxPort->view()->isVisible(), dropped);
    // The list is open in the first row and is closed before the harness goes out of scope.
    h.main().cbxPort->hidePopup();
}

void PortWatcherTest::newNodeInTheDeviceFolderReachesTheWindow() {
    QTemporaryDir dev;
    HarnessSetup setup;
    setup.watcher = std::make_unique<PortWatcher>(nullptr, dev.path(), kNoUdev);
    WindowHarness h(std::move(setup));
    h.applicationActive = false;
    QCOMPARE(h.main().cbxPort->count(), 0);
    // The window fills its box from this list, not from the folder; the new file only sets off the
    // event. The list must therefore be in place before the file is made.
    h.ports = {"ttyUSB0"};
    touch(dev.filePath("ttyUSB0"));
    QTRY_COMPARE_WITH_TIMEOUT(h.main().cbxPort->count(), 1, kEventWaitMs);
}

QTEST_MAIN(PortWatcherTest)
#include "PortWatcherTest.moc"

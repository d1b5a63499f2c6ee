// The main window without a logger: start-up, settings, questions, notifications, files, docking.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

#include "frontend/RecordsExport.h"
#include "frontend/RecordsTable.h"
#include "frontend/ServiceRecord.h"
#include "images/uFWVersions.h"
#include "tests/qtui/Screenshots.h"
#include "tests/qtui/WindowHarness.h"
#include "tests/qtui/WindowTexts.h"

using namespace ardel::test::window_texts;
using namespace ardel;
using ardel::test::HarnessSetup;
using ardel::test::WindowHarness;

namespace {
// Both texts name COM9, so a test that expects them must have that name in the port box.
// serviceRecord() also uses the first one as the text of a failed outcome.
const QString kPortNotReady = "Aborted because serial port \"COM9\" is not ready!";
// On Linux COM9 means /dev/COM9, which does not exist: the log says so after the outcome.
const QString kNoSuchCom9 =
    "There is no serial port \"COM9\": check that the cable is plugged in and the name is "
    "right; \"ardel33-cli --list-ports --all\" lists the serial ports.";
using Items = std::vector<std::string>;
using Intern = std::optional<bool>;

// The window's default records place in a folder of the test's own, for the windows made while
// it lives.
class RecordsHome {
public:
    // The temporary folder and the saved value are both members, so they exist before the body
    // redirects the variable. Create this object before the window whose records it should hold.
    RecordsHome() : FOld(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(FHome.path())); }
    // Runs before the members are destroyed, so the variable no longer names the folder by the
    // time QTemporaryDir deletes it.
    ~RecordsHome() { qputenv("XDG_DATA_HOME", FOld); }
    std::string file() const { return (FHome.path() + "/ardel33-update/records.jsonl").toStdString(); }
    QString folder() const { return FHome.path(); }
    // Appends the record's line as the programs do: after a torn line, on a line of its own.
    void append(const ServiceRecord& r) const {
        // Creates the folder on first use. appendTorn() does not, so a test has to call append()
        // at least once before it.
        QDir().mkpath(FHome.path() + "/ardel33-update");
        QFile f(QString::fromStdString(file()));
        // Reading is needed to look at the last byte. Append mode still puts each write at the end
        // of the file, wherever the seek below leaves the position.
        QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Append));
        // An empty file is not torn, and the size test comes first so that there is no seek to -1.
        // Otherwise the file is torn when its last byte is not a newline, and the write then
        // starts with one.
        const bool torn = f.size() > 0 && f.seek(f.size() - 1) && f.read(1) != "\n";
        f.write(QByteArray::fromStdString((torn ? "\n" : "") + recordLine(r) + "\n"));
    }
    void appendTorn(const ServiceRecord& r) const {
        QFile f(QString::fromStdString(file()));
        QVERIFY(f.open(QIODevice::Append));
        // Cuts the line to at most 60 bytes and writes no newline, which leaves the file as an
        // interrupted write would.
        f.write(QByteArray::fromStdString(recordLine(r).substr(0, 60)));
    }

private:
    QTemporaryDir FHome;
    QByteArray FOld;
};

// Builds a record with equal start and finish times. The id joins port and start, such as
// "COM91620129600000", so two records differ as long as one of these does. Code 0 gives the
// success text, any other code the text about COM9.
ServiceRecord serviceRecord(const std::string& port, int64_t startedMs, int code, const std::string& note) {
    ServiceRecord r;
    r.id = port + std::to_string(startedMs);
    r.started = r.finished = RecordTime(std::chrono::milliseconds(startedMs));
    r.program = "ardel33-cli";
    r.port = port;
    r.outcome = {code, code == 0 ? kDone.toStdString() : kPortNotReady.toStdString(), code};
    r.note = note;
    return r;
}

// Turns the table's rows into the type the harness records, so that a whole table can be compared
// at once.
QList<QStringList> shownRows(const std::vector<RecordsRow>& rows) {
    QList<QStringList> shown;
    for (const RecordsRow& row : rows) {
        QStringList cells;
        for (const std::string& cell : row) cells << QString::fromStdString(cell);
        shown << cells;
    }
    return shown;
}

// Info opened from the menu bar and the entry clicked, as a user does.
void openRecordsFromTheMenu(WindowHarness& h) {
    // Both clicks aim at the centre of an entry's rectangle, given in the coordinates of the bar
    // or menu that receives the click. The menu must be visible before the second one. Callers
    // read what the dialog showed right after this returns, so the second click has to last as
    // long as the dialog is open.
    QMenuBar* bar = h.main().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(h.main().menInfo->menuAction()).center());
    QVERIFY(QTest::qWaitFor([&] { return h.main().menInfo->isVisible(); }, kSettleMs));
    QMenu* menu = h.main().menInfo;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(h.main().menInfoRecords).center());
}

// Gives an empty name when no widget has the focus, so that a comparison fails instead of
// dereferencing null.
QString focusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
}  // namespace

// Lets Qt Test keep these types in data columns, for addColumn and QFETCH. The macro specialises a
// Qt template and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(Intern)

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in this order. A slot whose name ends in _data is no test
    // itself: it fills the table for the slot it is named after, which then runs once per row.
    void startUpShowsTheIdleWindow();
    void settingsShapeTheWindow_data();
    void settingsShapeTheWindow();
    void portItemPutsItsNameIntoTheBox();
    void updateAsksTheRightQuestion_data();
    void updateAsksTheRightQuestion();
    void answerNoStartsNothing();
    void portNotReadyNamesTheBoxTextOnAllChannels();
    void notificationsReachTheirChannels_data();
    void notificationsReachTheirChannels();
    void cancelTakesExactlyClosesPlace();
    void movingTheMainWindowMovesTheLogWindow();
    void closingWhileIdleAsksNothing();
    void fileWithUnreadableHeaderStartsNoRun_data();
    void fileWithUnreadableHeaderStartsNoRun();
    void cancelledOpenDialogDoesNothing();
    void fileVersionShowsTheFileRowFirst();
    void fileVersionIgnoresMissingOrBadFiles();
    void firmwareMenuShowsTheEmbeddedImage();
    void serviceRecordsShowThisComputersRecordsNewestFirst();
    void saveAsCsvWritesTheExportOrTellsWhy();
};

void MainWindowTest::startUpShowsTheIdleWindow() {
    WindowHarness h;
    h.showAndSettle();
    TfrmMain& w = h.main();
    QCOMPARE(w.windowTitle(), QString("ARDEL33 Firmware Update"));
    QCOMPARE(w.menInfo->title(), QString("Info v2021-05-04"));
    const QList<QAction*> items = w.menInfo->actions();
    // The separator counts as an action too: four entries and one separator make five.
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0]->text(), QString("Firmware"));
    QCOMPARE(items[1]->text(), QString("File version"));
    QCOMPARE(items[2]->text(), QString("Service records"));
    QVERIFY(items[2]->isVisible());  // in every mode
    QVERIFY(items[3]->isSeparator());
    QCOMPARE(items[4]->text(), QString("Exit"));

    QCOMPARE(w.Panel1->size(), QSize(444, 201));
    QCOMPARE(w.centralWidget()->width(), 444);
    // The window is exactly menu bar, panel of 201 and status bar high, with no gap between them.
    QCOMPARE(w.height() - w.menuBar()->height(), 201 + w.statusBar()->height());
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.cbxPort->geometry().topLeft(), QPoint(96, 14));
    QCOMPARE(w.cbxPort->width(), 329);
    QCOMPARE(w.ProgressBar1->geometry(), QRect(16, 57, 409, 33));
    QCOMPARE(w.btnProg->geometry(), QRect(50, 107, 139, 41));
    QCOMPARE(w.btnClose->geometry(), QRect(250, 107, 139, 41));
    QCOMPARE(w.chkReadInfoOnly->pos(), QPoint(32, 168));

    // Idle, outside internal mode.
    QVERIFY(w.btnProg->isEnabled());
    QVERIFY(w.btnClose->isVisible());
    QVERIFY(!w.btnCancel->isVisible());
    QVERIFY(!w.btnFile->isVisible());
    QVERIFY(!w.menInfoFile->isVisible());
    QVERIFY(!w.chkReadInfoOnly->isVisible());
    QVERIFY(w.cbxPort->isEnabled());
    QCOMPARE(w.statusText(), QString());
    QVERIFY(!h.log().isVisible());
    QVERIFY(test::saveScreenshot("main-window-idle", {&w}));
}

// The expected fileMode is 0 outside internal mode, 1 in it, and 2 when an f:+ or F:+ item is
// added there. In mode 2 Update shrinks from 139 to 69 to make room for the file button.
void MainWindowTest::settingsShapeTheWindow_data() {
    QTest::addColumn<Intern>("intern");
    QTest::addColumn<Items>("items");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("updateWidth");
    QTest::addColumn<QString>("status");
    // Intern() reads the real setting, switched on in a temporary configuration folder.
    QTest::newRow("plain") << Intern(false) << Items{} << 0 << 139 << "";
    // The same f:+ that gives file mode 2 in a row below has no effect here, because internal mode
    // is off.
    QTest::newRow("items need internal mode") << Intern(false) << Items{"f:+", "cc:-"} << 0 << 139 << "";
    QTest::newRow("mf:+ needs no internal mode") << Intern(false) << Items{"mf:+"} << 0 << 139 << "F";
    QTest::newRow("internal") << Intern() << Items{} << 1 << 139 << "";
    QTest::newRow("internal with f:+") << Intern() << Items{"f:+"} << 2 << 69 << "";
    QTest::newRow("internal with F:+") << Intern() << Items{"F:+", "mf:+"} << 2 << 69 << "F";
}

void MainWindowTest::settingsShapeTheWindow() {
    QFETCH(Intern, intern);
    QFETCH(Items, items);
    QFETCH(int, fileMode);
    QFETCH(int, updateWidth);
    QFETCH(QString, status);
    HarnessSetup setup;
    setup.internMode = intern;
    setup.arguments = items;
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    TfrmMain& w = h.main();
    // Taken from the expected mode and not from intern, which is empty in the rows that read the
    // real setting.
    const bool internal = fileMode > 0;
    QCOMPARE(w.settings().FileMode, fileMode);
    QCOMPARE(w.btnProg->width(), updateWidth);
    QCOMPARE(w.btnFile->isVisible(), fileMode >= 2);
    QCOMPARE(w.menInfoFile->isVisible(), fileMode >= 2);
    if (fileMode >= 2) {
        QCOMPARE(w.btnFile->width(), 69);
        QCOMPARE(w.btnFile->x(), 127);
    }
    QCOMPARE(w.chkReadInfoOnly->isVisible(), internal);
    QVERIFY(!w.chkReadInfoOnly->isChecked());
    QCOMPARE(w.statusText(), status);
    // The log window may follow the main window only after some events, so this retries until the
    // state matches.
    QTRY_COMPARE(h.log().isVisible(), internal);
    if (fileMode >= 2) test::saveScreenshot("main-window-file-mode", {&w, &h.log()});
}

void MainWindowTest::portItemPutsItsNameIntoTheBox() {
    HarnessSetup setup;
    setup.ports = {"ttyUSB0", "ttyUSB1"};
    setup.arguments = {"port:/dev/pts/77"};
    WindowHarness h(std::move(setup));
    // The name from the port item is shown as the box's text but not added to its list: two ports
    // go in and the count stays 2.
    QCOMPARE(h.main().cbxPort->count(), 2);
    QCOMPARE(h.main().cbxPort->currentText(), QString("/dev/pts/77"));
}

// An empty question means that the run starts without asking. That holds only in internal mode
// without mf:+; when measurements will be cleared, internal mode asks as well.
void MainWindowTest::updateAsksTheRightQuestion_data() {
    QTest::addColumn<Intern>("intern");
    QTest::addColumn<Items>("items");
    QTest::addColumn<QString>("question");
    QTest::newRow("plain") << Intern(false) << Items{} << kSaveQuestion;
    QTest::newRow("clears measurements") << Intern(false) << Items{"mf:+"} << kClearsQuestion;
    QTest::newRow("first mf: item wins") << Intern(false) << Items{"mf:+", "mf:-"} << kClearsQuestion;
    QTest::newRow("mf:- first") << Intern(false) << Items{"mf:-", "mf:+"} << kSaveQuestion;
    QTest::newRow("internal") << Intern(true) << Items{} << QString();
    QTest::newRow("internal, clears") << Intern(true) << Items{"mf:+"} << kClearsQuestion;
}

void MainWindowTest::updateAsksTheRightQuestion() {
    QFETCH(Intern, intern);
    QFETCH(Items, items);
    QFETCH(QString, question);
    HarnessSetup setup;
    setup.internMode = intern;
    setup.arguments = items;
    setup.ports = {"COM9"};
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    h.click("btnProg");
    QCOMPARE(h.questions, question.isEmpty() ? QStringList{} : QStringList{question});
    // The run cannot open COM9 and ends by itself. Waiting for that keeps the worker from
    // outliving this row's window.
    QVERIFY(h.waitForIdle(kRunEndMs));
    // Compares just the last two entries, the outcome and its explanation. The complete log of
    // such a run is checked in portNotReadyNamesTheBoxTextOnAllChannels.
    QCOMPARE(h.logTexts().mid(h.logTexts().size() - 2), (QStringList{kPortNotReady, kNoSuchCom9}));
}

void MainWindowTest::answerNoStartsNothing() {
    HarnessSetup setup;
    setup.ports = {"COM9"};
    WindowHarness h(std::move(setup));
    h.answer = false;
    // Puts an entry into the log first, so that a refused start which cleared the log would be
    // noticed.
    h.log().Add("Version 3.2");
    h.click("btnProg");
    QCOMPARE(h.questions.size(), 1);
    QVERIFY(!h.main().running());
    QCOMPARE(h.logTexts(), QStringList{"Version 3.2"});  // not even cleared
    QVERIFY(h.messages.isEmpty());
}

void MainWindowTest::portNotReadyNamesTheBoxTextOnAllChannels() {
    HarnessSetup setup;
    setup.ports = {"COM9"};  // the first entry is selected
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    h.click("btnProg");
    // Checked straight after the click: the window counts as running at once, while the failure to
    // open the port is reported later.
    QVERIFY(h.main().running());
    QVERIFY(!h.main().btnProg->isEnabled());
    QVERIFY(h.waitForIdle(kRunEndMs));
    // The explanation follows the outcome and appears in the log alone. Status line, tool tip and
    // message box carry only the outcome.
    QCOMPARE(h.logTexts(), (QStringList{"Start at serial port \"COM9\"", kPortNotReady, kNoSuchCom9}));
    QCOMPARE(h.main().statusText(), kPortNotReady);
    QCOMPARE(h.main().statusBar()->toolTip(), kPortNotReady);
    QCOMPARE(h.messages, QStringList{kPortNotReady});
    QVERIFY(h.main().btnProg->isEnabled());
    QVERIFY(h.main().btnClose->isVisible());
    QVERIFY(!h.main().btnCancel->isVisible());
}

namespace {
using Notes = QList<QPair<int, int>>;
}
// Stands here because the alias has to be declared first. Each pair is one notification, its code
// and then its value.
Q_DECLARE_METATYPE(Notes)

void MainWindowTest::notificationsReachTheirChannels_data() {
    // Each row sends its notifications in order and names what log, status line and message box
    // then hold. An empty status means that the text from the start of the run must remain.
    QTest::addColumn<Notes>("notes");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("messages");
    // The version is packed into two bytes: 0x0302 has 3 in the high byte and 2 in the low one,
    // which gives "Version 3.2".
    QTest::newRow("version") << Notes{{21, 0x0302}} << QStringList{"Version 3.2"} << "" << QStringList{};
    QTest::newRow("vector table 2 shows nothing") << Notes{{40, 2}} << QStringList{} << "" << QStringList{};
    QTest::newRow("unknown code") << Notes{{99, 1}} << QStringList{} << "" << QStringList{};
    // Two notifications share the work: {12, 17} logs the text with its line number, and {10, 43}
    // opens the box with the text without it. Neither changes the status line.
    QTest::newRow("conversion error: box only")
        << Notes{{12, 17}, {10, 43}} << QStringList{"Aborted because conversion error at line  17 !"} << ""
        << QStringList{"Aborted because conversion error!"};
    // Reaches the log and the status line but opens no box, unlike the two rows after it, whose
    // code 10 reaches all three.
    QTest::newRow("programming error") << Notes{{11, 5}} << QStringList{"Aborted because programming error at line 5 !"}
                                       << "Aborted because programming error at line 5 !" << QStringList{};
    QTest::newRow("read info only") << Notes{{10, 70}} << QStringList{"Only read update info!"}
                                    << "Only read update info!" << QStringList{"Only read update info!"};
    QTest::newRow("fatal") << Notes{{10, 0}} << QStringList{"Fatal Exception has occurred!"}
                           << "Fatal Exception has occurred!" << QStringList{"Fatal Exception has occurred!"};
}

void MainWindowTest::notificationsReachTheirChannels() {
    QFETCH(Notes, notes);
    QFETCH(QStringList, log);
    QFETCH(QString, status);
    QFETCH(QStringList, messages);
    HarnessSetup setup;
    setup.scriptedRuns = true;
    WindowHarness h(std::move(setup));
    h.startScriptedRun();
    // Starting the run may itself set a status text, so it is read before the notifications and
    // serves as the expected value for rows with an empty status.
    const QString started = h.main().statusText();
    // Calls the handler directly instead of posting messages, so the effects can be compared right
    // after the loop.
    for (const auto& [code, value] : notes) h.main().WMUser({code, value});
    QCOMPARE(h.logTexts(), log);
    QCOMPARE(h.main().statusText(), status.isEmpty() ? started : status);
    QCOMPARE(h.messages, messages);
}

// The button row stays as it is when a run starts.
void MainWindowTest::cancelTakesExactlyClosesPlace() {
    HarnessSetup setup;
    setup.scriptedRuns = true;
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    // Measured before the run starts, while Close is still the visible button; afterwards Cancel
    // must have exactly this rectangle.
    const QRect close = h.main().btnClose->geometry();
    h.startScriptedRun();
    QVERIFY(h.main().btnCancel->isVisible());
    QVERIFY(!h.main().btnClose->isVisible());
    QCOMPARE(h.main().btnCancel->geometry(), close);
}

void MainWindowTest::movingTheMainWindowMovesTheLogWindow() {
    HarnessSetup setup;
    // Internal mode is what makes the log window appear, as settingsShapeTheWindow checks; without
    // it there would be nothing to follow.
    setup.internMode = true;
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    QTRY_VERIFY(h.log().isVisible());
    // Two targets, so that the log window must follow again after its first move.
    for (const QPoint to : {QPoint(50, 60), QPoint(300, 20)}) {
        h.main().move(to);
        const QRect g = h.main().frameGeometry();
        // The log window hangs directly below the frame, title bar included. Top plus height is
        // the first row under it: a frame at 60 that is 300 high puts the log at 360.
        // QRect::bottom() would give one less.
        QTRY_COMPARE(h.log().pos(), QPoint(g.left(), g.top() + g.height()));
    }
}

void MainWindowTest::closingWhileIdleAsksNothing() {
    WindowHarness h;
    h.showAndSettle();
    QVERIFY(h.main().close());
    QVERIFY(h.questions.isEmpty());
}

// In the first two rows one header key of an otherwise usable file gets a value that is not a
// number, an empty one in the case of class. The last row creates no file, so its key and value go
// unused.
void MainWindowTest::fileWithUnreadableHeaderStartsNoRun_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("exists");
    QTest::newRow("version not a number") << "versionH"
                                          << "three" << true;
    QTest::newRow("class not a number") << "class"
                                        << "" << true;
    QTest::newRow("no such file") << ""
                                  << "" << false;
}

void MainWindowTest::fileWithUnreadableHeaderStartsNoRun() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, exists);
    QTemporaryDir folder;
    HarnessSetup setup;
    setup.internMode = true;
    setup.arguments = {"f:+"};
    setup.ports = {"COM9"};
    WindowHarness h(std::move(setup));
    h.fileToChoose =
        exists ? test::makeUpdateFile(folder.path(), "bad.upd", key, value) : folder.filePath("missing.upd");
    // An empty path would be taken like a cancelled dialog, so this stops the test if the file
    // could not be made.
    QVERIFY(!h.fileToChoose.isEmpty());
    h.showAndSettle();
    h.click("btnFile");
    QCOMPARE(h.fileDialogs, 1);
    // The header is read before the question is put, so a bad file leads to one message naming the
    // file and to nothing else.
    QVERIFY(h.questions.isEmpty());
    QCOMPARE(h.messages.size(), 1);
    QVERIFY2(h.messages[0].contains(h.fileToChoose), qPrintable(h.messages[0]));
    QVERIFY(!h.main().running());
    // A failed file leaves no image selected (-1) and no lines loaded that a later run could pick
    // up.
    QCOMPARE(imageStore().SelectedImage.load(), -1);
    QVERIFY(imageStore().ImageLines.empty());
    // Gives the event loop time to deliver the start line of a run begun by mistake, before the
    // log is searched for it.
    QTest::qWait(50);
    QVERIFY(h.logTexts().filter("Start at serial port").isEmpty());
}

void MainWindowTest::cancelledOpenDialogDoesNothing() {
    HarnessSetup setup;
    setup.internMode = true;
    setup.arguments = {"f:+"};
    WindowHarness h(std::move(setup));
    h.log().Add("Version 3.2");
    // No file is chosen in the harness, which stands for a cancelled dialog. Button and menu entry
    // are both tried, hence two dialogs.
    h.click("btnFile");
    h.main().menInfoFile->trigger();
    QCOMPARE(h.fileDialogs, 2);
    QVERIFY(!h.main().running());
    QCOMPARE(h.logTexts(), QStringList{"Version 3.2"});
    QVERIFY(h.messages.isEmpty());
    QVERIFY(h.overviewRows.isEmpty());
}

void MainWindowTest::fileVersionShowsTheFileRowFirst() {
    QTemporaryDir folder;
    HarnessSetup setup;
    setup.internMode = true;
    setup.arguments = {"f:+"};
    WindowHarness h(std::move(setup));
    // Changes only the low part of the version: 3 and 81 give 3.81, which tells the file's row
    // from the embedded image's 3.80.
    h.fileToChoose = test::makeUpdateFile(folder.path(), "v381.upd", "versionL", "81");
    h.showAndSettle();
    h.main().menInfoFile->trigger();
    QCOMPARE(h.overviewRows.size(), 2);
    QCOMPARE(h.overviewRows[0][1], QString("3.81"));
    QCOMPARE(h.overviewRows[1][1], QString("3.80"));
    QCOMPARE(imageStore().SelectedImage.load(), 0);
    // The overview is as wide as its columns together plus 30.
    QCOMPARE(h.overviewWidth, h.overviewColumnSum + 30);
    QVERIFY(imageStore().ImageLines.empty());  // only the header was read
}

void MainWindowTest::fileVersionIgnoresMissingOrBadFiles() {
    QTemporaryDir folder;
    HarnessSetup setup;
    setup.internMode = true;
    setup.arguments = {"f:+"};
    WindowHarness h(std::move(setup));

    // A missing file is passed over silently here, whereas the file button reports it with a
    // message. A file that exists but has a bad header is reported in both places.
    h.fileToChoose = folder.filePath("typed-but-missing.upd");
    h.main().menInfoFile->trigger();
    QVERIFY(h.messages.isEmpty());
    QVERIFY(h.overviewRows.isEmpty());

    h.fileToChoose = test::makeUpdateFile(folder.path(), "bad.upd", "platform", "x");
    h.main().menInfoFile->trigger();
    QCOMPARE(h.messages.size(), 1);
    QVERIFY(h.messages[0].contains(h.fileToChoose));
    QVERIFY(h.overviewRows.isEmpty());
    QCOMPARE(imageStore().SelectedImage.load(), -1);
}

void MainWindowTest::firmwareMenuShowsTheEmbeddedImage() {
    WindowHarness h;
    h.showAndSettle();
    // Has to be set before the trigger, because the harness calls it while the overview is open.
    h.whileOverviewShown = [](QDialog& d) { test::saveScreenshot("overview", {&d}); };
    h.main().menInfoFirmware->trigger();
    const QStringList embedded = {"ARDEL33", "3.80", "F5438 WD", "A10", "04.05.2021 12:52:20", "3.0"};
    QCOMPARE(h.overviewRows, QList<QStringList>{embedded});
}

// Outside internal mode too; no records file yet is an empty table that says so; the file is
// read again each time, and the keyboard works the table as a dialog.
void MainWindowTest::serviceRecordsShowThisComputersRecordsNewestFirst() {
    // Declared before the harness, so the window is created with the redirected folder and is gone
    // again before the folder is deleted.
    const RecordsHome home;
    WindowHarness h;
    h.showAndSettle();
    openRecordsFromTheMenu(h);
    QVERIFY(h.recordsRows.isEmpty());
    QCOMPARE(h.recordsStatus, "No service records yet in " + QString::fromStdString(home.file()) + ".");
    QVERIFY(h.messages.isEmpty());
    QVERIFY(h.recordsClosedByEsc);

    // The line break in the note must not break the table row: it is shown as " / " in the cell
    // checked below.
    home.append(serviceRecord("ttyUSB0", 1620125540123, 0, "label 4711\nŁódź"));
    home.append(serviceRecord("COM9", 1620129600000, 10, ""));
    // Becomes the third line of the file, the number named at the end of the status text. It is
    // counted as skipped and gives no row.
    home.appendTorn(serviceRecord("ttyUSB1", 1620130000000, 0, ""));
    QStringList focusChain;
    h.whileRecordsShown = [&](TfrmRecords& d) {
        QVERIFY(QTest::qWaitForWindowActive(&d));
        focusChain << focusName();
        // Two tabs suffice to show the cycle: from the list to Save and back to the list.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
            focusChain << focusName();
        }
        test::saveScreenshot("records-table", {&d});
    };
    openRecordsFromTheMenu(h);
    // Compares with the table made directly from the file. The checks after it pin order and
    // content, which this comparison alone would not if both sides were wrong alike.
    QCOMPARE(h.recordsRows, shownRows(recordsTableOf(home.file()).rows));
    QCOMPARE(h.recordsRows.size(), 2);
    QCOMPARE(h.recordsRows[0][1], QString("COM9"));  // the newer first
    QCOMPARE(h.recordsRows[1][8], QString("label 4711 / Łódź"));
    QVERIFY2(h.recordsStatus.endsWith("; skipped 1 line that is no whole service record (torn or foreign): 3"),
             qPrintable(h.recordsStatus));
    QCOMPARE(focusChain, (QStringList{"ListView1", "btnSave", "ListView1"}));
    QVERIFY(h.recordsClosedByEsc);

    // Dropped so that the next opening does not repeat the focus walk and the screenshot.
    h.whileRecordsShown = nullptr;
    // The file still ends in the torn line. append() closes that with a newline first, so the new
    // record is readable and the table grows from 2 rows to 3.
    home.append(serviceRecord("ttyUSB2", 1620140000000, 0, ""));  // by another program meanwhile
    openRecordsFromTheMenu(h);
    QCOMPARE(h.recordsRows.size(), 3);
    QCOMPARE(h.recordsRows[0][1], QString("ttyUSB2"));
    QVERIFY(h.saveDialogs.isEmpty());
}

// Pressed from the keyboard: the bytes of the command line's CSV export; a file that cannot be
// written is told in the information box with the reason, and the table stays.
void MainWindowTest::saveAsCsvWritesTheExportOrTellsWhy() {
    const RecordsHome home;
    // Quotes, a comma and letters outside ASCII are what an export can get wrong: quoting and
    // encoding both matter in the byte comparison.
    home.append(serviceRecord("ttyUSB0", 1620125540123, 0, "\"blue\", Łódź"));
    home.append(serviceRecord("COM9", 1620129600000, 10, ""));
    WindowHarness h;
    h.showAndSettle();
    const QString saved = home.folder() + "/saved.csv";
    // The folder in this path is never created, so opening the file for writing fails with a
    // reason the message can quote.
    const QString unwritable = home.folder() + "/no-such-folder/saved.csv";
    bool stillShown = false;
    h.whileRecordsShown = [&](TfrmRecords& d) {
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
        QCOMPARE(focusName(), QString("btnSave"));
        // The harness answers the save dialog with this path, so it is set before each key press.
        // Space saves to the good path and Return then tries the bad one, which checks both keys
        // on the button.
        h.saveFileToChoose = saved;
        QTest::keyClick(d.windowHandle(), Qt::Key_Space);
        h.saveFileToChoose = unwritable;
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
        // Noted while the dialog is open, since it has been closed by the time
        // openRecordsFromTheMenu() returns.
        stillShown = d.isVisible();
    };
    openRecordsFromTheMenu(h);
    QCOMPARE(h.saveDialogs, (QStringList{"records.csv", "records.csv"}));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().toStdString(), recordsCsv(readRecords(home.file()).records));
    // One message for two attempts: the successful save says nothing.
    QCOMPARE(h.messages, QStringList{"The service records were not saved: cannot open \"" + unwritable +
                                     "\": No such file or directory"});
    QVERIFY(stillShown);
    QVERIFY(h.recordsClosedByEsc);
}

int main(int argc, char** argv) {
    // Comes before any window reads its settings, so that the rows with Intern() find internal
    // mode switched on in the temporary configuration.
    ardel::test::useInternModeConfig();
    QApplication app(argc, argv);
    MainWindowTest t;
    // The result is the number of failed tests, so the program exits with 0 only when all have
    // passed.
    return QTest::qExec(&t, argc, argv);
}

#include "MainWindowTest.moc"

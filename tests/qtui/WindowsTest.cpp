// The log window, the information box and the firmware overview on their own.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include "images/uFWVersions.h"
#include "tests/qtui/Screenshots.h"
#include "tests/qtui/WindowHarness.h"
#include "qtui/uInfo.h"
#include "qtui/uMessage.h"
#include "qtui/uProtocol.h"

using namespace ardel;

// Qt Test runs the private slots in turn, and a slot ending in _data fills the table for the one
// it is named after. Each test builds its own form, and for the overview its own ImageStore, so
// none depends on what another left behind. Modal windows are read and closed inside a hook,
// because showMsg and Execute do not come back to the test until the window has ended.
class WindowsTest : public QObject {
    Q_OBJECT
private slots:
    void logLineIsStampedWithTheTime_data();
    void logLineIsStampedWithTheTime();
    void logLinesAreAppendedAndCleared();
    void logShowsTheNewestLineFromItsStart();
    void logWindowDocksUnderTheGivenWindow();
    void logWindowRefusesTheClose();
    void informationBoxSitsOverTheLowerPartAndWaitsForOk();
    void informationBoxReplacesItsText();
    void overviewWithoutFileShowsTheEmbeddedImage();
    void overviewListsTheFileImageFirst();
    void overviewWidthFollowsTheColumns();
};

void WindowsTest::logLineIsStampedWithTheTime_data() {
    QTest::addColumn<QString>("text");
    // An empty text must still produce a stamped line.
    QTest::newRow("empty") << QString();
    QTest::newRow("progress") << QString("Progress 12%");
    QTest::newRow("quotes") << QString("Start at serial port \"COM5\"");
}

void WindowsTest::logLineIsStampedWithTheTime() {
    QFETCH(QString, text);
    TfrmProtocol log(nullptr);
    log.Add(text);
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 1);
    // The text is escaped so that its characters are compared literally, and the anchors rule out
    // anything before the stamp or after the text.
    const QRegularExpression stamped("^(\\d\\d)-(\\d\\d)-(\\d\\d) -> " + QRegularExpression::escape(text) + "$");
    const auto m = stamped.match(lines[0]);
    // Has to come before the range check: without a match the captures are empty, toInt() gives 0,
    // and the ranges would pass.
    QVERIFY2(m.hasMatch(), qPrintable(lines[0]));
    QVERIFY(m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60 && m.captured(3).toInt() < 60);
}

void WindowsTest::logLinesAreAppendedAndCleared() {
    TfrmProtocol log(nullptr);
    log.Add("one");
    log.Add("two");
    QCOMPARE(log.lines().size(), 2);
    QVERIFY(log.lines()[0].endsWith(" -> one"));
    QVERIFY(log.lines()[1].endsWith(" -> two"));
    QVERIFY(log.Memo1->isReadOnly());
    QCOMPARE(log.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    log.Clear();
    QVERIFY(log.lines().isEmpty());
}

// A line wider than the log (a long port path, an error with its reason) must not leave the
// lines after it scrolled sideways, their time stamps out of view.
void WindowsTest::logShowsTheNewestLineFromItsStart() {
    TfrmProtocol log(nullptr);
    log.show();
    // The viewport has its real size only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&log));
    for (int i = 0; i < 20; ++i) log.Add(QString("line %1").arg(i));
    // With wrapping off, these 300 characters make one line far wider than the window.
    log.Add("Start at serial port \"" + QString(300, 'x') + "\"");
    log.Add("Progress 1%");
    QCoreApplication::processEvents();
    // A cursor made from a block stands at the block's start, and cursorRect is in viewport
    // coordinates. A log scrolled sideways would give a negative left edge, outside the viewport's
    // rectangle.
    const QRect newest = log.Memo1->cursorRect(QTextCursor(log.Memo1->document()->lastBlock()));
    QVERIFY2(log.Memo1->viewport()->rect().contains(newest.topLeft()),
             qPrintable(QString("the newest line starts at %1, %2").arg(newest.left()).arg(newest.top())));
}

void WindowsTest::logWindowDocksUnderTheGivenWindow() {
    QWidget owner;
    owner.setGeometry(100, 200, 460, 300);
    const QRect outer = owner.frameGeometry();
    TfrmProtocol log(&owner);
    // top + height is the first row below the owner, whereas QRect::bottom() would be one less.
    // With no frame around the hidden owner this is 200 + 300, so the log belongs at 100, 500.
    QCOMPARE(log.pos(), QPoint(outer.left(), outer.top() + outer.height()));
    QCOMPARE(log.frameGeometry().width(), outer.width());
    QCOMPARE(log.windowTitle(), QString("Report"));
    QVERIFY(!(log.windowFlags() & Qt::WindowCloseButtonHint));
}

void WindowsTest::logWindowRefusesTheClose() {
    TfrmProtocol log(nullptr);
    log.show();
    // close() returns false when the window ignores the close event.
    QVERIFY(!log.close());
    QVERIFY(log.isVisible());
}

void WindowsTest::informationBoxSitsOverTheLowerPartAndWaitsForOk() {
    TfrmMessage box;
    box.winId();  // the frame is known once the native window exists
    // Makes the outer height exactly 140 whatever frame the platform adds, so the position
    // expected below is a fixed number.
    box.resize(box.width(), 140 - (box.frameGeometry().height() - box.height()));
    QRect shownAt;
    bool wasModal = false;
    box.setModalHook([&](QDialog& d) {
        // Taken while the box is up, since it is hidden again by the time showMsg returns.
        shownAt = d.frameGeometry();
        wasModal = d.isModal() && d.isVisible();
        test::saveScreenshot("information-box", {&d});
        QTest::mouseClick(box.Button1, Qt::LeftButton);
    });
    box.showMsg("Update ARDEL33 V3.80 succesfully completed.", 100, 200, 460, 300);
    QVERIFY(wasModal);
    // The box keeps 10 pixels from the sides and the bottom of the given rectangle: 100 + 10 = 110
    // across, 200 + 300 - 140 - 10 = 350 down, and 460 - 20 = 440 wide.
    QCOMPARE(shownAt.topLeft(), QPoint(110, 350));
    QCOMPARE(shownAt.width(), 440);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.windowTitle(), QString("Information"));
    QCOMPARE(box.Button1->text(), QString("OK"));
    QCOMPARE(box.Button1->size(), QSize(93, 39));
}

void WindowsTest::informationBoxReplacesItsText() {
    TfrmMessage box;
    box.setModalHook([&](QDialog&) { box.Button1->click(); });
    box.showMsg("first", 0, 0, 400, 300);
    // Reuses the same box, to show that the second text takes the place of the first and is not
    // added to it.
    box.showMsg("second", 0, 0, 400, 300);
    QCOMPARE(box.text(), QString("second"));
}

namespace {
using ardel::test::rowsOf;

// The row expected for the built-in image, in the overview's column order; a store without a file
// image shows this one alone.
const QStringList kEmbeddedRow = {"ARDEL33", "3.80", "F5438 WD", "A10", "04.05.2021 12:52:20", "3.0"};
}  // namespace

void WindowsTest::overviewWithoutFileShowsTheEmbeddedImage() {
    ImageStore store;
    TfrmInfo info(&store);
    QList<QStringList> rows;
    info.setModalHook([&](QDialog&) {
        rows = rowsOf(*info.ListView1);
        info.Button1->click();
    });
    QCOMPARE(info.Execute(10, 20, 300), int(QDialog::Accepted));
    QCOMPARE(rows, QList<QStringList>{kEmbeddedRow});
    QCOMPARE(info.pos(), QPoint(10, 20));
    // The third argument of Execute is the outer height, frame included.
    QCOMPARE(info.frameGeometry().height(), 300);
}

void WindowsTest::overviewListsTheFileImageFirst() {
    ImageStore store;
    // The numbers are joined in the cells: 3 and 81 read "3.81", the last 3 and 1 read "3.1". They
    // differ from the built-in image's 3.80 and 3.0, so the two rows cannot be confused.
    store.FileHeader = TBl3FileHeader{26133, 3, 81, 15, 19, "01.02.2023 10:00:00", 3, 1};
    // Selecting image 0 is what puts the file's row above the built-in one.
    store.SelectedImage = 0;
    TfrmInfo info(&store);
    QList<QStringList> rows;
    info.setModalHook([&](QDialog&) {
        rows = rowsOf(*info.ListView1);
        info.Button1->click();
    });
    info.Execute(0, 0, 300);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"ARDEL33", "3.81", "F5438 WD", "A10", "01.02.2023 10:00:00", "3.1"}));
    QCOMPARE(rows[1], kEmbeddedRow);

    // The class is not in the catalogue.
    store.FileHeader.ardel_class = 4711;
    // The form keeps a pointer to the store and reads it at each Execute, so the changed class
    // shows without building a new form.
    info.Execute(0, 0, 300);
    QCOMPARE(rows[0][0], QString("?"));
    QCOMPARE(rows.size(), 2);  // cleared before it is filled again
}

void WindowsTest::overviewWidthFollowsTheColumns() {
    ImageStore store;
    store.FileHeader = TBl3FileHeader{26133, 3, 81, 15, 19, "a date much wider than any column header", 3, 1};
    store.SelectedImage = 0;
    TfrmInfo info(&store);
    int sum = 0;
    int dateWidth = 0;
    int clientWidth = 0;
    info.setModalHook([&](QDialog&) {
        // Adds to `sum` without resetting it, so the hook may run only once in this test.
        for (int c = 0; c < info.ListView1->columnCount(); ++c) sum += info.ListView1->columnWidth(c);
        dateWidth = info.ListView1->columnWidth(4);
        clientWidth = info.width();
        info.Button1->click();
    });
    info.Execute(0, 0, 300);
    // The client width is the columns plus a fixed 30 pixels, whatever the texts are.
    QCOMPARE(clientWidth, sum + 30);
    const QFontMetrics fm(info.ListView1->font());
    // Strictly wider than the text itself, so the cell has room for its margins and the date is
    // not cut short.
    QVERIFY(dateWidth > fm.horizontalAdvance("a date much wider than any column header"));
}

// Supplies main() with an application object. The .moc include after it is needed because a
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"

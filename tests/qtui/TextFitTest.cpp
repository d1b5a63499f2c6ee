// The texts fit their windows at design size, with the fonts the windows were designed with
// (bundled with the program: a wider stand-in font clips them).
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "engine/Notification.h"
#include "engine/uExceptions1V0.h"
#include "images/uFWVersions.h"
#include "tests/qtui/WindowHarness.h"
#include "qtui/BundledFonts.h"

using namespace ardel;
using ardel::test::HarnessSetup;
using ardel::test::WindowHarness;

namespace {
// The longest port names in practice.
const QString kPort = "/dev/ttyUSB10";

// A scroll bar whose maximum is 0 has nowhere to scroll to, so the text fits in that direction.
// The ranges follow the layout, which is why the callers process events before they ask.
bool fitsWithoutScrolling(const QPlainTextEdit& memo) {
    return memo.verticalScrollBar()->maximum() == 0 && memo.horizontalScrollBar()->maximum() == 0;
}

// messageFits starts as true because it is written only while a box is open: a notification that
// shows no box counts as fitting. statusFits is measured for each notification and starts as
// false.
struct Shown {
    QString status;
    bool statusFits = false;
    bool messageFits = true;
};

// Shows the notification's texts and measures them where they are shown.
Shown show(WindowHarness& h, const Notification& n) {
    Shown shown;
    // The measuring has to happen inside this hook, while the box is open with its text laid out.
    h.whileMessageShown = [&](QDialog& d) {
        QCoreApplication::processEvents();
        shown.messageFits = fitsWithoutScrolling(*static_cast<TfrmMessage&>(d).Memo1);
    };
    h.main().WMUser(n);
    const QLabel& label = *h.main().StatusBar1Text;
    shown.status = label.text();
    // Compares the width of the text in the label's own font with the room inside the label's
    // margins; equal widths still fit.
    shown.statusFits = label.fontMetrics().horizontalAdvance(shown.status) <= label.contentsRect().width();
    return shown;
}
}  // namespace

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    void windowsUseTheBundledFonts();
    void outcomeTextsFitStatusBarAndInformationBox_data();
    void outcomeTextsFitStatusBarAndInformationBox();
    void fileErrorFitsTheInformationBox();
};

void TextFitTest::windowsUseTheBundledFonts() {
    QVERIFY(loadBundledFonts().contains("MS Sans Serif"));
    QVERIFY(loadBundledFonts().contains("Tahoma"));
    WindowHarness h;
    h.showAndSettle();
    // "Microsoft Sans Serif" is the same design under its later name.
    QCOMPARE(QFontInfo(h.main().font()).family(), QString("MS Sans Serif"));
    // QFontInfo names the family that is really used, whereas QFont::family() would just repeat
    // the requested name even when another font stands in for it.
    QCOMPARE(QFontInfo(h.log().font()).family(), QString("MS Sans Serif"));
    QCOMPARE(QFontInfo(h.forms.frmInfo->font()).family(), QString("MS Sans Serif"));
    QCOMPARE(QFontInfo(h.forms.frmMessage->font()).family(), QString("Tahoma"));
}

// Each row is a notification: its code and the value that goes with it. The outcomes all travel
// under note::kFailed with the outcome as the value, so the loop makes one row per outcome, named
// after its number.
void TextFitTest::outcomeTextsFitStatusBarAndInformationBox_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value");
    QTest::newRow("done") << note::kDone << 0;
    QTest::newRow("update starts") << note::kUpdateStarts << 0;
    QTest::newRow("programming error") << note::kProgrammingError << 1788;
    for (int code :
         {outcome::kPortNotReady, outcome::kSerialCall, outcome::kCancelled, outcome::kNoAnswer, outcome::kNotServed,
          outcome::kDeviceException, outcome::kLastLineWrong, outcome::kConversion, outcome::kWrongClassAfterRestart,
          outcome::kInvalidInfoAnswer, outcome::kNoMatchingImage, outcome::kReadInfoOnly})
        QTest::addRow("outcome %d", code) << note::kFailed << code;
}

void TextFitTest::outcomeTextsFitStatusBarAndInformationBox() {
    QFETCH(int, code);
    QFETCH(int, value);
    HarnessSetup setup;
    setup.scriptedRuns = true;
    WindowHarness h(std::move(setup));
    // Texts that name the port are measured with a long name, as a short one could hide an
    // overflow.
    h.setPortText(kPort);
    h.showAndSettle();
    h.startScriptedRun();
    imageStore().SelectedImage = 1;  // the embedded image, for the texts that name it
    const Shown shown = show(h, {code, value});
    QVERIFY2(shown.statusFits, qPrintable(shown.status));
    QVERIFY2(shown.messageFits, qPrintable(h.messages.join("|")));
}

void TextFitTest::fileErrorFitsTheInformationBox() {
    QTemporaryDir folder;
    HarnessSetup setup;
    setup.internMode = true;
    setup.arguments = {"f:+"};
    WindowHarness h(std::move(setup));
    // The version field holds the word "three" where a number belongs, so choosing this file leads
    // to the error box instead of a run.
    h.fileToChoose = test::makeUpdateFile(folder.path(), "ARDEL33_V3_81_PF15_PR19_BL3_0.upd", "versionH", "three");
    // Starts as false, unlike Shown::messageFits: here a box must appear, and the test fails if
    // the hook is not called.
    bool fits = false;
    h.whileMessageShown = [&](QDialog& d) {
        QCoreApplication::processEvents();
        fits = fitsWithoutScrolling(*static_cast<TfrmMessage&>(d).Memo1);
    };
    h.showAndSettle();
    h.click("btnFile");
    QCOMPARE(h.messages.size(), 1);
    QVERIFY2(fits, qPrintable(h.messages[0]));
}

QTEST_MAIN(TextFitTest)
#include "TextFitTest.moc"

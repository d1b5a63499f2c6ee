// The windows on a real X server under a window manager (see under-window-manager): frames
// placed against each other as the window manager drew them, the captions it shows, and the
// size at the screen's DPI. Geometry is read from the X server, in device pixels.
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "engine/Notification.h"
#include "engine/uExceptions1V0.h"
#include "sim/SimLogger.h"
#include "tests/qtui/WindowHarness.h"
#include "tests/qtui/WindowTexts.h"
#include "tests/qtui/x11/X11Window.h"
#include "qtui/DesignScale.h"

using namespace ardel::test::window_texts;
using namespace ardel;
using namespace ardel::test;
using ardel::sim::SimLogger;
using ardel::sim::SimOptions;

namespace {

int screenDpi() { return qEnvironmentVariableIntValue("ARDEL_SCREEN_DPI"); }

// Design pixels as device pixels on this screen; one pixel either way is rounding.
int devicePixels(int design) {
    return static_cast<int>(std::lround(design * form_design::scaleAtLeastDesignSize(screenDpi())));
}

// The main window's font as the bundled face draws it at design size.
QFont designFace() {
    QFont font("Microsoft Sans Serif");
    font.setPixelSize(14);
    return font;
}

bool nearly(int actual, int expected) { return std::abs(actual - expected) <= 1; }

// Qt places windows in its own pixels, each of them device-pixel-ratio device pixels: a window
// at an odd device position, or a frame edge one device pixel wide, is matched to within one of them.
int slack() {
    const double ratio = qGuiApp->devicePixelRatio();
    return ratio > 1 ? static_cast<int>(std::ceil(ratio)) : 0;
}

bool same(int a, int b) { return std::abs(a - b) <= slack(); }

QByteArray rects(const QRect& main, const QRect& other) {
    QString text;
    QDebug(&text) << "main" << main << "other" << other;
    return text.toUtf8();
}

// Directly under the main window, as wide as it: nothing of the main window is covered.
bool docked(const QRect& main, const QRect& log) {
    return same(log.top(), main.bottom() + 1) && same(log.left(), main.left()) && same(log.width(), main.width());
}

bool logDocked(const WindowHarness& h) { return docked(outerOnScreen(h.main()), outerOnScreen(h.log())); }

bool sameTopAndHeight(const QRect& main, const QRect& other) {
    return same(other.left(), main.left()) && same(other.top(), main.top()) && same(other.height(), main.height());
}

HarnessSetup internal() {
    HarnessSetup s;
    s.internMode = true;  // file mode 1: the log window is shown
    return s;
}

}  // namespace

class DesktopWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindowIsScaledWithTheScreen();
    void logWindowDocksUnderTheMainWindow();
    void logWindowRefusesTheClose_data();
    void logWindowRefusesTheClose();
    void informationBoxSitsInTheLowerPartOfTheMainWindow();
    void overviewHasTheMainWindowsTopAndHeight();
    void runShowsItsProgressInTheMainWindowsCaption();
};

void DesktopWindowTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(screenDpi() > 0, "ARDEL_SCREEN_DPI: run through tests/qtui/x11/under-window-manager");
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The server's DPI reached Qt (an xrdb that failed silently would leave 96).
    QCOMPARE(qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()), screenDpi());
}

void DesktopWindowTest::mainWindowIsScaledWithTheScreen() {
    WindowHarness h;
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    const double ratio = h.main().devicePixelRatioF();
    QCOMPARE(clientOnScreen(h.main()).width(), devicePixels(444));
    QVERIFY(nearly(qRound(h.main().Panel1->height() * ratio), devicePixels(201)));
    // Texts grow with the window: as wide as the design face draws them at design size, scaled.
    const QString text = "Update ARDEL33 V3.80 succesfully completed.";
    const double designWidth =
        QFontMetricsF(designFace()).horizontalAdvance(text) * form_design::scaleAtLeastDesignSize(screenDpi());
    const double width = QFontMetricsF(h.main().font()).horizontalAdvance(text) * ratio;
    QVERIFY2(std::abs(width / designWidth - 1) < 0.05, qPrintable(QString("%1 for %2").arg(width).arg(designWidth)));
    QVERIFY(nearly(qRound(h.main().btnClose->width() * ratio), devicePixels(139)));
    QCOMPARE(captionOnScreen(h.main()), kTitle);
}

void DesktopWindowTest::logWindowDocksUnderTheMainWindow() {
    WindowHarness h(internal());
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    QVERIFY(waitFramed(h.log(), kSettleMs));
    settle([&] { return logDocked(h); });
    const QRect main = outerOnScreen(h.main());
    const QRect log = outerOnScreen(h.log());
    QVERIFY2(docked(main, log), rects(main, log));
    QCOMPARE(captionOnScreen(h.main()), kTitle);
    QCOMPARE(captionOnScreen(h.log()), QString("Report"));
    if (screenDpi() == 96) QVERIFY(saveDesktopPicture("desktop-idle-internal", {&h.main(), &h.log()}));

    // Dragged by its title bar: the log window follows.
    const QPoint to = main.topLeft() + QPoint(-37, 23);
    moveThroughWindowManager(h.main(), to);
    settle([&] { return outerOnScreen(h.main()).topLeft() == to && logDocked(h); });
    QCOMPARE(outerOnScreen(h.main()).topLeft(), to);
    QVERIFY2(logDocked(h), rects(outerOnScreen(h.main()), outerOnScreen(h.log())));
}

void DesktopWindowTest::logWindowRefusesTheClose_data() {
    QTest::addColumn<bool>("altF4");
    QTest::newRow("asked to close (task bar)") << false;
    QTest::newRow("Alt+F4 on the log window") << true;
}

// One try of Alt+F4: the window active in Qt, then the close it makes.
constexpr int kKeyRetryMs = 2000;

// Only the main window shows and hides the log window: a close that arrives is refused.
void DesktopWindowTest::logWindowRefusesTheClose() {
    QFETCH(bool, altF4);
    WindowHarness h(internal());
    h.showAndSettle();
    QVERIFY(waitFramed(h.log(), kSettleMs));
    bool closeArrived = false;
    struct CloseSpy : QObject {
        bool& seen;
        explicit CloseSpy(bool& s) : seen(s) {}
        bool eventFilter(QObject*, QEvent* e) override {
            seen = seen || e->type() == QEvent::Close;
            return false;
        }
    } spy(closeArrived);
    h.log().installEventFilter(&spy);
    if (altF4) {
        // Typed where the user types, into the active window; the window manager makes it a close.
        // On a busy machine the activation can reach Qt after the key was typed, so the key goes
        // only to the log window once Qt has it active, and again while no close arrived (each
        // one is refused in the same way).
        QVERIFY(QTest::qWaitFor(
            [&] {
                xdotool({"windowactivate", "--sync", windowIdText(h.log())});
                if (!QTest::qWaitFor([&] { return h.log().isActiveWindow(); }, kKeyRetryMs)) return false;
                xdotool({"key", "--clearmodifiers", "alt+F4"});
                return QTest::qWaitFor([&] { return closeArrived; }, kKeyRetryMs);
            },
            kSettleMs));
    } else {
        requestCloseThroughWindowManager(h.log());
    }
    QVERIFY(QTest::qWaitFor([&] { return closeArrived; }, kSettleMs));
    QVERIFY2(h.main().isVisible(), "no key went to the main window");
    QCoreApplication::processEvents();
    QVERIFY(h.log().isVisible());
    QVERIFY(viewableOnScreen(h.log()));
    h.log().removeEventFilter(&spy);
}

void DesktopWindowTest::informationBoxSitsInTheLowerPartOfTheMainWindow() {
    HarnessSetup setup;
    setup.scriptedRuns = true;
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    h.startScriptedRun();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    QRect main, box;
    QString caption;
    h.whileMessageShown = [&](QDialog& d) {
        QVERIFY(waitFramed(d, kSettleMs));
        const auto placed = [&] {
            main = outerOnScreen(h.main());
            box = outerOnScreen(d);
            const int inset = box.left() - main.left();
            return inset > 0 && same(main.right() - box.right(), inset) && same(main.bottom() - box.bottom(), inset);
        };
        settle(placed);
        caption = captionOnScreen(d);
        if (screenDpi() == 96) saveDesktopPicture("desktop-information-box", {&h.main(), &d});
    };
    h.main().WMUser(Notification{note::kFailed, outcome::kCancelled});
    QCOMPARE(h.messages.size(), 1);
    const int inset = box.left() - main.left();
    QVERIFY2(nearly(inset, devicePixels(10)), rects(main, box));
    QVERIFY2(same(main.right() - box.right(), inset), rects(main, box));
    QVERIFY2(same(main.bottom() - box.bottom(), inset), rects(main, box));
    QCOMPARE(caption, QString("Information"));
}

void DesktopWindowTest::overviewHasTheMainWindowsTopAndHeight() {
    WindowHarness h;
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    QRect main, overview;
    QString caption;
    h.whileOverviewShown = [&](QDialog& d) {
        QVERIFY(waitFramed(d, kSettleMs));
        settle([&] {
            main = outerOnScreen(h.main());
            overview = outerOnScreen(d);
            return sameTopAndHeight(main, overview);
        });
        caption = captionOnScreen(d);
        if (screenDpi() == 96) saveDesktopPicture("desktop-overview", {&h.main(), &d});
    };
    h.main().menInfoFirmware->trigger();
    QCOMPARE(h.overviewRows.size(), 1);
    QVERIFY2(sameTopAndHeight(main, overview), rects(main, overview));
    QCOMPARE(caption, QString("Overview"));
}

void DesktopWindowTest::runShowsItsProgressInTheMainWindowsCaption() {
    SimOptions slow;
    slow.programDelayMs = 2;  // time to see the progress
    SimLogger sim(slow);
    HarnessSetup setup = internal();
    setup.realQuestions = true;
    WindowHarness h(std::move(setup));
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    QVERIFY(waitFramed(h.log(), kSettleMs));
    h.click("btnProg");

    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 40; }, kRunEndMs));
    const QRegularExpression percent("^(\\d+)%$");
    QVERIFY(QTest::qWaitFor([&] { return percent.match(captionOnScreen(h.main())).hasMatch(); }, kSettleMs));
    QVERIFY(percent.match(captionOnScreen(h.main())).captured(1).toInt() >= 40);
    if (screenDpi() == 96) QVERIFY(saveDesktopPicture("desktop-update-running", {&h.main(), &h.log()}));

    // Closing during the run asks first; "No" keeps it running.
    QString confirmCaption;
    whenQuestionShown([&](QMessageBox& box) {
        if (waitFramed(box, kSettleMs)) confirmCaption = captionOnScreen(box);
        if (screenDpi() == 96) saveDesktopPicture("desktop-close-question", {&h.main(), &box});
        QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
    });
    h.main().close();
    QCOMPARE(confirmCaption, QString("Confirm"));
    QVERIFY(h.main().running());

    h.whileMessageShown = [&](QDialog& box) {
        if (waitFramed(box, kSettleMs) && screenDpi() == 96)
            saveDesktopPicture("desktop-update-done", {&h.main(), &h.log(), &box});
    };
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{"Update ARDEL33 V3.80 succesfully completed."});
    QVERIFY(QTest::qWaitFor([&] { return captionOnScreen(h.main()) == kTitle; }, kSettleMs));
}

QTEST_MAIN(DesktopWindowTest)
#include "DesktopWindowTest.moc"

// The main window as the window manager sees it during and after a run: minimized or in the
// background when the run ends, closed with Alt+F4, asked to maximize. Input goes through the
// X server (xdotool) and the window manager, as a user's does.
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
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
const QString kAttention = "_NET_WM_STATE_DEMANDS_ATTENTION";

int screenDpi() { return qEnvironmentVariableIntValue("ARDEL_SCREEN_DPI"); }

int devicePixels(int design) {
    return static_cast<int>(std::lround(design * form_design::scaleAtLeastDesignSize(screenDpi())));
}

// One Qt pixel either way: Qt places windows in its own pixels.
bool same(int a, int b) { return std::abs(a - b) <= std::max(1, static_cast<int>(std::ceil(qGuiApp->devicePixelRatio()))); }

QByteArray rects(const QRect& main, const QRect& box) {
    return QString("main %1,%2 %3x%4 box %5,%6 %7x%8")
        .arg(main.x())
        .arg(main.y())
        .arg(main.width())
        .arg(main.height())
        .arg(box.x())
        .arg(box.y())
        .arg(box.width())
        .arg(box.height())
        .toUtf8();
}

// The box over the lower part of the main window, as every box is placed.
bool placedOver(const QRect& main, const QRect& box) {
    const int inset = devicePixels(10);
    return same(box.left() - main.left(), inset) && same(main.right() - box.right(), inset) &&
           same(main.bottom() - box.bottom(), inset);
}

// A run that takes some seconds, against the simulated logger.
SimOptions slowRun() {
    SimOptions o;
    o.programDelayMs = 2;
    return o;
}

HarnessSetup askingForReal() {
    HarnessSetup s;
    s.internMode = true;  // no question before a run
    s.realQuestions = true;
    return s;
}

bool activate(const QWidget& window) { return xdotool({"windowactivate", windowIdText(window)}); }
}  // namespace

class WindowStateTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runEndingWhileMinimizedShowsTheBoxWhereTheWindowComesBack();
    void runEndingInTheBackgroundAsksForAttention();
    void altF4DuringARunAsksTheCloseQuestion();
    void fixedSizeWindowsCannotBeMaximized();
};

void WindowStateTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY2(xdotool({"version"}), "xdotool is missing (./test installs it)");
}

void WindowStateTest::runEndingWhileMinimizedShowsTheBoxWhereTheWindowComesBack() {
    SimLogger sim(slowRun());
    WindowHarness h;
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    const QRect normal = outerOnScreen(h.main());
    h.click("btnProg");
    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 10; }, kRunEndMs));
    QVERIFY(xdotool({"windowminimize", "--sync", windowIdText(h.main())}));
    QVERIFY(QTest::qWaitFor([&] { return !viewableOnScreen(h.main()); }, kSettleMs));
    QVERIFY(h.main().running());

    QRect box;
    bool attentionWhileMinimized = false, boxOnScreenWhileMinimized = false;
    h.whileMessageShown = [&](QDialog& d) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect physical(screen.topLeft(), screen.size() * qGuiApp->devicePixelRatio());
        boxOnScreenWhileMinimized = waitFramed(d, kSettleMs) && physical.contains(outerOnScreen(d));
        settle([&] { return placedOver(normal, outerOnScreen(d)); });
        box = outerOnScreen(d);
        attentionWhileMinimized = atomsOnScreen(h.main(), "_NET_WM_STATE").contains(kAttention);
        if (screenDpi() == 96) saveDesktopPicture("desktop-box-while-minimized", {&d});
    };
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{kDone});
    QVERIFY2(boxOnScreenWhileMinimized, rects(normal, box));
    QVERIFY2(placedOver(normal, box), rects(normal, box));
    QVERIFY(attentionWhileMinimized);

    // Brought back from the task bar: where it was, and no longer asking for attention.
    QVERIFY(activate(h.main()));
    QVERIFY(QTest::qWaitFor([&] { return viewableOnScreen(h.main()); }, kSettleMs));
    settle([&] {
        return !atomsOnScreen(h.main(), "_NET_WM_STATE").contains(kAttention) && outerOnScreen(h.main()) == normal;
    });
    QVERIFY(!atomsOnScreen(h.main(), "_NET_WM_STATE").contains(kAttention));
    QCOMPARE(outerOnScreen(h.main()), normal);

    // Usable again: the next run starts and ends.
    h.click("btnProg");
    QVERIFY(h.main().running());
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, (QStringList{kDone, kDone}));
}

// Another window in front: the main window asks for attention until it is active again.
void WindowStateTest::runEndingInTheBackgroundAsksForAttention() {
    SimLogger sim(slowRun());
    WindowHarness h;
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    h.click("btnProg");
    QWidget other;
    other.setWindowTitle("Another program");
    other.resize(200, 100);
    other.show();
    QVERIFY(waitFramed(other, kSettleMs));
    QVERIFY(activate(other));
    bool attention = false;
    QRect main, box;
    h.whileMessageShown = [&](QDialog& d) {
        QVERIFY(waitFramed(d, kSettleMs));
        settle([&] { return placedOver(outerOnScreen(h.main()), outerOnScreen(d)); });
        main = outerOnScreen(h.main());
        box = outerOnScreen(d);
        attention = atomsOnScreen(h.main(), "_NET_WM_STATE").contains(kAttention);
    };
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{kDone});
    QVERIFY(attention);
    QVERIFY2(placedOver(main, box), rects(main, box));
    QVERIFY(activate(h.main()));
    settle([&] { return !atomsOnScreen(h.main(), "_NET_WM_STATE").contains(kAttention); });
    QVERIFY(!atomsOnScreen(h.main(), "_NET_WM_STATE").contains(kAttention));
}

// Alt+F4 is the window manager's close: the same question as "Close", and "No" keeps the run.
void WindowStateTest::altF4DuringARunAsksTheCloseQuestion() {
    SimLogger sim(slowRun());
    WindowHarness h(askingForReal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    h.click("btnProg");
    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 5; }, kRunEndMs));
    QVERIFY(activate(h.main()));
    bool answered = false;
    whenQuestionShown([&](QMessageBox& box) {
        answered = true;
        QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
    });
    QVERIFY(xdotool({"key", "--clearmodifiers", "alt+F4"}));
    QVERIFY(QTest::qWaitFor([&] { return answered; }, kSettleMs));
    QCOMPARE(h.questions, QStringList{kCloseQuestion});
    QVERIFY(h.main().isVisible());
    QVERIFY(h.main().running());
    h.click("btnCancel");
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{kCancelled});
}

// Neither the main window nor the information box offers maximizing, and a request to maximize
// (the title bar's button, a double click on the title) leaves their size. (openbox 3.6 still
// draws an inert maximize button on every window of fixed size, whatever the window asks for.)
void WindowStateTest::fixedSizeWindowsCannotBeMaximized() {
    HarnessSetup setup;
    setup.scriptedRuns = true;
    WindowHarness h(std::move(setup));
    h.showAndSettle();
    QVERIFY(waitFramed(h.main(), kSettleMs));
    const auto checkNotMaximizable = [](const QWidget& w) {
        // The window manager's word on a new window comes in steps: its last one counts.
        settle([&] { return !atomsOnScreen(w, "_NET_WM_ALLOWED_ACTIONS").contains("_NET_WM_ACTION_MAXIMIZE_HORZ"); });
        const QStringList actions = atomsOnScreen(w, "_NET_WM_ALLOWED_ACTIONS");
        QVERIFY2(!actions.isEmpty(), "the window manager lists no actions");
        QVERIFY2(!actions.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"), qPrintable(actions.join(' ')));
        QVERIFY2(!actions.contains("_NET_WM_ACTION_MAXIMIZE_VERT"), qPrintable(actions.join(' ')));
        const QRect before = outerOnScreen(w);
        const QSize ownBefore = w.size();
        requestMaximizeThroughWindowManager(w);
        QTest::qWait(300);  // a maximized window would have grown by now
        // Nothing grows; openbox may still drop the frame's side borders, as it does for a
        // maximized window, and the window's border room with them (a few pixels).
        const QRect after = outerOnScreen(w);
        QVERIFY2(w.width() <= ownBefore.width() && w.height() <= ownBefore.height(), rects(before, after));
        QVERIFY2(after.width() <= before.width() && after.height() <= before.height(), rects(before, after));
    };
    checkNotMaximizable(h.main());
    if (screenDpi() == 96) QVERIFY(saveDesktopPicture("desktop-main-window-title", {&h.main()}));
    h.startScriptedRun();
    h.whileMessageShown = [&](QDialog& d) {
        QVERIFY(waitFramed(d, kSettleMs));
        checkNotMaximizable(d);
    };
    h.main().WMUser(Notification{note::kFailed, outcome::kCancelled});
    QCOMPARE(h.messages.size(), 1);
}

QTEST_MAIN(WindowStateTest)
#include "WindowStateTest.moc"

// The main window by keyboard, keys delivered to its QWindow as the platform delivers a user's:
// Tab and Shift+Tab through the enabled controls, Enter and Space press the focused button, and
// no other key starts a run, shows an outcome or stops a run.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "engine/uCommThread.h"
#include "sim/SimLogger.h"
#include "tests/qtui/WindowHarness.h"
#include "tests/qtui/WindowTexts.h"

using namespace ardel::test::window_texts;
using namespace ardel;
using ardel::sim::SimLogger;
using ardel::sim::SimOptions;
using ardel::test::HarnessSetup;
using ardel::test::WindowHarness;

namespace {
constexpr int kKeyGapMs = 150;     // between the keys pressed during a run

struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
const QList<Key> kHarmlessKeys = {{Qt::Key_Return}, {Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Space},
                                  {Qt::Key_Escape}};

HarnessSetup internal(std::vector<std::string> items = {}) {
    HarnessSetup s;
    s.internMode = true;  // "Read info only" is shown
    s.arguments = std::move(items);
    return s;
}

// Shown, active, and the keys at `target` (null: the window itself, no control).
void focus(WindowHarness& h, QWidget* target) {
    h.showAndSettle();
    h.main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.main()));
    if (target)
        target->setFocus(Qt::TabFocusReason);
    else
        h.main().Panel1->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target ? target : h.main().Panel1);
}

void press(WindowHarness& h, const Key& key) {
    QTest::keyClick(h.main().windowHandle(), static_cast<Qt::Key>(key.key), key.modifiers);
}

QWidget* control(WindowHarness& h, const QString& name) {
    if (name.isEmpty()) return nullptr;
    auto* w = h.main().findChild<QWidget*>(name);
    return w;
}

// The focus chain as Tab (or Shift+Tab) walks it from the focused control, by object name.
QStringList walk(WindowHarness& h, int steps, Qt::KeyboardModifiers modifiers) {
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(h.main().windowHandle(), modifiers ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        QWidget* f = QApplication::focusWidget();
        // The port box's editor stands for the port box.
        if (f && f->parentWidget() == h.main().cbxPort) f = h.main().cbxPort;
        names << (f ? f->objectName() : QString());
    }
    return names;
}
}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void keysOnTheIdleWindowStartNothing_data();
    void keysOnTheIdleWindowStartNothing();
    void enterAndSpacePressTheFocusedButton_data();
    void enterAndSpacePressTheFocusedButton();
    void spaceTogglesReadInfoOnly();
    void tabWalksTheEnabledControls_data();
    void tabWalksTheEnabledControls();
    void keysDuringARunLeaveItRunningToItsEnd();
    void enterOnCancelCancelsTheRun();
};

void KeyboardTest::keysOnTheIdleWindowStartNothing_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("window") << QString();
    QTest::newRow("port box") << "cbxPort";
    QTest::newRow("read info only") << "chkReadInfoOnly";
}

// Tab moves on, so that every key below meets the control it names first.
void KeyboardTest::keysOnTheIdleWindowStartNothing() {
    QFETCH(QString, target);
    SimLogger sim;
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    for (const Key& key : kHarmlessKeys + QList<Key>{{Qt::Key_Tab}, {Qt::Key_Backtab, Qt::ShiftModifier}}) {
        focus(h, control(h, target));
        press(h, key);
        QTest::qWait(1);
        QVERIFY2(!h.main().running(), qPrintable(QString("key %1").arg(key.key, 0, 16)));
    }
    QTest::qWait(200);  // a worker started by mistake would have spoken by now
    QCOMPARE(TCommThread::activeCount(), 0);
    QVERIFY(h.questions.isEmpty());
    QVERIFY(h.messages.isEmpty());
    QCOMPARE(h.main().statusText(), QString());
    QVERIFY(h.logTexts().isEmpty());
    QVERIFY(sim.programOrder().empty());
    QVERIFY(h.main().isVisible());
}

void KeyboardTest::enterAndSpacePressTheFocusedButton_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button");
    for (const Key& key : {Key{Qt::Key_Return}, Key{Qt::Key_Enter}, Key{Qt::Key_Space}}) {
        const QByteArray name = QKeySequence(key.key).toString().toUtf8();
        QTest::addRow("%s on Update", name.constData()) << key.key << "btnProg";
        QTest::addRow("%s on Close", name.constData()) << key.key << "btnClose";
    }
}

// Update asks its question first (answered No here); Close closes the idle window.
void KeyboardTest::enterAndSpacePressTheFocusedButton() {
    QFETCH(int, key);
    QFETCH(QString, button);
    WindowHarness h;
    h.answer = false;
    focus(h, control(h, button));
    press(h, {key});
    QTest::qWait(1);
    if (button == "btnProg") {
        QCOMPARE(h.questions, QStringList{kSaveQuestion});
        QVERIFY(!h.main().running());
        QVERIFY(h.main().isVisible());
    } else {
        QVERIFY(h.questions.isEmpty());
        QVERIFY(!h.main().isVisible());
    }
    QVERIFY(h.messages.isEmpty());
}

void KeyboardTest::spaceTogglesReadInfoOnly() {
    WindowHarness h(internal());
    focus(h, h.main().chkReadInfoOnly);
    press(h, {Qt::Key_Space});
    QVERIFY(h.main().chkReadInfoOnly->isChecked());
    press(h, {Qt::Key_Space});
    QVERIFY(!h.main().chkReadInfoOnly->isChecked());
    QVERIFY(!h.main().running());
}

void KeyboardTest::tabWalksTheEnabledControls_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("forward");
    QTest::newRow("internal mode")
        << QStringList{} << QStringList{"btnProg", "btnClose", "chkReadInfoOnly", "cbxPort", "btnProg"};
    QTest::newRow("file button")
        << QStringList{"f:+"} << QStringList{"btnProg", "btnFile", "btnClose", "chkReadInfoOnly", "cbxPort"};
}

void KeyboardTest::tabWalksTheEnabledControls() {
    QFETCH(QStringList, items);
    QFETCH(QStringList, forward);
    std::vector<std::string> arguments;
    for (const QString& item : items) arguments.push_back(item.toStdString());
    WindowHarness h(internal(arguments));
    focus(h, h.main().cbxPort);
    QCOMPARE(walk(h, static_cast<int>(forward.size()), Qt::NoModifier), forward);
    // Shift+Tab walks back the same way.
    QStringList backward = forward;
    std::reverse(backward.begin(), backward.end());
    backward.removeFirst();
    backward << "cbxPort";
    QCOMPARE(walk(h, static_cast<int>(backward.size()), Qt::ShiftModifier), backward);
}

// Pressed by keyboard, the run leaves the keys with the window; Enter, Space and Esc there and
// on "Read info only" (Space toggles it, harmlessly: it counts when a run starts) do not end
// the run, nor does a success show before its real end.
void KeyboardTest::keysDuringARunLeaveItRunningToItsEnd() {
    SimOptions slow;
    slow.programDelayMs = 2;  // a few seconds for the keys
    SimLogger sim(slow);
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    focus(h, h.main().btnProg);
    press(h, {Qt::Key_Return});
    QVERIFY(h.main().running());
    QVERIFY(QApplication::focusWidget() != h.main().btnCancel);

    QStringList statusesWhileRunning;
    const QList<QWidget*> targets = {nullptr, h.main().chkReadInfoOnly, nullptr};
    int pressed = 0;
    while (h.main().running() && h.main().ProgressBar1->value() < 95) {
        for (QWidget* target : targets) {
            if (target) target->setFocus(Qt::TabFocusReason);
            for (const Key& key : kHarmlessKeys) {
                press(h, key);
                ++pressed;
            }
        }
        statusesWhileRunning << h.main().statusText();
        QTest::qWait(kKeyGapMs);
    }
    QVERIFY2(pressed >= 4 * 3 * 3, "the run ended before the keys were pressed: make it slower");
    QVERIFY(!statusesWhileRunning.contains(kDone));
    QVERIFY(h.messages.isEmpty());
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{kDone});
    QCOMPARE(h.lastLog(), kDone);
    QCOMPARE(sim.programOrder().size(), size_t(1788));
    QCOMPARE(sim.programOrder().back(), uint16_t(0x03DF));
}

// Cancel is a button like any other: Enter on it cancels, and says so.
void KeyboardTest::enterOnCancelCancelsTheRun() {
    SimOptions slow;
    slow.programDelayMs = 2;
    SimLogger sim(slow);
    WindowHarness h(internal());
    h.setPortText(QString::fromStdString(sim.slavePath()));
    focus(h, h.main().btnProg);
    press(h, {Qt::Key_Return});
    QVERIFY(QTest::qWaitFor([&] { return h.main().ProgressBar1->value() >= 5; }, kRunEndMs));
    QCOMPARE(walk(h, 1, Qt::NoModifier), QStringList{"btnCancel"});
    press(h, {Qt::Key_Return});
    QVERIFY(h.waitForIdle(kRunEndMs));
    QCOMPARE(h.messages, QStringList{kCancelled});
    QVERIFY(sim.programOrder().size() < 1788);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    KeyboardTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "KeyboardTest.moc"

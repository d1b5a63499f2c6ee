/*
 * Builds the program's forms on the default services, with the questions, file dialogs, port list
 * and activation state replaced by lambdas that read the harness's public fields and record what
 * was asked. A modal window runs a hook that copies its contents into fields, calls the test's own
 * callback if one is set, and then closes the window, so the call that opened it can return.
 * Lambdas and hooks hold the harness's address, so a test can change an answer at any moment, and
 * the object must stay where it was built.
 */
#include "tests/qtui/WindowHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "frontend/uWinTools1V4.h"
#include "qtui/DefaultServices.h"
#include "engine/uCommThread.h"
#include "images/uFWVersions.h"

namespace ardel::test {

namespace {
constexpr auto kLeftoverRunWait = std::chrono::milliseconds(10000);
// Checks the shape of the stamp, not its range: "12-30-05 -> Progress 1%" gives "Progress 1%" as
// capture 1, and "99-99-99 -> x" matches as well.
const QRegularExpression kStamped(R"(^\d\d-\d\d-\d\d -> (.*)$)");
}  // namespace

WindowHarness::WindowHarness(HarnessSetup setup) : ports(std::move(setup.ports)) {
    MainServices s = defaultServices(0, nullptr);
    s.arguments = std::move(setup.arguments);
    // An empty optional leaves the default service in place, so the stored setting decides.
    if (setup.internMode) s.internMode = [intern = *setup.internMode] { return intern; };
    s.listPorts = [this] { return ports; };
    std::function<bool(const std::string&)> realAsk;
    // Copied before `s.ask` is overwritten. Without realQuestions it stays empty, and the lambda
    // below returns `answer` instead; the question is recorded either way.
    if (setup.realQuestions) realAsk = s.ask;
    s.ask = [this, realAsk](const std::string& q) {
        questions << QString::fromStdString(q);
        return realAsk ? realAsk(q) : answer;
    };
    s.chooseFile = [this](const std::string&) {
        ++fileDialogs;
        return fileToChoose.toStdString();
    };
    s.chooseSaveFile = [this](const std::string& suggestedName) {
        saveDialogs << QString::fromStdString(suggestedName);
        return saveFileToChoose.toStdString();
    };
    s.applicationActive = [this] { return applicationActive; };
    if (setup.scriptedRuns)
        s.WorkerClass = [](WorkerContext, int32_t, std::string) -> std::unique_ptr<TCommThread> { return nullptr; };
    // The selection is held outside the harness, so a file image chosen in an earlier test would
    // otherwise carry over; the destructor resets it for the same reason.
    imageStore().SelectedImage = -1;

    forms = createForms(std::move(s), std::move(setup.watcher));
    forms.frmMessage->setModalHook([this](QDialog& d) { answerMessage(d); });
    forms.frmInfo->setModalHook([this](QDialog& d) { answerOverview(d); });
    forms.frmRecords->setModalHook([this](QDialog& d) { answerRecords(static_cast<TfrmRecords&>(d)); });
    QObject::connect(forms.frmMain.get(), &QWidget::windowTitleChanged, forms.frmMain.get(),
                     [this](const QString& title) { titles << title; });
    QObject::connect(main().ProgressBar1, &QProgressBar::valueChanged, forms.frmMain.get(),
                     [this](int v) { progress << v; });
}

WindowHarness::~WindowHarness() {
    // The order matters: ask the run to stop, wait at most ten seconds for it, then handle the
    // events it has queued. The forms are members and are destroyed only after this body, so those
    // events still find their windows.
    CancelRequested = true;
    TCommThread::cancelAndWait(kLeftoverRunWait);
    QCoreApplication::processEvents();
    imageStore().SelectedImage = -1;
}

void WindowHarness::answerMessage(QDialog& dialog) {
    auto& box = static_cast<TfrmMessage&>(dialog);
    // Recorded before the callback, which can therefore already read the text in `messages`.
    messages << box.text();
    if (whileMessageShown) whileMessageShown(dialog);
    QTest::mouseClick(box.Button1, Qt::LeftButton);
}

void WindowHarness::answerOverview(QDialog& dialog) {
    auto& info = static_cast<TfrmInfo&>(dialog);
    overviewRows = rowsOf(*info.ListView1);
    overviewColumnSum = 0;
    for (int c = 0; c < info.ListView1->columnCount(); ++c) overviewColumnSum += info.ListView1->columnWidth(c);
    overviewWidth = info.width();
    if (whileOverviewShown) whileOverviewShown(dialog);
    QTest::mouseClick(info.Button1, Qt::LeftButton);
}

// Esc ends the table as it ends a dialog; a table that stays is closed all the same, so that
// the test goes on to report it.
void WindowHarness::answerRecords(TfrmRecords& records) {
    recordsRows = rowsOf(*records.ListView1);
    recordsStatus = records.lblStatus->text();
    if (whileRecordsShown) whileRecordsShown(records);
    // Sent to the native window rather than to a widget, so that Qt delivers the key as it would a
    // typed one.
    QTest::keyClick(records.windowHandle(), Qt::Key_Escape);
    recordsClosedByEsc = !records.isVisible();
    if (!recordsClosedByEsc) records.reject();
}

// Reads top-level items only; child items would not appear. An empty list gives no rows.
QList<QStringList> rowsOf(const QTreeWidget& list) {
    QList<QStringList> rows;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QStringList row;
        for (int c = 0; c < list.columnCount(); ++c) row << list.topLevelItem(r)->text(c);
        rows << row;
    }
    return rows;
}

QStringList WindowHarness::logTexts() const {
    QStringList texts;
    for (const QString& line : log().lines()) {
        const auto m = kStamped.match(line);
        texts << (m.hasMatch() ? m.captured(1) : line);
    }
    return texts;
}

QString WindowHarness::lastLog() const {
    const QStringList texts = logTexts();
    // back() needs a non-empty list, so an empty log gives a null string.
    return texts.isEmpty() ? QString() : texts.back();
}

void WindowHarness::showAndSettle() {
    main().show();
    QTest::qWait(1);
    QCoreApplication::processEvents();
}

void WindowHarness::setPortText(const QString& text) { main().cbxPort->setEditText(text); }

void WindowHarness::click(const char* buttonName) {
    auto* button = main().findChild<QPushButton*>(buttonName);
    // On a wrong name this records the failure and leaves click() only; the calling test function
    // carries on.
    QVERIFY2(button, buttonName);
    QTest::mouseClick(button, Qt::LeftButton);
}

bool WindowHarness::waitForIdle(int timeoutMs) {
    // qWaitFor keeps handling events, which lets the window learn of the run's end. The result is
    // false if the time runs out first.
    return QTest::qWaitFor([this] { return !main().running(); }, timeoutMs);
}

void WindowHarness::startScriptedRun() {
    const bool answered = answer;
    answer = true;
    click("btnProg");
    // The click is handled before it returns, so the question has been answered by now. Restoring
    // ahead of the QVERIFY keeps the test's own answer even when that check fails and returns.
    answer = answered;
    QVERIFY(main().running());
    log().Clear();
}

void whenQuestionShown(std::function<void(QMessageBox&)> answer) {
    // A modal box blocks its caller in a nested event loop, where only something like a timer can
    // still act. Call this before the step that opens the box, and after the application object
    // exists, as it owns the timer.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            // Stopped before the callback: `answer` may itself run events, and another tick would
            // then answer the same box twice.
            poll->stop();
            answer(*box);
        }
    });
    poll->start(10);
}

void useInternModeConfig() {
    // Static, so the folder lasts until the program ends and later readers of the settings still
    // find it.
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QSettings settings(QDir(home.path()).filePath("Tavenor/Ardel.conf"), QSettings::IniFormat);
    // Reaches the disk when `settings` is destroyed at the end of this function.
    settings.setValue("intern", internAccessNumber());
}

}  // namespace ardel::test

namespace ardel::test {

QString makeUpdateFile(const QString& folder, const QString& name, const QString& key, const QString& value) {
    QFile source(QString(ARDEL_FIRMWARE_DIR) + "/ARDEL33_V3_80_PF15_PR19_BL3_0.upd");
    if (!source.open(QIODevice::ReadOnly)) return {};
    QByteArray text = source.readAll();
    if (!key.isEmpty()) {
        // Group 1 keeps the line break in front of the key, and the value stops before CR or LF,
        // so line ends survive. A key that is not found leaves the text as it was.
        const QRegularExpression line("(^|\\n)" + QRegularExpression::escape(key) + "=[^\\r\\n]*");
        // Latin-1 maps each byte to one character and back, so bytes outside the replaced line are
        // unchanged.
        QString s = QString::fromLatin1(text);
        s.replace(line, "\\1" + key + "=" + value);
        text = s.toLatin1();
    }
    const QString path = QDir(folder).filePath(name);
    QFile target(path);
    // A short write counts as a failure too, and the caller gets an empty path.
    if (!target.open(QIODevice::WriteOnly) || target.write(text) != text.size()) return {};
    return path;
}

}  // namespace ardel::test

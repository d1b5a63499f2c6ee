// The program's windows built as at start-up, with the people and the hardware replaced by the test.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qtui/Forms.h"

class QMessageBox;
class QTreeWidget;

namespace ardel::test {

struct HarnessSetup {
    std::vector<std::string> arguments;
    std::optional<bool> internMode = false;  // nullopt: the real setting (see useInternModeConfig)
    std::vector<std::string> ports;
    std::unique_ptr<PortWatcher> watcher;
    bool realQuestions = false;  // the real Confirm boxes, answered by the test itself
    // Runs start no worker: the test plays the worker by handing notifications to WMUser.
    bool scriptedRuns = false;
};

class WindowHarness {
public:
    explicit WindowHarness(HarnessSetup setup = {});
    ~WindowHarness();  // a run left behind is cancelled and waited for
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    TfrmMain& main() const { return *forms.frmMain; }
    TfrmProtocol& log() const { return *forms.frmProtocol; }
    // Log lines without their "hh-nn-ss -> " stamps; a line without a valid stamp stays whole.
    QStringList logTexts() const;
    QString lastLog() const;

    // Shows the main window and lets the first idle moment pass.
    void showAndSettle();
    void setPortText(const QString& text);
    void click(const char* buttonName);
    bool waitForIdle(int timeoutMs);
    // With scriptedRuns: "Update" answered Yes, so that notifications count; the log is left
    // empty again.
    void startScriptedRun();

    // What people would answer.
    bool answer = true;
    QString fileToChoose;
    QString saveFileToChoose;  // the save dialog's answer; empty: cancelled
    std::vector<std::string> ports;
    bool applicationActive = true;
    std::function<void(QDialog&)> whileMessageShown;  // runs before "OK" is clicked
    std::function<void(QDialog&)> whileOverviewShown;
    std::function<void(TfrmRecords&)> whileRecordsShown;  // runs before Esc closes the table

    // What people were shown.
    QStringList questions;
    QStringList messages;
    QList<QStringList> overviewRows;
    int overviewWidth = 0;
    int overviewColumnSum = 0;
    int fileDialogs = 0;
    QList<QStringList> recordsRows;
    QString recordsStatus;
    QStringList saveDialogs;  // the names each offered
    bool recordsClosedByEsc = false;
    QStringList titles;
    QList<int> progress;

    Forms forms;

private:
    void answerMessage(QDialog& dialog);
    void answerOverview(QDialog& dialog);
    void answerRecords(TfrmRecords& records);
};

// Runs `answer` on the next modal message box (the real Confirm question), once it is shown.
void whenQuestionShown(std::function<void(QMessageBox&)> answer);

// The rows a report list shows, each as its cells' texts.
QList<QStringList> rowsOf(const QTreeWidget& list);

// Points the user's settings at a temporary folder in which internal mode is switched on.
// Call before the application object exists.
void useInternModeConfig();

}  // namespace ardel::test

namespace ardel::test {

// A copy of the firmware's update file in `folder`, with header line `key` set to `value`
// (an empty key copies it unchanged). Returns its path.
QString makeUpdateFile(const QString& folder, const QString& name, const QString& key = {}, const QString& value = {});

}  // namespace ardel::test

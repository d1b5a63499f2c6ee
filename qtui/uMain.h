// The main window: the controls, and the view the run controller draws on. Clicks and the
// worker's notifications go to the controller.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FormState.h"
#include "frontend/MainFormCreate.h"
#include "frontend/MainServices.h"
#include "frontend/RunController.h"
#include "frontend/RunView.h"
#include "engine/Notification.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSessionManager;

namespace ardel {

class QtNotificationSink;
class TfrmInfo;
class TfrmMessage;
class TfrmProtocol;
class TfrmRecords;

class TfrmMain : public QMainWindow, private RunView, private MainFormSteps {
    Q_OBJECT
public:
    explicit TfrmMain(MainServices services);
    ~TfrmMain() override;

    // The auxiliary windows are created after this one; FormCreate runs without them.
    void setAuxiliaryWindows(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message, TfrmRecords* records);

    const StartupSettings& settings() const { return FController->settings(); }
    bool running() const { return FController->active(); }
    QString statusText() const;

    QFrame* Panel1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cbxPort = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnProg = nullptr;
    QPushButton* btnFile = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* chkReadInfoOnly = nullptr;
    QLabel* StatusBar1Text = nullptr;
    QMenu* menInfo = nullptr;
    QAction* menInfoFirmware = nullptr;
    QAction* menInfoFile = nullptr;
    QAction* menInfoRecords = nullptr;
    QAction* menFileExit = nullptr;

public slots:
    // A worker's notification (posted as NotificationEvent), handled in order.
    void WMUser(const ardel::Notification& n);
    // The path every device-change source takes: udev-style action and subsystem.
    void WMDeviceChange(const QString& action, const QString& subsystem);
    void ApplicationEvents1Idle();

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;    // WMMove
    void closeEvent(QCloseEvent* e) override;  // FormCloseQuery
    void showEvent(QShowEvent* e) override;

private slots:
    // The desktop session is about to end (log-off, shut-down).
    void commitData(QSessionManager& manager);
    void sessionEnds();
    void btnProgClick();
    void btnCancelClick();
    void btnCloseClick();
    void menFileExitClick();
    void menInfoFirmwareClick();
    void btnFileClick();
    void menInfoFileClick();
    void menInfoRecordsClick();

private:
    void createControls();
    void createMenu();
    void FormCreate();

    // MainFormSteps
    void setCaptions(const char* caption, const char* infoMenuCaption) override;
    void offerReadInfoOnly(bool shown) override;
    void layoutButtons(bool fileShown) override;
    void fitClientHeight() override;
    void showPortBox(const PortBoxState& box) override;

    // RunView
    void addLog(const std::string& text) override;
    void clearLog() override;
    void setStatus(const std::string& text) override;
    void showInfo(const std::string& text) override;
    void setProgress(int percent) override;
    int progress() const override;
    void setApplicationTitle(const std::string& text) override;
    void beep() override;
    void setRunning(bool running) override;
    bool ask(const std::string& question) override;
    void startSingleShotTimer(std::chrono::milliseconds delay) override;
    void stopSingleShotTimer() override;
    std::string portText() const override;
    bool readInfoOnly() const override;

    void dockLogWindow();
    void showMessageBox(const std::string& text);  // over the window, without asking for attention

    MainServices FServices;
    std::shared_ptr<QtNotificationSink> FSink;
    std::unique_ptr<RunController> FController;  // made in FormCreate, once the settings are known
    MainFormState FForm;                         // what the settings offer, from FormCreate on

    QPointer<TfrmInfo> FInfo;
    QPointer<TfrmProtocol> FProtocol;
    QPointer<TfrmMessage> FMessage;
    QPointer<TfrmRecords> FRecords;

    QTimer FSingleShot;
    bool FIdleScheduled = false;
    FirstIdleMoment FFirstIdle;
};

}  // namespace ardel

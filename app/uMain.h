// The main window: port choice, start and cancel of runs, and the notifications turned into
// log lines, status text and messages.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>

#include "app/MainServices.h"
#include "app/uWinTools1V4.h"
#include "engine/Notification.h"
#include "engine/uNotificationTexts.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace ardel {

class ImageStore;
class QtNotificationSink;
class TfrmInfo;
class TfrmMessage;
class TfrmProtocol;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(MainServices services);
    ~TfrmMain() override;

    // The auxiliary windows are created after this one; FormCreate runs without them.
    void setAuxiliaryWindows(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message);

    const StartupSettings& settings() const { return FSettings; }
    bool running() const { return FCommThread != nullptr; }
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
    QAction* menFileExit = nullptr;

public slots:
    // A worker's notification (posted as NotificationEvent), handled in order.
    void WMUser(const ardel::Notification& n);
    // The path every device-change source takes: udev-style action and subsystem.
    void WMDeviceChange(const QString& action, const QString& subsystem);
    void ApplicationEvents1Idle();

protected:
    bool event(QEvent* e) override;
    void moveEvent(QMoveEvent* e) override;  // WMMove
    void closeEvent(QCloseEvent* e) override;  // FormCloseQuery
    void showEvent(QShowEvent* e) override;

private slots:
    void btnProgClick();
    void btnCancelClick();
    void btnCloseClick();
    void menFileExitClick();
    void menInfoFirmwareClick();
    void btnFileClick();
    void menInfoFileClick();

private:
    void createControls();
    void createMenu();
    void FormCreate();
    void layoutButtons();
    void setClientHeight(int height);
    void fillPorts();

    void startWorker(int32_t cmd);
    void setIdle();
    void setRunning();
    bool prepareSource(const QString& fileName);
    bool loadFileImage(const QString& fileName);
    void reportFileError(const QString& fileName, const std::string& reason);

    void applyBefore(Effect effect);
    void applyAfter(const Reaction& reaction, const Notification& n);
    void output(const ChannelText& text);
    void restartAfterWait(int32_t cmd);
    void restartNow();

    void addLog(const QString& text);
    void setStatus(const QString& text);
    void showInfo(const QString& text);
    void setApplicationTitle(const QString& text);
    void dockLogWindow();

    MainServices FServices;
    ImageStore& FStore;
    StartupSettings FSettings;
    std::shared_ptr<QtNotificationSink> FSink;
    QString FOpenDialogDir;

    std::string FPort;
    // Marks a run in progress; never dereferenced, since the worker frees itself.
    const void* FCommThread = nullptr;

    QPointer<TfrmInfo> FInfo;
    QPointer<TfrmProtocol> FProtocol;
    QPointer<TfrmMessage> FMessage;

    QTimer FRestartTimer;
    int32_t FRestartCommand = 0;
    bool FRestartCancel = false;
    bool FIdleScheduled = false;
    bool FIdleSeen = false;
    bool FClosing = false;
};

}  // namespace ardel

// The main window of the Windows program: the controls, and the view the run controller draws
// on. Clicks and the worker's notifications (kNotificationMessage) go to the controller.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frontend/FormState.h"
#include "frontend/MainFormCreate.h"
#include "frontend/MainServices.h"
#include "frontend/RunController.h"
#include "frontend/RunView.h"
#include "winui/Window.h"

namespace ardel::win {

class TfrmInfo;
class TfrmMessage;
class TfrmProtocol;
class TfrmRecords;
class WindowMessageSink;

class TfrmMain : public Window, private RunView, private MainFormSteps {
public:
    explicit TfrmMain(MainServices services);
    ~TfrmMain() override;

    // The auxiliary windows are created after this one; FormCreate runs without them.
    void setAuxiliaryWindows(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message, TfrmRecords* records);
    // The first idle moment after start-up: the log window shown from FileMode 1, else hidden.
    void ApplicationEvents1Idle();

    const StartupSettings& settings() const { return FController->settings(); }

    HWND Panel1 = nullptr;
    HWND Bevel1 = nullptr;
    HWND Label1 = nullptr;
    HWND cbxPort = nullptr;
    HWND ProgressBar1 = nullptr;
    HWND btnProg = nullptr;
    HWND btnFile = nullptr;
    HWND btnClose = nullptr;
    HWND btnCancel = nullptr;
    HWND chkReadInfoOnly = nullptr;
    HWND StatusBar1 = nullptr;
    HMENU MainMenu1 = nullptr;
    HMENU menInfo = nullptr;

private:
    // A control's rectangle at the design resolution; layoutChildren() scales them all.
    struct Placement {
        HWND control;
        RECT design;
    };

    // uMain.cpp: controls, layout, start-up.
    void createControls();
    void createMenu();
    void FormCreate();
    void setCaptions(const char* caption, const char* infoMenuCaption) override;
    void offerReadInfoOnly(bool shown) override;
    void layoutButtons(bool fileShown) override;
    void fitClientHeight() override;
    void layoutChildren() override;
    void fitAutoSizedControls(UINT dpi);
    void sizeWindow(UINT dpi);
    void centreOnScreen();
    void setDesignRect(HWND control, const RECT& design);
    RECT& designRectOf(HWND control);
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void onCommand(int id, int code);
    LRESULT onDpiChanged(const RECT& suggested);
    void WMMove();
    void menInfoFirmwareClick();
    void menInfoRecordsClick();

    // uMainPorts.cpp: the port box and device changes.
    void showPortBox(const PortBoxState& box) override;
    void WMDeviceChange(WPARAM event, LPARAM data);

    // uMainFile.cpp: update from a file.
    void btnFileClick();
    void menInfoFileClick();

    // uMainKeys.cpp: the keyboard as in a dialog (the message loop hands keys to the dialog
    // manager), focus kept on a control that can take it.
    LRESULT defaultButtonId() const;  // DM_GETDEFID
    HWND controlOf(HWND focus) const;
    bool canTakeFocus(HWND control) const;
    void WMActivate(bool active, bool minimized);
    void showModalBox();
    void keepFocusUsable();

    // uMainRun.cpp: clicks, notifications, closing, the end of the session, and the view operations.
    void btnProgClick();
    void btnCancelClick();
    void WMUser(WPARAM wParam, LPARAM lParam);
    void WMTimer(UINT_PTR timer);
    void FormCloseQuery();
    bool mayEndSession() const;
    void sessionEnds();
    void blockShutdown(bool block);
    bool alertIfUnseen();
    void showMessageBox(const std::string& text);  // over the window, without asking for attention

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

    MainServices FServices;
    std::shared_ptr<WindowMessageSink> FSink;
    std::unique_ptr<RunController> FController;  // made in FormCreate, once the settings are known
    MainFormState FForm;                         // what the settings offer, from FormCreate on
    std::vector<Placement> FPlacements;
    HWND FHintTip = nullptr;  // the status bar's hint
    std::wstring FHint;
    bool FBusy = false;
    FirstIdleMoment FFirstIdle;
    HWND FFocus = nullptr;  // the control that had the focus when the window was left

    TfrmInfo* FInfo = nullptr;
    TfrmProtocol* FProtocol = nullptr;
    TfrmMessage* FMessage = nullptr;
    TfrmRecords* FRecords = nullptr;
};

}  // namespace ardel::win

/*
 * Builds the main window, its controls and menu, and implements half of the view that the run
 * controller draws on; clicks and timer ticks travel the other way, to the controller. The
 * constructor creates the widgets first, then FormCreate makes the controller and lets it shape
 * the form through the step methods. The auxiliary windows arrive later through
 * setAuxiliaryWindows, so code that uses them checks for null. The log window is kept docked under
 * this one: on first idle, on first expose and on each move.
 */
#include "qtui/uMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include "qtui/NotificationPoster.h"
#include "link/uPortList.h"
#include "qtui/DesignScale.h"
#include "qtui/WindowFrame.h"
#include "qtui/uInfo.h"
#include "qtui/uMessage.h"
#include "qtui/uProtocol.h"
#include "qtui/uRecords.h"

namespace ardel {

namespace {
using namespace form_design::main_window;

// The geometry is in design units and is scaled here, so callers pass the layout constants
// unchanged. The parent owns the button.
QPushButton* makeButton(const char* text, const char* name, const form_design::DesignRect& geometry, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter presses the focused button, as in a dialog (outside one, QPushButton ignores Enter).
    b->setAutoDefault(true);
    b->setGeometry(scaled(geometry));
    return b;
}
}  // namespace

TfrmMain::TfrmMain(MainServices services)
    : FServices(std::move(services)), FSink(std::make_shared<QtNotificationSink>(this)) {
    setObjectName("frmMain");
    // Single fixed border, system menu and minimize button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(designFont(kFace));
    // Controls and menu must exist before FormCreate, because the form steps it hands out touch
    // both: layoutButtons, for example, uses btnFile and menInfoFile.
    createControls();
    createMenu();
    FSingleShot.setSingleShot(true);
    // FController is still null here. The lambda reads the member when the timer fires, and the
    // timer is started only through the view's startSingleShotTimer.
    connect(&FSingleShot, &QTimer::timeout, this, [this] { FController->timerElapsed(); });
    // The log window was docked before this window's frame was known.
    placeAgainWhenExposed(*this, [this] {
        if (FProtocol) FProtocol->dockUnder(this);
    });

    FormCreate();
    // The direct connection runs the slot inside the signal's emission, so a refusal reaches the
    // session manager before Qt goes on, and the manager reference is still valid.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmMain::commitData, Qt::DirectConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TfrmMain::sessionEnds, Qt::DirectConnection);

    // Centring follows FormCreate, whose steps can fix the window's size. With 1920 x 1040
    // available at the origin and a window of 400 x 200, the top left becomes 760, 420.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

// The sink is shared and may outlive the window, so it is cut off from it here.
TfrmMain::~TfrmMain() { FSink->detach(); }

void TfrmMain::createControls() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(scaled(kPanel1).size());
    setCentralWidget(Panel1);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(scaled(kBevel1));

    Label1 = new QLabel(kLabel1Text, Panel1);
    Label1->setObjectName("Label1");
    Label1->move(scaled(kLabel1));

    cbxPort = new QComboBox(Panel1);
    cbxPort->setObjectName("cbxPort");
    // A port that is not listed can be typed in; NoInsert keeps Enter from adding the typed name
    // to the list.
    cbxPort->setEditable(true);
    cbxPort->setInsertPolicy(QComboBox::NoInsert);
    const QRect port = scaled(kCbxPort);
    // The height comes from the widget style, not from the design, so the text fits whatever the
    // font and theme.
    cbxPort->setGeometry(port.x(), port.y(), port.width(), cbxPort->sizeHint().height());

    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName("ProgressBar1");
    // setProgress passes percentages straight in; QProgressBar ignores values outside this range.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(scaled(kProgressBar1));

    btnProg = makeButton(kBtnProgText, "btnProg", kBtnProg, Panel1);
    btnFile = makeButton(kBtnFileText, "btnFile", kBtnFile, Panel1);
    btnClose = makeButton(kBtnCloseText, "btnClose", kBtnClose, Panel1);
    btnCancel = makeButton(kBtnCancelText, "btnCancel", kBtnCancel, Panel1);
    // Hidden until setRunning shows it.
    btnCancel->hide();
    connect(btnProg, &QPushButton::clicked, this, &TfrmMain::btnProgClick);
    connect(btnFile, &QPushButton::clicked, this, &TfrmMain::btnFileClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmMain::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmMain::btnCancelClick);

    chkReadInfoOnly = new QCheckBox(kChkReadInfoOnlyText, Panel1);
    chkReadInfoOnly->setObjectName("chkReadInfoOnly");
    chkReadInfoOnly->move(scaled(kChkReadInfoOnly));
    chkReadInfoOnly->adjustSize();

    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(false);
    StatusBar1Text = new QLabel(statusBar());
    StatusBar1Text->setObjectName("StatusBar1Text");
    statusBar()->addWidget(StatusBar1Text, 1);
}

void TfrmMain::createMenu() {
    menuBar()->setObjectName("MainMenu1");
    menInfo = menuBar()->addMenu(kMenInfoText);
    menInfo->setObjectName("menInfo");
    menInfoFirmware = menInfo->addAction(kMenInfoFirmwareText, this, &TfrmMain::menInfoFirmwareClick);
    menInfoFirmware->setObjectName("menInfoFirmware");
    menInfoFile = menInfo->addAction(kMenInfoFileText, this, &TfrmMain::menInfoFileClick);
    menInfoFile->setObjectName("menInfoFile");
    menInfoRecords = menInfo->addAction(kMenInfoRecordsText, this, &TfrmMain::menInfoRecordsClick);
    menInfoRecords->setObjectName("menInfoRecords");
    menInfo->addSeparator();
    menFileExit = menInfo->addAction(kMenFileExitText, this, &TfrmMain::menFileExitClick);
    menFileExit->setObjectName("menFileExit");
}

void TfrmMain::FormCreate() {
    RunView& view = *this;
    // The window passes itself twice, as the form steps and as the run view. FController and FForm
    // are filled in by this call.
    formCreate(*this, view, FServices, FSink, FController, FForm);
}

void TfrmMain::setCaptions(const char* caption, const char* infoMenuCaption) {
    setWindowTitle(caption);
    menInfo->setTitle(infoMenuCaption);
}

void TfrmMain::offerReadInfoOnly(bool shown) {
    // Cleared even when the box is being hidden, so readInfoOnly cannot keep reporting a tick the
    // user no longer sees.
    chkReadInfoOnly->setChecked(false);
    chkReadInfoOnly->setVisible(shown);
}

// The menu entry and the button for files appear and vanish together. Without the file button only
// btnProg is resized; btnFile keeps its old geometry, which does not matter while it is hidden.
void TfrmMain::layoutButtons(bool fileShown) {
    menInfoFile->setVisible(fileShown);
    btnFile->setVisible(fileShown);
    const ButtonRow row = buttonRow(fileShown, btnProg->x(), btnClose->width(), scaled(kFileButtonGap));
    btnProg->resize(row.progWidth, btnProg->height());
    if (fileShown) btnFile->setGeometry(row.fileLeft, btnFile->y(), row.fileWidth, btnFile->height());
}

// The menu bar lies outside the client area, as on the desktop the layout was made for.
void TfrmMain::fitClientHeight() {
    setFixedSize(Panel1->width(), menuBar()->sizeHint().height() + Panel1->height() + statusBar()->sizeHint().height());
}

void TfrmMain::showPortBox(const PortBoxState& box) {
    cbxPort->clear();
    for (const std::string& name : box.entries) cbxPort->addItem(QString::fromStdString(name));
    cbxPort->setCurrentIndex(box.selected);
    // Must come after setCurrentIndex, which writes the selected entry into the edit field and
    // would overwrite this text. Without editText the selected entry stays shown.
    if (box.editText) cbxPort->setEditText(QString::fromStdString(*box.editText));
    if (box.dropDown) {
        // An open list is closed and the box redrawn first, so that the popup opens afresh with
        // the new entries.
        cbxPort->hidePopup();
        cbxPort->repaint();
        cbxPort->showPopup();
    }
}

// The windows are not owned here. The members are QPointers, which turn null when a window is
// destroyed.
void TfrmMain::setAuxiliaryWindows(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message, TfrmRecords* records) {
    FInfo = info;
    FProtocol = protocol;
    FMessage = message;
    FRecords = records;
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first show schedules this; restoring the window later does not. The zero timer
    // fires once control is back in the event loop.
    if (!FIdleScheduled) {
        FIdleScheduled = true;
        QTimer::singleShot(0, this, &TfrmMain::ApplicationEvents1Idle);
    }
}

void TfrmMain::ApplicationEvents1Idle() {
    const std::optional<bool> logShown = FFirstIdle.logWindowShown(FForm);
    // An empty optional means there is nothing to decide now, so the log window's visibility is
    // left alone; false, by contrast, hides it.
    if (!logShown || !FProtocol) return;
    // Docked before it is shown, so it does not appear elsewhere and then jump.
    if (*logShown) FProtocol->dockUnder(this);
    FProtocol->setVisible(*logShown);
}

void TfrmMain::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    dockLogWindow();
}

void TfrmMain::dockLogWindow() {
    if (FProtocol) FProtocol->followUnder(*this);
}

void TfrmMain::WMDeviceChange(const QString& action, const QString& subsystem) {
    if (!isPortChange(action.toStdString(), subsystem.toStdString())) return;
    // An empty applicationActive function counts as not active.
    const bool active = FServices.applicationActive && FServices.applicationActive();
    // The current text and enabled state are read before showPortBox clears the box, so the
    // refresh can take the user's entry into account.
    showPortBox(
        refreshedPortBox(portsOf(FServices), cbxPort->currentText().toStdString(), active, cbxPort->isEnabled()));
}

// close() goes through closeEvent, which may refuse or delay it while a run is active; the same
// holds for the menu's exit entry.
void TfrmMain::btnCloseClick() { close(); }

void TfrmMain::menFileExitClick() { close(); }

// Also called by menInfoFileClick, once a file's version is ready to be shown.
void TfrmMain::menInfoFirmwareClick() {
    if (!FInfo) return;
    const QRect g = outerGeometry(*this);
    FInfo->Execute(g.left(), g.top(), g.height());
}

// The records file is read each time: other programs may have added records meanwhile.
void TfrmMain::menInfoRecordsClick() {
    if (!FRecords) return;
    const QRect g = outerGeometry(*this);
    FRecords->Execute(g.left(), g.top(), FController->recordsFile(),
                      {FServices.chooseSaveFile, [this](const std::string& text) { showMessageBox(text); }});
}

QString TfrmMain::statusText() const { return StatusBar1Text->text(); }

void TfrmMain::setStatus(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    StatusBar1Text->setText(shown);
    // The tooltip repeats the text for messages too long for the status bar.
    statusBar()->setToolTip(shown);
}

void TfrmMain::addLog(const std::string& text) {
    // Lines logged before setAuxiliaryWindows has supplied the log window are dropped.
    if (FProtocol) FProtocol->Add(QString::fromStdString(text));
}

// A run can end while the window is minimized or behind others: the box comes where the
// restored window will be, and the task bar asks for attention until the window is active.
void TfrmMain::showInfo(const std::string& text) {
    QApplication::alert(this);
    showMessageBox(text);
}

void TfrmMain::showMessageBox(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (FMessage) {
        // The restored rectangle is used because a minimized window's current one would be no
        // useful place for the box.
        const QRect g = restoredOuterGeometry(*this);
        FMessage->showMsg(shown, g.left(), g.top(), g.width(), g.height());
    } else {
        // Fallback while there is no message window, for instance during FormCreate. Like showMsg,
        // it returns once the user has closed the box.
        QMessageBox::information(nullptr, QString(), shown);
    }
}

// The task bar shows the window's caption here; there is no separate application title. (An
// application display name would also be appended to the caption of every other window.)
void TfrmMain::setApplicationTitle(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

}  // namespace ardel

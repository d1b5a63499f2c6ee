#include "qtui/uMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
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
#include "images/uFWVersions.h"
#include "link/uPortList.h"
#include "qtui/DesignScale.h"
#include "qtui/WindowFrame.h"
#include "qtui/uInfo.h"
#include "qtui/uMessage.h"
#include "qtui/uProtocol.h"

namespace ardel {

namespace {
const QString kTitle = "ARDEL33 Firmware Update";
const QString kMenuInfoTitle = "Info v2021-05-04";
constexpr int kClientWidth = 444;
constexpr int kPanelHeight = 201;
constexpr int kFontPixels = 14;
constexpr int kFileButtonGap = 8;

QPushButton* makeButton(const QString& text, const char* name, const QRect& geometry, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Enter presses the focused button, as in a dialog (outside one, QPushButton ignores Enter).
    b->setAutoDefault(true);
    b->setGeometry(scaled(geometry));
    return b;
}
}  // namespace

TfrmMain::TfrmMain(MainServices services)
    : FServices(std::move(services)),
      FStore(FServices.store ? *FServices.store : imageStore()),
      FSink(std::make_shared<QtNotificationSink>(this)) {
    setObjectName("frmMain");
    // Single fixed border, system menu and minimize button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(designFont("Microsoft Sans Serif", kFontPixels));
    createControls();
    createMenu();
    FSingleShot.setSingleShot(true);
    connect(&FSingleShot, &QTimer::timeout, this, [this] { FController->timerElapsed(); });
    // The log window was docked before this window's frame was known.
    placeAgainWhenExposed(*this, [this] {
        if (FProtocol) FProtocol->dockUnder(this);
    });

    FormCreate();
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmMain::commitData, Qt::DirectConnection);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

TfrmMain::~TfrmMain() { FSink->detach(); }

void TfrmMain::createControls() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFixedSize(scaled(QSize(kClientWidth, kPanelHeight)));
    setCentralWidget(Panel1);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(0, 0, Panel1->width(), 2);

    Label1 = new QLabel("Comport:", Panel1);
    Label1->setObjectName("Label1");
    Label1->move(scaled(16), scaled(18));

    cbxPort = new QComboBox(Panel1);
    cbxPort->setObjectName("cbxPort");
    cbxPort->setEditable(true);
    cbxPort->setInsertPolicy(QComboBox::NoInsert);
    const QRect port = scaled(QRect(96, 14, 329, 1));
    cbxPort->setGeometry(port.x(), port.y(), port.width(), cbxPort->sizeHint().height());

    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(scaled(QRect(16, 57, 409, 33)));

    btnProg = makeButton("Update", "btnProg", {50, 107, 141, 41}, Panel1);
    btnFile = makeButton("File", "btnFile", {126, 107, 65, 41}, Panel1);
    btnClose = makeButton("Close", "btnClose", {250, 107, 139, 41}, Panel1);
    btnCancel = makeButton("Cancel", "btnCancel", {250, 107, 139, 41}, Panel1);
    btnCancel->hide();
    connect(btnProg, &QPushButton::clicked, this, &TfrmMain::btnProgClick);
    connect(btnFile, &QPushButton::clicked, this, &TfrmMain::btnFileClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmMain::btnCloseClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmMain::btnCancelClick);

    chkReadInfoOnly = new QCheckBox("Read info only", Panel1);
    chkReadInfoOnly->setObjectName("chkReadInfoOnly");
    chkReadInfoOnly->move(scaled(32), scaled(168));
    chkReadInfoOnly->adjustSize();

    statusBar()->setObjectName("StatusBar1");
    statusBar()->setSizeGripEnabled(false);
    StatusBar1Text = new QLabel(statusBar());
    StatusBar1Text->setObjectName("StatusBar1Text");
    statusBar()->addWidget(StatusBar1Text, 1);
}

void TfrmMain::createMenu() {
    menuBar()->setObjectName("MainMenu1");
    menInfo = menuBar()->addMenu("Info");
    menInfo->setObjectName("menInfo");
    menInfoFirmware = menInfo->addAction("Firmware", this, &TfrmMain::menInfoFirmwareClick);
    menInfoFirmware->setObjectName("menInfoFirmware");
    menInfoFile = menInfo->addAction("File version", this, &TfrmMain::menInfoFileClick);
    menInfoFile->setObjectName("menInfoFile");
    menInfo->addSeparator();
    menFileExit = menInfo->addAction("Exit", this, &TfrmMain::menFileExitClick);
    menFileExit->setObjectName("menFileExit");
}

void TfrmMain::FormCreate() {
    setWindowTitle(kTitle);
    menInfo->setTitle(kMenuInfoTitle);
    // The Confirm/Yes/No texts are fixed by FServices.ask itself.
    FOpenDialogDir = QFileInfo(QString::fromStdString(FServices.programPath)).absolutePath();

    const bool intern = FServices.internMode && FServices.internMode();
    chkReadInfoOnly->setChecked(false);
    chkReadInfoOnly->setVisible(FServices.ReadInfoAllowed && intern);
    RunSetup setup;
    setup.WorkerClass = FServices.WorkerClass;
    setup.sink = FSink;
    setup.store = &FStore;
    setup.settings = applyCommandLine(FServices.arguments, intern);
    setup.settings.ReadInfoAllowed = FServices.ReadInfoAllowed;
    RunView& view = *this;
    FController = std::make_unique<RunController>(view, std::move(setup));

    layoutButtons();
    setClientHeight(Panel1->height() + statusBar()->sizeHint().height());
    fillPorts();
    if (!settings().port.empty()) cbxPort->setEditText(QString::fromStdString(settings().port));
    FController->showInitialState();
}

void TfrmMain::layoutButtons() {
    const bool fileMode = settings().FileMode >= 2;
    menInfoFile->setVisible(fileMode);
    btnFile->setVisible(fileMode);
    if (fileMode) {
        const int half = btnClose->width() / 2;
        btnProg->resize(half, btnProg->height());
        btnFile->setGeometry(btnProg->x() + half + scaled(kFileButtonGap), btnFile->y(), half, btnFile->height());
    } else {
        btnProg->resize(btnClose->width(), btnProg->height());
    }
}

// The menu bar lies outside the client area, as on the desktop the layout was made for.
void TfrmMain::setClientHeight(int height) { setFixedSize(Panel1->width(), menuBar()->sizeHint().height() + height); }

void TfrmMain::fillPorts() {
    cbxPort->clear();
    if (FServices.listPorts)
        for (const std::string& name : FServices.listPorts()) cbxPort->addItem(QString::fromStdString(name));
    if (cbxPort->count() > 0) cbxPort->setCurrentIndex(0);
}

void TfrmMain::setAuxiliaryWindows(TfrmInfo* info, TfrmProtocol* protocol, TfrmMessage* message) {
    FInfo = info;
    FProtocol = protocol;
    FMessage = message;
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!FIdleScheduled) {
        FIdleScheduled = true;
        QTimer::singleShot(0, this, &TfrmMain::ApplicationEvents1Idle);
    }
}

void TfrmMain::ApplicationEvents1Idle() {
    if (FIdleSeen) return;
    FIdleSeen = true;
    if (!FProtocol) return;
    if (settings().FileMode > 0) {
        FProtocol->dockUnder(this);
        FProtocol->show();
    } else {
        FProtocol->hide();
    }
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
    const QString text = cbxPort->currentText();
    fillPorts();
    cbxPort->setCurrentIndex(-1);
    cbxPort->setEditText(text);
    const bool active = FServices.applicationActive && FServices.applicationActive();
    if (active && cbxPort->isEnabled()) {
        cbxPort->hidePopup();
        cbxPort->repaint();
        cbxPort->showPopup();
    }
}

void TfrmMain::btnCloseClick() { close(); }

void TfrmMain::menFileExitClick() { close(); }

void TfrmMain::menInfoFirmwareClick() {
    if (!FInfo) return;
    const QRect g = outerGeometry(*this);
    FInfo->Execute(g.left(), g.top(), g.width() * 3 / 2, g.height());
}

QString TfrmMain::statusText() const { return StatusBar1Text->text(); }

void TfrmMain::setStatus(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    StatusBar1Text->setText(shown);
    statusBar()->setToolTip(shown);
}

void TfrmMain::addLog(const std::string& text) {
    if (FProtocol) FProtocol->Add(QString::fromStdString(text));
}

// The reason goes to the log only: the three channels of outcome 10 keep their text.
void TfrmMain::explainPortFailure(const PortOpenError&, const std::string& advice) { addLog(advice); }

// A run can end while the window is minimized or behind others: the box comes where the
// restored window will be, and the task bar asks for attention until the window is active.
void TfrmMain::showInfo(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    QApplication::alert(this);
    if (FMessage) {
        const QRect g = restoredOuterGeometry(*this);
        FMessage->showMsg(shown, g.left(), g.top(), g.width(), g.height());
    } else {
        QMessageBox::information(nullptr, QString(), shown);
    }
}

// The task bar shows the window's caption here; there is no separate application title. (An
// application display name would also be appended to the caption of every other window.)
void TfrmMain::setApplicationTitle(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

}  // namespace ardel

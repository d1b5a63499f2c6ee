#include "qtui/uProtocol.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "frontend/LogLine.h"
#include "qtui/DesignScale.h"
#include "qtui/WindowFrame.h"

namespace ardel {

namespace {
using namespace form_design::log_window;
}  // namespace

TfrmProtocol::TfrmProtocol(QWidget* mainWindow) {
    setObjectName("frmProtocol");
    setWindowTitle(kFace.caption);
    // Minimize and maximize only: no close box, the main window decides when it is shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(designFont(kFace));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);

    resize(scaled(QSize(kClientWidth, kClientHeight)));
    // Docked before the window manager framed it, the window was placed without its frame.
    placeAgainWhenExposed(*this, [this] { dockUnder(FMainWindow); });
    if (mainWindow) FormCreate(mainWindow);
}

void TfrmProtocol::FormCreate(const QWidget* mainWindow) {
    FMainWindow = mainWindow;
    dockUnder(mainWindow);
    Clear();
}

namespace {
QPoint belowOf(const QWidget& mainWindow) {
    const QRect main = outerGeometry(mainWindow);
    return {main.left(), main.top() + main.height()};
}
}  // namespace

void TfrmProtocol::dockUnder(const QWidget* mainWindow) {
    if (!mainWindow) return;
    placeFrame(*this, belowOf(*mainWindow),
               QSize(outerGeometry(*mainWindow).width() - frameExtra(*this).width(), height()));
}

void TfrmProtocol::followUnder(const QWidget& mainWindow) {
    const QPoint below = belowOf(mainWindow);
    if (outerGeometry(*this).topLeft() != below) placeFrame(*this, below, size());
}

// Only the main window shows and hides the log; a close from the window manager is refused.
void TfrmProtocol::closeEvent(QCloseEvent* e) { e->ignore(); }

void TfrmProtocol::Clear() { Memo1->clear(); }

void TfrmProtocol::Add(const QString& sLine) {
    Memo1->appendPlainText(QString::fromStdString(logLine(sLine.toStdString())));
    // Keep the newest line in view.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

QStringList TfrmProtocol::lines() const {
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

}  // namespace ardel

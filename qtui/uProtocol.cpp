#include "qtui/uProtocol.h"

#include "qtui/DesignScale.h"
#include "qtui/WindowFrame.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QTime>
#include <QVBoxLayout>

namespace ardel {

namespace {
constexpr int kDesignWidth = 454;
constexpr int kDesignHeight = 141;
constexpr int kFontPixels = 10;
}  // namespace

TfrmProtocol::TfrmProtocol(QWidget* mainWindow) {
    setObjectName("frmProtocol");
    setWindowTitle("Report");
    // Minimize and maximize only: no close box, the main window decides when it is shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(designFont("MS Sans Serif", kFontPixels));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);

    resize(scaled(QSize(kDesignWidth, kDesignHeight)));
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

QString TfrmProtocol::timeStamp(const QTime& time) { return time.toString("HH-mm-ss"); }

void TfrmProtocol::Add(const QString& sLine) {
    Memo1->appendPlainText(timeStamp(QTime::currentTime()) + " -> " + sLine);
    // Keep the newest line in view.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->ensureCursorVisible();
}

QStringList TfrmProtocol::lines() const {
    const QString text = Memo1->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split('\n');
}

}  // namespace ardel

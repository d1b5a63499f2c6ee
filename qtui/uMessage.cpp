#include "qtui/uMessage.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "qtui/DesignScale.h"
#include "qtui/WindowFrame.h"

namespace ardel {

namespace {
using namespace form_design::information_box;
}  // namespace

TfrmMessage::TfrmMessage(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMessage");
    setWindowTitle(kFace.caption);
    // Dialog border without border buttons: only "OK" ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(designFont(kFace));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(scaled(kPanelHeight));
    Button1 = new QPushButton(kButton1Text, panel);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(scaled(QSize(kButtonWidth, kButtonHeight)));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* panelLayout = new QHBoxLayout(panel);
    const int buttonMargin = scaled(kButtonMargin);
    panelLayout->setContentsMargins(buttonMargin, buttonMargin, buttonMargin, buttonMargin);
    panelLayout->addWidget(Button1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    panelLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    const int memoMargin = scaled(kMemoMargin);
    layout->setContentsMargins(memoMargin, memoMargin, memoMargin, 0);
    layout->setSpacing(memoMargin);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel);

    resize(scaled(QSize(kClientWidth, kClientHeight)));
    // The first time, the box was placed before the window manager framed it.
    placeAgainWhenExposed(*this, [this] { place(); });
}

void TfrmMessage::showMsg(const QString& sMsg, int x, int y, int w, int h) {
    FOwner = QRect(x, y, w, h);
    place();
    Memo1->clear();
    Memo1->appendPlainText(sMsg);
    execModal(*this, FHook);
}

void TfrmMessage::place() {
    if (FOwner.isNull()) return;
    const QSize frame = frameExtra(*this);
    // As tall as its layout needs at least (what showing it would make of a smaller one).
    const int clientHeight = std::max(height(), minimumSizeHint().height());
    const form_design::WindowRect main{FOwner.x(), FOwner.y(), FOwner.width(), FOwner.height()};
    const form_design::WindowRect r = placeOver(main, clientHeight + frame.height(), scaled(kDistanceToMain));
    const QSize client(r.width - frame.width(), clientHeight);
    // Fixed: the window manager offers neither resizing nor maximizing.
    setFixedSize(client);
    placeFrame(*this, QPoint(r.left, r.top), client);
}

QString TfrmMessage::text() const { return Memo1->toPlainText(); }

}  // namespace ardel

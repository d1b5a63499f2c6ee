/*
 * Shows a text in a modal box placed along the lower edge of a given window rectangle. The
 * constructor builds the box once with its design size; showMsg() then keeps that height, fits
 * position and width to the rectangle, replaces the text and runs the box. text() reads back what
 * the memo holds.
 */
#include "ui/uMessage.h"

#include "ui/FrameSize.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ardel {

namespace {
constexpr int kDesignWidth = 435;
constexpr int kDesignHeight = 101;
constexpr int kFontPixels = 13;
constexpr int kMemoMargin = 3;
// Leaves the button its 39 pixels with a margin of 3 above and below.
constexpr int kPanelHeight = 45;
constexpr int kButtonWidth = 93;
constexpr int kButtonHeight = 39;
constexpr int kButtonMargin = 3;
constexpr int kDistanceToMain = 10;
}  // namespace

TfrmMessage::TfrmMessage(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmMessage");
    setWindowTitle("Information");
    // Dialog border without border buttons: only "OK" ends it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont f("Tahoma");
    f.setPixelSize(kFontPixels);
    setFont(f);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(kPanelHeight);
    Button1 = new QPushButton("OK", panel);
    Button1->setObjectName("Button1");
    Button1->setFixedSize(kButtonWidth, kButtonHeight);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
    panelLayout->addWidget(Button1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    panelLayout->addStretch();

    auto* layout = new QVBoxLayout(this);
    // No margin at the bottom, since the panel brings its own.
    layout->setContentsMargins(kMemoMargin, kMemoMargin, kMemoMargin, 0);
    layout->setSpacing(kMemoMargin);
    layout->addWidget(Memo1, 1);
    layout->addWidget(panel);

    resize(kDesignWidth, kDesignHeight);
}

void TfrmMessage::showMsg(const QString& sMsg, int x, int y, int w, int h)
{
    const QSize frame = frameExtra(*this);
    // move() places the frame, while height() is the client's, so the frame is added.
    const int ownHeight = height() + frame.height();
    // With y = 100, h = 400 and an outer height of 130 the top is at 360 and the bottom at 490, 10
    // above the rectangle's edge.
    move(x + kDistanceToMain, y + h - ownHeight - kDistanceToMain);
    // With w = 500 and a frame of 8 the client is 472 wide, which leaves 10 free on both sides.
    resize(w - 2 * kDistanceToMain - frame.width(), height());
    Memo1->clear();
    Memo1->appendPlainText(sMsg);
    execModal(*this, FHook);
}

QString TfrmMessage::text() const
{
    return Memo1->toPlainText();
}

}  // namespace ardel

#include "qtui/uRecords.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "qtui/DesignScale.h"
#include "qtui/ReportForm.h"
#include "qtui/ReportList.h"
#include "qtui/WindowFrame.h"

namespace ardel {

namespace {
using namespace form_design::records_table;
}  // namespace

TfrmRecords::TfrmRecords(QWidget* parent) : QDialog(parent) {
    const ReportFormParts parts = buildReportForm(*this, "frmRecords", kFace, kRecordsColumnTitles, kPanelHeight);
    ListView1 = parts.list;
    QWidget* panel = parts.panel;
    btnSave = new QPushButton(kBtnSaveText, panel);
    btnSave->setObjectName("btnSave");
    btnSave->setFixedSize(scaled(QSize(kBtnSave.width, kBtnSave.height)));
    // Enter presses it only while it has the focus; on the list Enter saves nothing.
    btnSave->setAutoDefault(true);
    connect(btnSave, &QPushButton::clicked, this, &TfrmRecords::btnSaveClick);
    lblStatus = new QLabel(panel);
    lblStatus->setObjectName("lblStatus");
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long path does not widen the form
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(scaled(kBtnSave.left), 0, scaled(kStatusMargin), 0);
    panelLayout->setSpacing(scaled(kStatusLeft - kBtnSave.left - kBtnSave.width));
    panelLayout->addWidget(btnSave, 0, Qt::AlignVCenter);
    panelLayout->addWidget(lblStatus, 1, Qt::AlignVCenter);
    // The first time, the form was placed before the window manager framed it.
    placeAgainWhenExposed(*this, [this] { place(); });
}

int TfrmRecords::Execute(int ALeft, int ATop, const std::string& recordsFile, RecordsSaving saving) {
    FTable = recordsTableOf(recordsFile);
    FSaving = std::move(saving);
    setReportRows(*ListView1, FTable.rows);
    sizeColumnsToContents(*ListView1, scaled(kColumnExtra));
    const QString status = QString::fromStdString(FTable.status);
    lblStatus->setText(status);
    lblStatus->setToolTip(status);
    FTopLeft = QPoint(ALeft, ATop);
    FPlaced = true;
    place();
    ListView1->setFocus();
    return execModal(*this, FHook);
}

void TfrmRecords::btnSaveClick() { saveRecordsClicked(FTable.records, FSaving); }

void TfrmRecords::place() {
    if (!FPlaced) return;
    const QSize client = scaled(QSize(kClientWidth, kClientHeight));
    // A native window made before the modal show would not take the activation on every
    // platform: until it exists, the frame counts as none (and the exposed form is placed again).
    const QWindow* native = windowHandle();
    const QSize outer = client + (native && native->handle() ? frameExtra(*this) : QSize());
    const QScreen* at = QGuiApplication::screenAt(FTopLeft);
    if (!at) at = QGuiApplication::primaryScreen();
    const QRect screen = at ? at->availableGeometry() : QRect(FTopLeft, outer);
    const form_design::WindowRect r = keptOnScreen({FTopLeft.x(), FTopLeft.y(), outer.width(), outer.height()},
                                                   {screen.x(), screen.y(), screen.width(), screen.height()});
    placeFrame(*this, QPoint(r.left, r.top), client - (outer - QSize(r.width, r.height)));
}

}  // namespace ardel

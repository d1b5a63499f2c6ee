#include "qtui/uInfo.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "images/ImageOverview.h"
#include "images/uFWVersions.h"
#include "qtui/DesignScale.h"
#include "qtui/ReportForm.h"
#include "qtui/ReportList.h"
#include "qtui/WindowFrame.h"

namespace ardel {

namespace {
using namespace form_design::overview;
}  // namespace

TfrmInfo::TfrmInfo(ImageStore* store, QWidget* parent) : QDialog(parent), FStore(store ? *store : imageStore()) {
    const ReportFormParts parts = buildReportForm(*this, "frmInfo", kFace, kOverviewTitles, kPanelHeight);
    ListView1 = parts.list;
    Button1 = new QPushButton(kButton1Text, parts.panel);
    Button1->setObjectName("Button1");
    Button1->setGeometry(scaled(kButton1));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // The first time, the dialog was placed before the window manager framed it.
    placeAgainWhenExposed(*this, [this] { place(); });
}

int TfrmInfo::Execute(int ALeft, int ATop, int AHeight) {
    setReportRows(*ListView1, overviewRowsOf(FStore));
    FWidth = sizeColumnsToContents(*ListView1, scaled(kColumnExtra)) + scaled(kClientExtra);
    FTopLeft = QPoint(ALeft, ATop);
    FOuterHeight = AHeight;
    place();
    return execModal(*this, FHook);
}

// Left, top and outer height as given; the client width follows the columns.
void TfrmInfo::place() {
    if (FOuterHeight <= 0) return;
    placeFrame(*this, FTopLeft, QSize(FWidth, FOuterHeight - frameExtra(*this).height()));
}

}  // namespace ardel

#include "qtui/uInfo.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "images/ImageOverview.h"
#include "images/uFWVersions.h"
#include "qtui/DesignScale.h"
#include "qtui/ReportList.h"
#include "qtui/WindowFrame.h"

namespace ardel {

namespace {
using namespace form_design::overview;
}  // namespace

TfrmInfo::TfrmInfo(ImageStore* store, QWidget* parent) : QDialog(parent), FStore(store ? *store : imageStore()) {
    setObjectName("frmInfo");
    setWindowTitle(kFace.caption);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(designFont(kFace));

    ListView1 = createReportList(this, kOverviewTitles);
    ListView1->setObjectName("ListView1");

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(scaled(kPanelHeight));
    Button1 = new QPushButton(kButton1Text, panel);
    Button1->setObjectName("Button1");
    Button1->setGeometry(scaled(kButton1));
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(panel);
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

#include "qtui/uInfo.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "images/ImageOverview.h"
#include "images/uFWVersions.h"
#include "qtui/DesignScale.h"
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

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setIndentation(0);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(false);
    QStringList titles;
    for (std::string_view t : kOverviewTitles) titles << QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    ListView1->setHeaderLabels(titles);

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

void TfrmInfo::fillRows() {
    ListView1->clear();
    for (const OverviewRow& row : overviewRowsOf(FStore)) {
        auto* item = new QTreeWidgetItem(ListView1);
        for (int c = 0; c < kOverviewColumns; ++c)
            item->setText(c, QString::fromStdString(row[static_cast<size_t>(c)]));
    }
}

int TfrmInfo::sizeColumns() {
    ensurePolished();
    int sum = 0;
    for (int c = 0; c < kOverviewColumns; ++c) {
        const int byHeader = ListView1->header()->sectionSizeHint(c);
        ListView1->resizeColumnToContents(c);
        const int byContents = ListView1->columnWidth(c);
        const int width = std::max(byHeader, byContents) + scaled(kColumnExtra);
        ListView1->setColumnWidth(c, width);
        sum += width;
    }
    return sum;
}

int TfrmInfo::Execute(int ALeft, int ATop, int AHeight) {
    fillRows();
    FWidth = sizeColumns() + scaled(kClientExtra);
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

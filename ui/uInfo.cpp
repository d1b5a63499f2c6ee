/*
 * Shows the headers of a store's images as a table in a modal dialog. Execute() fills the rows
 * anew at each call, then fits the columns to them and derives the window's width from their sum,
 * so filling has to come before sizing. The texts and titles come from the image overview code;
 * here they are only laid out.
 */
#include "ui/uInfo.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "images/ImageOverview.h"
#include "images/uFWVersions.h"
#include "ui/FrameSize.h"

namespace ardel {

namespace {
constexpr int kFontPixels = 10;
constexpr int kPanelHeight = 37;
constexpr QRect kButtonGeometry{13, 7, 98, 24};
constexpr int kColumnExtra = 5;
constexpr int kClientExtra = 30;
}  // namespace

// Without a store the one from imageStore() is shown.
TfrmInfo::TfrmInfo(ImageStore* store, QWidget* parent) : QDialog(parent), FStore(store ? *store : imageStore())
{
    setObjectName("frmInfo");
    setWindowTitle("Overview");
    // Closing this dialog must not count as closing the application's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont f("MS Sans Serif");
    f.setPixelSize(kFontPixels);
    setFont(f);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setIndentation(0);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(false);
    QStringList titles;
    // A string_view need not end in a null character, so the length is passed along.
    for (std::string_view t : kOverviewTitles)
        titles << QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    ListView1->setHeaderLabels(titles);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    panel->setFixedHeight(kPanelHeight);
    Button1 = new QPushButton("OK", panel);
    Button1->setObjectName("Button1");
    Button1->setGeometry(kButtonGeometry);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ListView1, 1);
    layout->addWidget(panel);
}

void TfrmInfo::addRow(const TBl3FileHeader& header)
{
    // The list as parent both appends the item and owns it.
    auto* item = new QTreeWidgetItem(ListView1);
    const auto row = overviewRow(header);
    for (int c = 0; c < kOverviewColumns; ++c)
        item->setText(c, QString::fromStdString(row[static_cast<size_t>(c)]));
}

void TfrmInfo::fillRows()
{
    // Deletes the rows of an earlier call, which would otherwise appear twice.
    ListView1->clear();
    // Image 0 gets a row only while it is the selected one, and then stands first.
    if (FStore.SelectedImage == 0)
        addRow(FStore.getImageHeader(0));
    // Highest number first: three images give the rows 3, 2, 1.
    for (int i = ImageStore::imageCount(); i >= 1; --i)
        addRow(FStore.getImageHeader(i));
}

int TfrmInfo::sizeColumns()
{
    // Applies style and font before measuring, as the dialog may not have been shown yet.
    ensurePolished();
    int sum = 0;
    for (int c = 0; c < kOverviewColumns; ++c) {
        const int byHeader = ListView1->header()->sectionSizeHint(c);
        ListView1->resizeColumnToContents(c);
        const int byContents = ListView1->columnWidth(c);
        // The wider of title and contents counts: 40 and 62 give 62 + 5 = 67.
        const int width = std::max(byHeader, byContents) + kColumnExtra;
        ListView1->setColumnWidth(c, width);
        sum += width;
    }
    return sum;
}

int TfrmInfo::Execute(int ALeft, int ATop, [[maybe_unused]] int AWidth, int AHeight)
{
    fillRows();
    move(ALeft, ATop);
    // AHeight includes the frame, which is taken off for resize(); columns of 400 in all give a
    // client width of 430.
    resize(sizeColumns() + kClientExtra, AHeight - frameExtra(*this).height());
    return execModal(*this, FHook);
}

}  // namespace ardel

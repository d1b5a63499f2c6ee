/*
 * Sets up a caller's dialog with a list above a panel of fixed height. The form is the Qt parent
 * of both and deletes them, so the returned pointers do not own anything.
 */
#include "qtui/ReportForm.h"

#include <QDialog>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qtui/DesignScale.h"
#include "qtui/ReportList.h"

namespace ardel {

ReportFormParts buildReportForm(QDialog& form, const char* name, const form_design::FormFace& face,
                                std::span<const std::string_view> titles, int panelHeight) {
    form.setObjectName(name);
    form.setWindowTitle(face.caption);
    form.setAttribute(Qt::WA_QuitOnClose, false);
    // The list and the panel's buttons inherit this font from the form.
    form.setFont(designFont(face));

    ReportFormParts parts{createReportList(&form, titles), new QWidget(&form)};
    parts.list->setObjectName("ListView1");
    parts.panel->setObjectName("Panel1");
    parts.panel->setFixedHeight(scaled(panelHeight));

    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the list all the height the panel leaves.
    layout->addWidget(parts.list, 1);
    layout->addWidget(parts.panel);
    return parts;
}

}  // namespace ardel

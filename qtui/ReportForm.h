// What the overview and the service records' table share: a dialog whose read-only list fills it
// above a panel of buttons.
#pragma once

#include <span>
#include <string_view>

#include "frontend/FormDesign.h"

class QDialog;
class QTreeWidget;
class QWidget;

namespace ardel {

struct ReportFormParts {
    QTreeWidget* list;  // "ListView1"
    QWidget* panel;     // "Panel1", for the form's own buttons
};

// `form` named, captioned and set in its face's font, kept from ending the program when closed,
// and laid out: the list with `titles` over a panel `panelHeight` design pixels high.
ReportFormParts buildReportForm(QDialog& form, const char* name, const form_design::FormFace& face,
                                std::span<const std::string_view> titles, int panelHeight);

}  // namespace ardel

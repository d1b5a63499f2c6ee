// The service records of this computer: a read-only table, newest first, and "Save as CSV...".
#pragma once

#include <QDialog>
#include <string>

#include "frontend/RecordsSave.h"
#include "frontend/RecordsTable.h"
#include "qtui/ModalHook.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace ardel {

class TfrmRecords : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRecords(QWidget* parent = nullptr);

    // Reads `recordsFile` now and shows its table modally with its frame's top left at ALeft,
    // ATop; "Save as CSV..." goes through `saving`.
    int Execute(int ALeft, int ATop, const std::string& recordsFile, RecordsSaving saving);

    void setModalHook(ModalHook hook) { FHook = std::move(hook); }

    QTreeWidget* ListView1 = nullptr;
    QPushButton* btnSave = nullptr;
    QLabel* lblStatus = nullptr;

private:
    void btnSaveClick();
    void place();

    RecordsTable FTable;
    RecordsSaving FSaving;
    QPoint FTopLeft;
    bool FPlaced = false;  // Execute gave the place
    ModalHook FHook;
};

}  // namespace ardel

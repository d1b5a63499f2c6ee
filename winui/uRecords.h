// The service records of this computer, "Service records": a read-only table, newest first, and
// "Save as CSV...".
#pragma once

#include <string>

#include "frontend/RecordsSave.h"
#include "frontend/RecordsTable.h"
#include "winui/Window.h"

namespace ardel::win {

class TfrmRecords : public Window {
public:
    explicit TfrmRecords(HWND mainWindow);

    // Reads `recordsFile` now and shows its table modally at ALeft, ATop; "Save as CSV..." goes
    // through `saving`. Returns when Esc, Alt+F4 or the close box ends it.
    void Execute(int ALeft, int ATop, const std::string& recordsFile, RecordsSaving saving);

    HWND ListView1 = nullptr;
    HWND Panel1 = nullptr;
    HWND btnSave = nullptr;
    HWND lblStatus = nullptr;

private:
    LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void layoutChildren() override;
    void btnSaveClick();

    HWND FOwner;
    RecordsTable FTable;
    RecordsSaving FSaving;
    bool FDone = true;
};

}  // namespace ardel::win

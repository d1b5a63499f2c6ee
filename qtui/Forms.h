// The program's windows, created in start-up order, and what connects them.
#pragma once

#include <memory>

#include "frontend/MainServices.h"
#include "qtui/PortWatcher.h"
#include "qtui/uMain.h"
#include "qtui/uInfo.h"
#include "qtui/uMessage.h"
#include "qtui/uProtocol.h"
#include "qtui/uRecords.h"

namespace ardel {

struct Forms {
    // Declared first so that it is destroyed last: the others only point at it.
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TfrmInfo> frmInfo;
    std::unique_ptr<TfrmProtocol> frmProtocol;
    std::unique_ptr<TfrmMessage> frmMessage;
    std::unique_ptr<TfrmRecords> frmRecords;
    std::unique_ptr<PortWatcher> portWatcher;
};

// The main window first (its FormCreate runs without the others), then the overview,
// the log window, the information box and the service records' table; port changes go to the main window.
Forms createForms(MainServices services, std::unique_ptr<PortWatcher> watcher);

}  // namespace ardel

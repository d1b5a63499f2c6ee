/*
 * Builds the main window and its auxiliary windows, gives the main window plain pointers to the
 * others and routes port events to it.
 */
#include "qtui/Forms.h"

namespace ardel {

Forms createForms(MainServices services, std::unique_ptr<PortWatcher> watcher) {
    Forms f;
    // Copied out first, because services is moved into the main window on the next line.
    ImageStore* store = services.store;
    f.frmMain = std::make_unique<TfrmMain>(std::move(services));
    f.frmInfo = std::make_unique<TfrmInfo>(store, f.frmMain.get());
    f.frmProtocol = std::make_unique<TfrmProtocol>(f.frmMain.get());
    f.frmMessage = std::make_unique<TfrmMessage>(f.frmMain.get());
    f.frmRecords = std::make_unique<TfrmRecords>(f.frmMain.get());
    f.frmMain->setAuxiliaryWindows(f.frmInfo.get(), f.frmProtocol.get(), f.frmMessage.get(), f.frmRecords.get());
    // A null watcher is allowed; the windows then get no port events.
    if (watcher) {
        QObject::connect(watcher.get(), &PortWatcher::portEvent, f.frmMain.get(), &TfrmMain::WMDeviceChange);
        f.portWatcher = std::move(watcher);
    }
    return f;
}

}  // namespace ardel

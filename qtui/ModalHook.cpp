#include "qtui/ModalHook.h"

#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace ardel {

int execModal(QDialog& dialog, const ModalHook& hook) {
    if (hook) {
        // A zero timer fires only once exec() below is spinning its loop.
        QTimer::singleShot(0, &dialog, [&dialog, hook] {
            hook(dialog);
            // A hook that closed the dialog and then spun the loop (as a simulated key release
            // does) has cleared the interrupt that exit() left for the dispatcher: with nothing
            // else pending, exec() would wait for an event that never comes.
            if (!dialog.isVisible()) dialog.thread()->eventDispatcher()->interrupt();
        });
    }
    return dialog.exec();
}

}  // namespace ardel

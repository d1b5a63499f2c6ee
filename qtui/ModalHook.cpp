#include "qtui/ModalHook.h"

#include <QDialog>
#include <QTimer>

namespace ardel {

int execModal(QDialog& dialog, const ModalHook& hook) {
    if (hook) {
        // A zero timer fires only once exec() below is spinning its loop.
        QTimer::singleShot(0, &dialog, [&dialog, hook] { hook(dialog); });
    }
    return dialog.exec();
}

}  // namespace ardel

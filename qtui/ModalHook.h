// Modal windows that a test can answer without losing their modality.
#pragma once

#include <functional>

class QDialog;

namespace ardel {

// Runs once the dialog's own event loop has started, i.e. while it is shown modally.
using ModalHook = std::function<void(QDialog&)>;

// QDialog::exec, with `hook` called from inside the modal loop when set.
int execModal(QDialog& dialog, const ModalHook& hook);

}  // namespace ardel

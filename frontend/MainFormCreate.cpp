/*
 * Takes the main window from its captions to the idle state, asking the window to carry out each
 * step on its controls.
 */
#include "frontend/MainFormCreate.h"

#include "frontend/FormDesign.h"

namespace ardel {

void formCreate(MainFormSteps& steps, RunView& view, const MainServices& services,
                std::shared_ptr<NotificationSink> sink, std::unique_ptr<RunController>& controller,
                MainFormState& form) {
    using namespace form_design::main_window;
    steps.setCaptions(kFace.caption, kMenInfoCaption);
    // Building the setup reads the settings, so the controller must exist before the form state
    // and port box are derived from them.
    controller = std::make_unique<RunController>(view, runSetupAtStart(services, std::move(sink)));
    form = mainFormState(controller->settings());
    steps.offerReadInfoOnly(form.readInfoOnlyShown);
    steps.layoutButtons(form.fileControlsShown);
    steps.fitClientHeight();
    steps.showPortBox(initialPortBox(portsOf(services), controller->settings().port));
    // Last, once the controls are laid out and filled.
    controller->showInitialState();
}

}  // namespace ardel

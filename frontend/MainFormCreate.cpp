#include "frontend/MainFormCreate.h"

#include "frontend/FormDesign.h"

namespace ardel {

CreatedMainForm formCreate(MainFormSteps& steps, RunView& view, const MainServices& services,
                           std::shared_ptr<NotificationSink> sink) {
    using namespace form_design::main_window;
    steps.setCaptions(kFace.caption, kMenInfoCaption);
    CreatedMainForm form;
    form.controller = std::make_unique<RunController>(view, runSetupAtStart(services, std::move(sink)));
    form.state = mainFormState(form.controller->settings());
    steps.offerReadInfoOnly(form.state.readInfoOnlyShown);
    steps.layoutButtons(form.state.fileControlsShown);
    steps.fitClientHeight();
    steps.showPortBox(initialPortBox(portsOf(services), form.controller->settings().port));
    form.controller->showInitialState();
    return form;
}

}  // namespace ardel

// FormCreate of the main window, its steps in their order for the Qt and the Win32 window: each
// window does them on its own controls. The Confirm box keeps its texts in the services' ask,
// and the open dialog starts in the services' programFolder. The settings come before the
// controls: what the window offers depends on them.
#pragma once

#include <memory>

#include "frontend/FormState.h"
#include "frontend/MainServices.h"
#include "frontend/RunController.h"

namespace ardel {

// What a main window does at each step of FormCreate.
class MainFormSteps {
public:
    virtual ~MainFormSteps() = default;
    // The window's caption and the "Info" menu's.
    virtual void setCaptions(const char* caption, const char* infoMenuCaption) = 0;
    // "Read info only": unchecked, and shown or hidden.
    virtual void offerReadInfoOnly(bool shown) = 0;
    // "File" and Info -> "File version" shown or hidden, and the button row laid out for it.
    virtual void layoutButtons(bool fileShown) = 0;
    // The client height: the panel's and the status bar's.
    virtual void fitClientHeight() = 0;
    virtual void showPortBox(const PortBoxState& box) = 0;
};

// FormCreate on `steps`, ending in the idle state. Into `controller`: the run controller, made
// once the settings are known, drawing on `view` and taking the worker's notifications through
// `sink`; into `form`: what the settings offer.
void formCreate(MainFormSteps& steps, RunView& view, const MainServices& services,
                std::shared_ptr<NotificationSink> sink, std::unique_ptr<RunController>& controller,
                MainFormState& form);

}  // namespace ardel

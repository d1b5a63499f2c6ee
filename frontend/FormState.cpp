/*
 * Turns settings, the running flag and port lists into plain state structs, which a window then
 * applies to its own controls. Nothing here touches a control, and only FirstIdleMoment remembers
 * anything between calls.
 */
#include "frontend/FormState.h"

namespace ardel {

MainFormState mainFormState(const StartupSettings& settings) {
    MainFormState s;
    s.fileControlsShown = settings.FileMode >= 2;
    s.readInfoOnlyShown = settings.ReadInfoAllowed && settings.internMode;
    s.logShownAtStart = settings.FileMode > 0;
    return s;
}

std::optional<bool> FirstIdleMoment::logWindowShown(const MainFormState& form) {
    // Later calls give nullopt, which is not the same as false: false tells the window to hide the
    // log, nullopt to leave it alone.
    if (FSeen) return std::nullopt;
    FSeen = true;
    return form.logShownAtStart;
}

ButtonRow buttonRow(bool fileShown, int progLeft, int closeWidth, int gap) {
    if (!fileShown) return {closeWidth, 0, 0};
    // With the design's Close width 139, Update at 50 and gap 8, half is 69 and File starts at 50
    // + 69 + 8 = 127.
    const int half = closeWidth / 2;
    return {half, progLeft + half + gap, half};
}

RunControls runControls(bool running) {
    RunControls c;
    c.updateEnabled = !running;
    c.closeShown = !running;
    c.cancelShown = running;
    c.portBoxEnabled = !running;
    c.fileEnabled = !running;
    c.busyCursor = running;
    c.progressToZero = running;
    return c;
}

PortBoxState initialPortBox(std::vector<std::string> ports, const std::string& portItem) {
    PortBoxState s;
    s.entries = std::move(ports);
    s.selected = s.entries.empty() ? -1 : 0;
    // Without a port item editText stays unset, so the field shows the selected entry.
    if (!portItem.empty()) s.editText = portItem;
    return s;
}

PortBoxState refreshedPortBox(std::vector<std::string> ports, std::string editText, bool applicationActive,
                              bool boxEnabled) {
    PortBoxState s;
    s.entries = std::move(ports);
    // Set even when empty, so that the field keeps what it had; selected stays at its default -1.
    s.editText = std::move(editText);
    s.dropDown = applicationActive && boxEnabled;
    return s;
}

}  // namespace ardel

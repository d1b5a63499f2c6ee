// What the main window shows, from the settings and the run state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/FormDesign.h"
#include "frontend/FormState.h"

namespace ardel {
namespace {

using Items = std::vector<std::string>;

// Internal mode and the items against what the window offers; ReadInfoAllowed as start-up set it.
TEST(MainFormState, SettingsShapeTheWindow) {
    // The "f:" item counts only in internal mode and with the value "+", in either case of the
    // letter. In the last case internal mode is on but the "Read info only" box stays hidden,
    // while the file controls and the log still show.
    const struct {
        const char* name;
        bool internMode;
        Items items;
        bool readInfoAllowed;
        bool fileShown;
        bool readInfoOnlyShown;
        bool logShown;
    } cases[] = {
        {"plain", false, {}, true, false, false, false},
        {"items need internal mode", false, {"f:+", "cc:-"}, true, false, false, false},
        {"internal", true, {}, true, false, true, true},
        {"internal with f:+", true, {"f:+"}, true, true, true, true},
        {"internal with F:+", true, {"F:+", "mf:+"}, true, true, true, true},
        {"f: with another value", true, {"f:x"}, true, false, true, true},
        {"read info not allowed", true, {"f:+"}, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartupSettings settings = applyCommandLine(c.items, c.internMode);
        // Set after applyCommandLine, so that the case's own value holds whatever the items and
        // the mode gave.
        settings.ReadInfoAllowed = c.readInfoAllowed;
        const MainFormState form = mainFormState(settings);
        EXPECT_EQ(form.fileControlsShown, c.fileShown);
        EXPECT_EQ(form.readInfoOnlyShown, c.readInfoOnlyShown);
        EXPECT_EQ(form.logShownAtStart, c.logShown);
    }
}

TEST(ButtonRow, FileModeHalvesCloseBetweenUpdateAndFile) {
    using namespace form_design::main_window;
    // The row follows from the left edge of "Update", the width of "Close" and the gap, so these
    // three must be in the same unit.
    const ButtonRow file = buttonRow(true, kBtnProg.left, kBtnClose.width, kFileButtonGap);
    EXPECT_EQ(file.progWidth, 69);  // 139 / 2, rounded down
    EXPECT_EQ(file.fileLeft, 127);  // 50 + 69 + 8
    EXPECT_EQ(file.fileWidth, 69);
    EXPECT_EQ(buttonRow(false, kBtnProg.left, kBtnClose.width, kFileButtonGap).progWidth, 139);
    // In device pixels at 192 dpi: "Close" 222 wide, the gap 13.
    const ButtonRow scaled = buttonRow(true, 80, 222, 13);
    // The values passed in are already scaled: 222 / 2 = 111, and the file button starts at 80 +
    // 111 + 13 = 204.
    EXPECT_EQ(scaled.progWidth, 111);
    EXPECT_EQ(scaled.fileLeft, 204);
}

TEST(RunControls, ARunClosesUpdateThePortBoxAndTheFileActions) {
    // One flag decides the whole group, and in either state exactly one of "Close" and "Cancel" is
    // shown.
    const RunControls running = runControls(true);
    EXPECT_FALSE(running.updateEnabled);
    EXPECT_FALSE(running.closeShown);
    EXPECT_TRUE(running.cancelShown);
    EXPECT_FALSE(running.portBoxEnabled);
    EXPECT_FALSE(running.fileEnabled);
    EXPECT_TRUE(running.busyCursor);
    EXPECT_TRUE(running.progressToZero);

    const RunControls idle = runControls(false);
    EXPECT_TRUE(idle.updateEnabled);
    EXPECT_TRUE(idle.closeShown);
    EXPECT_FALSE(idle.cancelShown);
    EXPECT_TRUE(idle.portBoxEnabled);
    EXPECT_TRUE(idle.fileEnabled);
    EXPECT_FALSE(idle.busyCursor);
    EXPECT_FALSE(idle.progressToZero);  // the bar keeps what the run reached
}

TEST(PortBox, AtStartTheFirstPortOrThePortItem) {
    const PortBoxState plain = initialPortBox({"COM3", "COM4"}, "");
    EXPECT_EQ(plain.entries, (Items{"COM3", "COM4"}));
    // Without a port item the first entry is selected and editText holds no value at all, which is
    // not the same as an empty text.
    EXPECT_EQ(plain.selected, 0);
    EXPECT_FALSE(plain.editText.has_value());
    EXPECT_FALSE(plain.dropDown);

    const PortBoxState item = initialPortBox({"COM3"}, "/dev/pts/77");
    // The item need not be among the entries: the first one is still selected, and editText
    // carries the item's text beside it.
    EXPECT_EQ(item.selected, 0);
    EXPECT_EQ(item.editText, "/dev/pts/77");

    EXPECT_EQ(initialPortBox({}, "").selected, -1);  // no port: an empty box, "Update" runs on ""
}

TEST(PortBox, AfterAPortChangeTheTextStaysAndTheListDropsDownOnlyWhereSeen) {
    const struct {
        bool active;
        bool enabled;
        bool dropDown;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        const PortBoxState box = refreshedPortBox({"COM3", "COM7"}, "COM9", c.active, c.enabled);
        EXPECT_EQ(box.entries, (Items{"COM3", "COM7"}));
        // The kept text "COM9" is not among the new entries, so -1 selects none of them; index 0
        // would point to COM3, a port the user had not chosen.
        EXPECT_EQ(box.selected, -1);
        EXPECT_EQ(box.editText, "COM9");
        EXPECT_EQ(box.dropDown, c.dropDown) << "active " << c.active << ", enabled " << c.enabled;
    }
}

}  // namespace
}  // namespace ardel

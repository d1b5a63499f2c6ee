/*
 * Answers command lines that need no window: help, version and unknown options. Both functions
 * return an exit status when the program should stop and nullopt when it should go on. The first
 * runs before QApplication exists, the second after it has removed its own options from argv, so
 * that those are not refused.
 */
#include "qtui/WindowSwitches.h"

#include <algorithm>

#include "frontend/ProgramVersion.h"
#include "frontend/UsageHint.h"

namespace ardel {

namespace {

constexpr const char* kProgram = "ardel33-update";

constexpr const char* kUsage =
    "Usage: ardel33-update [ITEM...]\n"
    "   or: ardel33-update --help | --version\n"
    "\n"
    "Opens the firmware updater for ARDEL33 loggers: pick the logger's serial port and press \"Update\".\n"
    "\n"
    "Items (key:value, as ardel33-cli takes them):\n"
    "  port:NAME           put port NAME in the port box (a name without \"/\" means /dev/NAME)\n"
    "  mf:+, mf:-          the update clears the logger's measurements, or keeps them\n"
    "  cc:-, cf:-, cp:-    internal mode: skip the update-class, device-class or platform check\n"
    "  f:+                 internal mode: offer the \"File\" button and \"File version\"\n"
    "\n"
    "Options:\n"
    "  -h, --help          print this text\n"
    "  -V, --version       print the program version and the firmware it carries\n";

// Compares whole arguments: "--help" matches, "--help=x" does not.
bool hasAny(const std::vector<std::string>& args, std::initializer_list<const char*> names) {
    return std::any_of(args.begin(), args.end(),
                       [&](const std::string& a) { return std::find(names.begin(), names.end(), a) != names.end(); });
}

}  // namespace

std::optional<int> answerWindowSwitches(const std::vector<std::string>& args, std::FILE* out) {
    // Help is tested first, so "--version --help" prints the usage text.
    if (hasAny(args, {"--help", "-h"})) {
        std::fputs(kUsage, out);
        return 0;
    }
    if (hasAny(args, {"--version", "-V"})) {
        std::fputs(updaterVersionText(kProgram).c_str(), out);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownOptions(const std::vector<std::string>& args, std::FILE* err) {
    // Only a leading dash with more behind it is refused: "-x" stops here, while "mf:-" and a lone
    // "-" pass. The first such argument is the one reported.
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') {
            std::fputs(usageHint(kProgram, "unknown option \"" + a + "\"").c_str(), err);
            return kUsageErrorStatus;
        }
    return std::nullopt;
}

}  // namespace ardel

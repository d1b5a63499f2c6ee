// Command-line items (key:value) and internal mode; read once at start-up by both windows and the CLI.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RunOptions.h"

namespace ardel {

// Value of the first item that is longer than `key` and starts with it (a-z/A-Z without
// regard to case), at most 1000 characters; `def` when none. Items exclude the program path.
std::string getParamValue(const std::vector<std::string>& items, std::string_view key, std::string_view def);

// True when the current user's "Tavenor"/"Ardel" setting "intern" equals the access number.
bool isInternMode();
int internAccessNumber();

struct StartupSettings {
    bool internMode = false;
    int FileMode = 0;  // 0 outside internal mode, 1 inside, 2 inside with f:+
    bool ClearsMeasurements = false;
    // "Read info only" may be offered (in internal mode): set at start-up, for every program.
    bool ReadInfoAllowed = true;
    RunOptions options;  // the check flags; ReadInfoOnly stays clear
    std::string port;    // port:NAME, empty when not given
    std::string note;    // note:TEXT, the service record's note of every run; empty when not given
};

// Applies the items in the fixed order cc:, cf:, cp:, mf:+, mf:-, f:+ (and port:).
StartupSettings applyCommandLine(const std::vector<std::string>& items, bool internMode);

// Start-up as every program does it: internal mode asked once (no question: off), then the items
// applied.
StartupSettings readStartupSettings(const std::vector<std::string>& items,
                                    const std::function<bool()>& internMode = isInternMode);

}  // namespace ardel

#pragma once

namespace ardel {

// Matching rules and mode of one run; set by the front end before it starts a run.
struct RunOptions {
    bool CheckDeviceClass = true;
    bool CheckUpdateClass = true;
    bool CheckPlatform = true;
    bool ReadInfoOnly = false;
    // A logger whose application already is the image to install ends the run with outcome 71
    // before it is put into its bootloader, so nothing is erased. Off: every logger is programmed.
    bool SkipCurrent = false;
};

}  // namespace ardel

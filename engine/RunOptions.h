#pragma once

namespace ardel {

// Matching rules and mode of one run; set by the front end before it starts a run.
struct RunOptions {
    bool CheckDeviceClass = true;
    bool CheckUpdateClass = true;
    bool CheckPlatform = true;
    bool ReadInfoOnly = false;
};

}  // namespace ardel

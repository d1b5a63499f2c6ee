// The stored setting "intern" of "Tavenor"/"Ardel", read where each system keeps it: the current
// user's registry key on Windows (InternValue_win32.cpp), the settings file Qt's settings class
// wrote on Linux (InternValue_posix.cpp).
#pragma once

namespace ardel {

// False when the setting is missing or not a whole number.
bool readInternValue(long& value);

}  // namespace ardel

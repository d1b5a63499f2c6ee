// The Win32 window's real services: the ARDEL33 worker, the command line, internal mode from the
// registry, the port list, the Confirm box and the open dialog.
#pragma once

#include "frontend/MainServices.h"

namespace ardel::win {

MainServices defaultServices();

}  // namespace ardel::win

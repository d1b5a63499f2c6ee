// The Qt window's real services: the ARDEL33 worker, the command line, internal mode from the
// settings file, the port list, Qt's dialogs.
#pragma once

#include "frontend/MainServices.h"

namespace ardel {

MainServices defaultServices(int argc, char** argv);

}  // namespace ardel

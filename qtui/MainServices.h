// What the main window takes from outside; tests replace the parts that talk to people or hardware.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "engine/uCommThread.h"

namespace ardel {

class ImageStore;

struct MainServices {
    WorkerFactory WorkerClass;           // every run is created through it
    std::vector<std::string> arguments;  // command-line items, program path excluded
    std::string programPath;             // command-line item 0
    bool ReadInfoAllowed = true;
    std::function<bool()> internMode;  // isInternMode
    std::function<std::vector<std::string>()> listPorts;
    std::function<bool(const QString& question)> ask;              // Confirm / Yes / No
    std::function<QString(const QString& initialDir)> chooseFile;  // empty when cancelled
    std::function<bool()> applicationActive;
    ImageStore* store = nullptr;  // null: imageStore()
};

// The real ones: ARDEL33 worker, registry-style setting, port list, Qt dialogs.
MainServices defaultServices(int argc, char** argv);

}  // namespace ardel

// What a main window takes from outside: the worker class, the command line, internal mode, the
// port list and the dialogs that talk to people. Each window has its real ones; tests replace
// the parts that talk to people or hardware.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/uCommThread.h"
#include "frontend/RunController.h"

namespace ardel {

class ImageStore;

struct MainServices {
    WorkerFactory WorkerClass;           // every run is created through it
    std::vector<std::string> arguments;  // command-line items, program path excluded
    std::string programFolder;           // the folder of command-line item 0; the open dialog starts there
    std::function<bool()> internMode;    // isInternMode
    std::function<std::vector<std::string>()> listPorts;
    std::function<bool(const std::string& question)> ask;                  // Confirm / Yes / No
    std::function<std::string(const std::string& initialDir)> chooseFile;  // UTF-8; empty when cancelled
    // The save dialog, offering `suggestedName`; UTF-8, empty when cancelled.
    std::function<std::string(const std::string& suggestedName)> chooseSaveFile;
    std::function<bool()> applicationActive;
    ImageStore* store = nullptr;  // null: imageStore()
};

// The services' ports; none without a port list.
std::vector<std::string> portsOf(const MainServices& services);

// The run controller's setup at start-up: internal mode read once, the command-line items
// applied, the services' worker class and image store, notifications through `sink`, the
// service records where the setting or the default place puts them.
RunSetup runSetupAtStart(const MainServices& services, std::shared_ptr<NotificationSink> sink);

}  // namespace ardel

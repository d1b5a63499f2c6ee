/*
 * Turns the services a window was given into the port list and the run controller's setup.
 */
#include "frontend/MainServices.h"

#include "frontend/RecordsPlace.h"

namespace ardel {

std::vector<std::string> portsOf(const MainServices& services) {
    // Calling an empty std::function would throw, so a missing port list gives no ports.
    return services.listPorts ? services.listPorts() : std::vector<std::string>{};
}

RunSetup runSetupAtStart(const MainServices& services, std::shared_ptr<NotificationSink> sink) {
    RunSetup setup;
    setup.WorkerClass = services.WorkerClass;
    setup.sink = std::move(sink);
    setup.store = services.store;
    setup.settings = readStartupSettings(services.arguments, services.internMode);
    // Needs the note from the settings read just above.
    setup.records = standardRecords("ardel33-update", setup.settings.note);
    return setup;
}

}  // namespace ardel

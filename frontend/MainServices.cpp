#include "frontend/MainServices.h"

namespace ardel {

RunSetup runSetupAtStart(const MainServices& services, std::shared_ptr<NotificationSink> sink) {
    RunSetup setup;
    setup.WorkerClass = services.WorkerClass;
    setup.sink = std::move(sink);
    setup.store = services.store;
    setup.settings = readStartupSettings(services.arguments, services.internMode);
    return setup;
}

}  // namespace ardel

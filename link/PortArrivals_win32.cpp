// Windows: the serial device map, listed again every second and as soon as the system announces
// a COM port (link/WatchLoop_win32).
#include "link/PortArrivals.h"

#include <algorithm>
#include <optional>

#include "link/PortPresence.h"
#include "link/WatchLoop_win32.h"
#include "link/uPortList.h"

namespace ardel {

namespace {

// Compares successive port listings through FPresence and hands each difference to the handler; no
// single event is interpreted.
class AdapterArrivals : public PortArrivals {
public:
    AdapterArrivals(bool allPorts, PortChangeHandler handler)
        : FAllPorts(allPorts), FHandler(std::move(handler)), FPresence(adapterIdentityOfPort) {
        // The first listing is told on the caller's thread before FLoop starts, so this relist
        // cannot overlap one made by the loop.
        relist();
        FLoop.emplace(nullptr, true, [this] { relist(); });
    }
    ~AdapterArrivals() override { FLoop.reset(); }

    std::string watching() const override {
        return std::string(FAllPorts ? "every serial port" : offeredPortsText()) +
               ", listed every second and when Windows announces a port";
    }

private:
    std::vector<std::string> watchedPorts() const {
        std::vector<std::string> ports;
        if (FAllPorts) {
            for (const PortDescription& p : listAllPorts()) ports.push_back(p.name);
        } else {
            listComPorts(ports);
            // Only the offered ports are sorted here; the list from listAllPorts is used in the
            // order it comes.
            std::sort(ports.begin(), ports.end(), naturalPortOrder);
        }
        return ports;
    }
    // FPresence carries the state from one pass to the next, so it needs the whole current list
    // each time, not just new ports.
    void relist() {
        for (const PortChange& c : FPresence.listed(watchedPorts())) FHandler(c);
    }

    const bool FAllPorts;
    PortChangeHandler FHandler;
    PortPresence FPresence;
    std::optional<WatchLoop> FLoop;  // last: stopped before the rest goes
};

}  // namespace

std::unique_ptr<PortArrivals> watchAdapters(bool allPorts, PortChangeHandler handler) {
    return std::make_unique<AdapterArrivals>(allPorts, std::move(handler));
}

}  // namespace ardel

// Linux: the adapters as the kernel's tty events tell them (link/TtyEvents_linux).
#include "link/PortArrivals.h"

#include "link/TtyChanges_linux.h"
#include "link/TtyEvents_linux.h"
#include "link/WatchLoop_posix.h"
#include "link/uPortList.h"

namespace ardel {

namespace {

// Without any event source the ports are listed again this often.
constexpr std::chrono::seconds kRelistWithoutEvents{1};

// Feeds tty events through FChanges and passes the resulting port changes to the handler, or lists
// the ports again on a timer when there is no event source.
class AdapterArrivals : public PortArrivals {
public:
    AdapterArrivals(bool allPorts, PortChangeHandler handler) : FChanges(allPorts), FHandler(std::move(handler)) {
        // Runs on the caller's thread before the loop exists, so the ports already present are
        // told first. FEvents is declared ahead of FChanges and so is already constructed when
        // this listing is made.
        tell(FChanges.present());
        const bool events = FEvents.fd() >= 0;
        // A negative descriptor means no event source: only then is an interval passed, and each
        // wake-up lists everything again instead of taking events.
        FLoop.emplace(FEvents.fd(), events ? std::nullopt : std::optional<std::chrono::milliseconds>(kRelistWithoutEvents),
                      [this, events] {
                          if (!events) return tell(FChanges.present());
                          for (const TtyEvent& e : FEvents.take()) tell(FChanges.take(e));
                      });
        FWatching = std::string(allPorts ? "every serial port" : offeredPortsText()) + ", " + sourceText();
    }
    ~AdapterArrivals() override { FLoop.reset(); }

    std::string watching() const override { return FWatching; }

private:
    void tell(const std::vector<PortChange>& changes) {
        for (const PortChange& c : changes) FHandler(c);
    }
    const char* sourceText() const {
        switch (FEvents.source()) {
            case TtyEvents::Source::Udev: return "as udev reports them";
            case TtyEvents::Source::DeviceFolder: return "as they appear in /dev (no udev daemon runs)";
            case TtyEvents::Source::None: break;
        }
        // This wording repeats the value of kRelistWithoutEvents, so the two must change together.
        return "listed every second";
    }

    TtyEvents FEvents;
    TtyChanges FChanges;
    PortChangeHandler FHandler;
    std::string FWatching;
    std::optional<WatchLoop> FLoop;  // last: stopped before the rest goes
};

}  // namespace

std::unique_ptr<PortArrivals> watchAdapters(bool allPorts, PortChangeHandler handler) {
    return std::make_unique<AdapterArrivals>(allPorts, std::move(handler));
}

}  // namespace ardel

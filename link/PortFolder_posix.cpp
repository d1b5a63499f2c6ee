// A folder of links to serial devices (links made from /dev/serial/by-path for the hub's sockets
// that a bench uses, or by a test): each entry is a port, taken as it is.
#include "link/PortArrivals.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "link/PortPresence.h"
#include "link/WatchLoop_posix.h"
#include "link/uPortList.h"

namespace ardel {

namespace {

namespace fs = std::filesystem;

// A rename within the folder arrives as a MOVED_FROM and a MOVED_TO. The two SELF events wake the
// loop when the folder itself goes: its path can then no longer be listed, and the ports it held
// are told as unplugged.
constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

class FolderArrivals : public PortArrivals {
public:
    FolderArrivals(const std::string& folder, PortChangeHandler handler)
        : FFolder(folder), FHandler(std::move(handler)), FPresence(adapterIdentityOfPort) {
        FInotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (FInotifyFd < 0 || inotify_add_watch(FInotifyFd, folder.c_str(), kEntryEvents | IN_ONLYDIR) < 0) {
            // errno is kept before close() can overwrite it. The destructor does not run when a
            // constructor throws, so the descriptor is closed here.
            const int err = errno;
            if (FInotifyFd >= 0) ::close(FInotifyFd);
            throw std::runtime_error("cannot watch the folder \"" + folder + "\": " + std::strerror(err));
        }
        // Listed after the watch is set, so an entry made in between is either in this listing or
        // wakes the loop. The handler runs here on the caller's thread, later on the loop's.
        relist();
        FLoop.emplace(FInotifyFd, std::nullopt, [this] {
            drain();
            relist();
        });
    }
    ~FolderArrivals() override {
        // Joins the loop's thread, which still polls and reads the descriptor, before that is
        // closed.
        FLoop.reset();
        ::close(FInotifyFd);
    }

    std::string watching() const override { return "the entries of the folder \"" + FFolder + "\""; }

private:
    // Discards the queued events, which would otherwise wake the loop again at once; relist()
    // finds the changes itself. Draining comes first, so that a change made during the listing
    // stays queued for another round.
    void drain() {
        alignas(inotify_event) std::array<char, 4096> buffer;
        while (::read(FInotifyFd, buffer.data(), buffer.size()) > 0) {
        }
    }
    void relist() {
        std::vector<std::string> ports;
        std::error_code ec;
        for (fs::directory_iterator it(FFolder, ec), end; !ec && it != end; it.increment(ec))
            ports.push_back(it->path().string());
        std::sort(ports.begin(), ports.end(), naturalPortOrder);
        for (const PortChange& c : FPresence.listed(ports)) FHandler(c);
    }

    const std::string FFolder;
    PortChangeHandler FHandler;
    PortPresence FPresence;
    int FInotifyFd = -1;
    std::optional<WatchLoop> FLoop;  // last: stopped before the rest goes
};

}  // namespace

std::unique_ptr<PortArrivals> watchPortFolder(const std::string& folder, PortChangeHandler handler) {
    return std::make_unique<FolderArrivals>(folder, std::move(handler));
}

}  // namespace ardel

// A folder whose entries stand for ports (Windows has no device links): the name of each entry is
// the port's name, an entry "COM7" stands for COM7, whatever the entry holds.
#include "link/PortArrivals.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "link/PortPresence.h"
#include "link/SystemErrorText_win32.h"
#include "link/Utf16_win32.h"
#include "link/WatchLoop_win32.h"
#include "link/uPortList.h"

namespace ardel {

namespace {

namespace fs = std::filesystem;

class FolderArrivals : public PortArrivals {
public:
    FolderArrivals(const std::string& folder, PortChangeHandler handler)
        : FFolder(folder), FHandler(std::move(handler)), FPresence(adapterIdentityOfPort) {
        // FALSE leaves subfolders out. File and folder names are both watched, since an entry may
        // be either.
        FChange = FindFirstChangeNotificationW(utf8ToUtf16(folder).c_str(), FALSE,
                                               FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME);
        // A failure is INVALID_HANDLE_VALUE, not null, and leaves no handle to close before the
        // throw.
        if (FChange == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot watch the folder \"" + folder + "\": " + systemErrorText(GetLastError()));
        relist();
        // Port announcements are off, as only the folder counts here. The loop arms the
        // notification again itself and also calls relist() at its regular interval, so a listing
        // often finds nothing new; FPresence keeps those rounds silent.
        FLoop.emplace(FChange, false, [this] { relist(); });
    }
    ~FolderArrivals() override {
        // The loop's thread waits on FChange, so it is joined before the handle is closed.
        FLoop.reset();
        FindCloseChangeNotification(FChange);
    }

    std::string watching() const override {
        return "the entries of the folder \"" + FFolder + "\", each named for its port";
    }

private:
    void relist() {
        std::vector<std::string> ports;
        std::error_code ec;
        // Only the last part of the path counts: C:\bench\COM7 gives "COM7". A folder that cannot
        // be opened gives an empty list, which unplugs the ports known so far.
        for (fs::directory_iterator it(fs::path(utf8ToUtf16(FFolder)), ec), end; !ec && it != end; it.increment(ec))
            ports.push_back(utf16ToUtf8(it->path().filename().wstring()));
        // Directory order is not to be relied on; the arrivals are told in this sorted order.
        std::sort(ports.begin(), ports.end(), naturalPortOrder);
        for (const PortChange& c : FPresence.listed(ports)) FHandler(c);
    }

    const std::string FFolder;
    PortChangeHandler FHandler;
    PortPresence FPresence;
    HANDLE FChange = INVALID_HANDLE_VALUE;
    std::optional<WatchLoop> FLoop;  // last: stopped before the rest goes
};

}  // namespace

std::unique_ptr<PortArrivals> watchPortFolder(const std::string& folder, PortChangeHandler handler) {
    return std::make_unique<FolderArrivals>(folder, std::move(handler));
}

}  // namespace ardel

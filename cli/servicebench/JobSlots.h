// How many updates may run at once (--jobs): a place is taken when a run starts and given back
// when it has ended. Shared by the ports' attendants.
#pragma once

#include <mutex>
#include <optional>

namespace ardel::cli::bench {

class JobSlots {
public:
    explicit JobSlots(std::optional<int> limit) : FLimit(limit) {}

    bool tryTake() {
        std::lock_guard lock(FMutex);
        if (FLimit && FTaken >= *FLimit) return false;
        ++FTaken;
        return true;
    }
    void give() {
        std::lock_guard lock(FMutex);
        --FTaken;
    }

private:
    std::mutex FMutex;
    const std::optional<int> FLimit;  // none: every logger runs at once
    int FTaken = 0;
};

}  // namespace ardel::cli::bench

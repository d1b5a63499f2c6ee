// What a run learns that its notifications do not carry, for a front end that keeps a record of
// the run: the worker fills it in, the front end reads it once the run's final notification has
// come. Front ends that keep no record hand the worker none, and nothing changes for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace ardel {

class RunFacts {
public:
    // A data line whose echo matched.
    void lineProgrammed() { ++FLinesProgrammed; }
    // The identify answer after the restart (notification 20 carries only the class).
    void identifiedAfterRestart(uint16_t deviceClass, uint16_t version) {
        FVersionAfterRestart = version;
        FClassAfterRestart = deviceClass;
    }

    int linesProgrammed() const { return FLinesProgrammed; }
    std::optional<uint16_t> classAfterRestart() const { return known(FClassAfterRestart); }
    std::optional<uint16_t> versionAfterRestart() const { return known(FVersionAfterRestart); }

private:
    static constexpr int32_t kNotRead = -1;
    static std::optional<uint16_t> known(int32_t value) {
        return value == kNotRead ? std::nullopt : std::optional<uint16_t>(static_cast<uint16_t>(value));
    }

    std::atomic<int> FLinesProgrammed{0};
    std::atomic<int32_t> FClassAfterRestart{kNotRead};
    std::atomic<int32_t> FVersionAfterRestart{kNotRead};
};

}  // namespace ardel

// parseLine on arbitrary text: never reads out of bounds, and whatever it accepts is a line that
// buildLine reproduces exactly and whose checksum pairs sum to zero.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "link/uFlash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that a read one past the end is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ardel::RecordBuffer rec;
    if (!ardel::parseLine(text, rec)) return 0;

    FUZZ_REQUIRE(rec.count <= ardel::kMaxRecordData);
    FUZZ_REQUIRE(text.size() == static_cast<size_t>(ardel::recordLineLength(rec.count)));
    std::string rebuilt;
    FUZZ_REQUIRE(ardel::buildLine(rec, rebuilt));
    FUZZ_REQUIRE(rebuilt == text);
    FUZZ_REQUIRE(ardel::lineChecksum(std::string_view(text).substr(1), rec.count + 5) == 0);
    return 0;
}

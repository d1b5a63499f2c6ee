// lineChecksum on arbitrary text and pair counts. Besides memory safety it checks the rule for
// characters that are not hex digits: each counts as the last digit before it (0 when none), so
// replacing them by that digit, and padding the text the same way, must not change the result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "link/uFlash.h"

namespace {

// The engine asks for at most 64 + 5 pairs; a little beyond the text tests reads past its end.
constexpr int kMaxPairs = 300;

std::string withDigitsCarried(std::string_view text, size_t length) {
    std::string out(length, '0');
    char last = '0';
    for (size_t i = 0; i < length; ++i) {
        uint8_t v;
        if (i < text.size() && ardel::hexDigitValue(text[i], v)) last = text[i];
        out[i] = last;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int pairs = (data[0] | data[1] << 8) % (kMaxPairs + 8) - 8;  // a few negative counts too
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const uint8_t sum = ardel::lineChecksum(text, pairs);
    if (pairs <= 0) {
        FUZZ_REQUIRE(sum == 0);
        return 0;
    }
    const std::string carried = withDigitsCarried(text, 2 * static_cast<size_t>(pairs));
    FUZZ_REQUIRE(ardel::lineChecksum(carried, pairs) == sum);
    return 0;
}

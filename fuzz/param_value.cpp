// Command-line lookup on arbitrary items: values are cut at 1000 characters (UTF-8: a
// character is a byte that does not continue one) and come from the first item that starts
// with the key; outside internal mode only mf: has any effect.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/uWinTools1V4.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr size_t kMaxValue = 1000;
constexpr size_t kMaxItems = 8;

bool sameLetterBlind(char a, char b) {
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; };
    return fold(a) == fold(b);
}

bool continuesACharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t characters(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += continuesACharacter(c) ? 0 : 1;
    return n;
}

// The value is the rest of the item, whole, or cut before its 1001st character.
bool cutRightly(const std::string& value, const std::string& rest) {
    if (rest.compare(0, value.size(), value) != 0 || characters(value) > kMaxValue) return false;
    if (value.size() == rest.size()) return true;
    return characters(value) == kMaxValue && !continuesACharacter(rest[value.size()]);
}

bool startsWithKey(const std::string& item, const std::string& key) {
    if (item.size() <= key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (!sameLetterBlind(item[i], key[i])) return false;
    return true;
}

void checkLookup(const std::vector<std::string>& items, const std::string& key) {
    const std::string def = "<default>";
    const std::string value = ardel::getParamValue(items, key, def);
    for (const std::string& item : items) {
        if (startsWithKey(item, key)) {
            FUZZ_REQUIRE(cutRightly(value, item.substr(key.size())));
            return;
        }
    }
    FUZZ_REQUIRE(value == def);
}

void checkSettings(const std::vector<std::string>& items) {
    const ardel::StartupSettings outside = ardel::applyCommandLine(items, false);
    FUZZ_REQUIRE(outside.FileMode == 0);
    FUZZ_REQUIRE(outside.options.CheckDeviceClass && outside.options.CheckUpdateClass && outside.options.CheckPlatform);
    FUZZ_REQUIRE(!outside.options.ReadInfoOnly);
    const ardel::StartupSettings inside = ardel::applyCommandLine(items, true);
    FUZZ_REQUIRE(inside.FileMode == 1 || inside.FileMode == 2);
    FUZZ_REQUIRE(inside.ClearsMeasurements == outside.ClearsMeasurements);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string key = in.ConsumeRandomLengthString(6);
    std::vector<std::string> items;
    while (in.remaining_bytes() > 0 && items.size() < kMaxItems)
        items.push_back(in.ConsumeRandomLengthString(4 * kMaxValue));
    checkLookup(items, key);
    for (const char* known : {"cc:", "cf:", "cp:", "mf:", "f:"}) checkLookup(items, known);
    checkSettings(items);
    return 0;
}

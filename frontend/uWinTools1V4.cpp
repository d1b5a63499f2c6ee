#include "uWinTools1V4.h"

#include "frontend/InternValue.h"

namespace ardel {

namespace {

constexpr size_t kMaxParamValue = 1000;

// Only the ASCII letters fold; every other byte, system code page included, compares exactly.
char foldAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// At most `count` characters of UTF-8 text; a character is never cut in two.
std::string utf8Prefix(std::string_view text, size_t count) {
    size_t characters = 0;
    size_t end = 0;
    for (; end < text.size(); ++end) {
        const bool continuation = (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
        if (continuation) continue;
        if (characters == count) break;
        ++characters;
    }
    return std::string(text.substr(0, end));
}

bool startsWithKey(std::string_view item, std::string_view key) {
    if (item.size() <= key.size()) return false;
    for (size_t i = 0; i < key.size(); ++i)
        if (foldAsciiLetter(item[i]) != foldAsciiLetter(key[i])) return false;
    return true;
}

}  // namespace

std::string getParamValue(const std::vector<std::string>& items, std::string_view key, std::string_view def) {
    for (const std::string& item : items)
        if (startsWithKey(item, key)) return utf8Prefix(std::string_view(item).substr(key.size()), kMaxParamValue);
    return std::string(def);
}

int internAccessNumber() { return ARDEL_INTERN_ACCESS; }

bool isInternMode() {
    long value = 0;
    return readInternValue(value) && value == internAccessNumber();
}

StartupSettings applyCommandLine(const std::vector<std::string>& items, bool internMode) {
    StartupSettings s;
    s.internMode = internMode;
    s.FileMode = internMode ? 1 : 0;
    auto is = [&](std::string_view key, std::string_view value) { return getParamValue(items, key, "") == value; };
    if (internMode) {
        if (is("cc:", "-")) s.options.CheckUpdateClass = false;
        if (is("cf:", "-")) s.options.CheckDeviceClass = false;
        if (is("cp:", "-")) s.options.CheckPlatform = false;
    }
    if (is("mf:", "+")) s.ClearsMeasurements = true;
    if (is("mf:", "-")) s.ClearsMeasurements = false;
    if (internMode && is("f:", "+")) s.FileMode = 2;
    s.port = getParamValue(items, "port:", "");
    s.note = getParamValue(items, "note:", "");
    return s;
}

StartupSettings readStartupSettings(const std::vector<std::string>& items, const std::function<bool()>& internMode) {
    return applyCommandLine(items, internMode && internMode());
}

}  // namespace ardel

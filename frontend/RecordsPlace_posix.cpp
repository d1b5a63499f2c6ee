#include <cstdlib>
#include <filesystem>

#include "frontend/RecordsPlace.h"
#include "frontend/SettingsFile.h"

namespace ardel {

namespace {
constexpr const char* kRecordsFolder = "ardel33-update";
constexpr const char* kRecordsName = "records.jsonl";
}  // namespace

std::string defaultRecordsFile() {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return {};
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return (base / kRecordsFolder / kRecordsName).string();
}

std::string recordsFileSetting() {
    return readGeneralValue(userSettingsFile("Tavenor", "Ardel"), "records").value_or("");
}

}  // namespace ardel

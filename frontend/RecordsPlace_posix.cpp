/*
 * Finds the records file on Linux: the default path under the user's data folder, or the path
 * named in the settings file. Either comes back as an empty string when there is none.
 */
#include <filesystem>

#include "frontend/RecordsPlace.h"
#include "frontend/SettingsFile.h"
#include "frontend/XdgFolders.h"

namespace ardel {

namespace {
constexpr const char* kRecordsFolder = "ardel33-update";
constexpr const char* kRecordsName = "records.jsonl";
}  // namespace

std::string defaultRecordsFile() {
    const std::filesystem::path base = xdgBaseFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
    if (base.empty()) return {};
    return (base / kRecordsFolder / kRecordsName).string();
}

std::string recordsFileSetting() {
    return readGeneralValue(userSettingsFile("Tavenor", "Ardel"), "records").value_or("");
}

}  // namespace ardel

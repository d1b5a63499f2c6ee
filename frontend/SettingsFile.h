// The user's settings file as Qt's settings class keeps it on Linux, read without Qt:
// an INI file at $XDG_CONFIG_HOME/<organization>/<application>.conf (default ~/.config).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ardel {

// Empty when neither XDG_CONFIG_HOME (absolute) nor HOME is set.
std::filesystem::path userSettingsFile(const std::string& organization, const std::string& application);

// The value of `key` in the [General] section (or before any section), as Qt reads it back:
// whitespace around it dropped, quotes removed, a ';' comment cut off; the last entry wins.
// Nothing when the file or key is missing or the value is a list ("a, b").
std::optional<std::string> readGeneralValue(const std::filesystem::path& file, const std::string& key);

// A whole decimal number with an optional sign and blanks around it, as Qt converts text.
std::optional<long> parseDecimal(const std::string& text);

}  // namespace ardel

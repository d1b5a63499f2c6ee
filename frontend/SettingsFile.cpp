#include "frontend/SettingsFile.h"
#include "frontend/XdgFolders.h"

#include <ini.h>

#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ardel {

namespace {

struct Lookup {
    const std::string& key;
    std::optional<std::string> raw;
};

// Qt treats "[general]" in any case, and keys before the first section, as the top level.
bool isGeneral(const char* section) { return section[0] == '\0' || strcasecmp(section, "General") == 0; }

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* lookup = static_cast<Lookup*>(user);
    if (isGeneral(section) && lookup->key == name) lookup->raw = value ? value : "";
    return 1;  // a malformed line elsewhere must not hide the key
}

// Qt's reading of an unescaped value: quoted parts verbatim, ';' outside quotes starts a
// comment, ',' outside quotes makes a list.
std::optional<std::string> unquote(const std::string& raw) {
    std::string value;
    bool quoted = false;
    size_t end = 0;  // one past the last character that is not trailing blank
    for (char c : raw) {
        if (c == '"') {
            quoted = !quoted;
            end = value.size();
            continue;
        }
        if (!quoted && c == ';') break;
        if (!quoted && c == ',') return std::nullopt;
        value += c;
        if (quoted || (c != ' ' && c != '\t')) end = value.size();
    }
    value.resize(end);
    return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// inih's defaults follow Python's INI dialect; these settings make it read lines as Qt does:
// no continuation lines, no inline comments (unquote() handles ';'), and long lines whole.
void readLikeQt() {
    ini_allow_multiline = false;
    ini_allow_inline_comments = false;
    ini_use_stack = false;
    ini_allow_realloc = true;
    ini_max_line = 1 << 16;
    ini_initial_alloc = 1 << 12;
}

}  // namespace

std::filesystem::path userSettingsFile(const std::string& organization, const std::string& application) {
    const std::filesystem::path base = xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return {};
    return base / organization / (application + ".conf");
}

std::optional<std::string> readGeneralValue(const std::filesystem::path& file, const std::string& key) {
    if (file.empty()) return std::nullopt;
    readLikeQt();
    Lookup lookup{key, std::nullopt};
    if (ini_parse(file.c_str(), onEntry, &lookup) < 0 || !lookup.raw) return std::nullopt;
    return unquote(*lookup.raw);
}

std::optional<long> parseDecimal(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    const std::string number = text.substr(first, last - first);
    size_t digits = (!number.empty() && (number[0] == '+' || number[0] == '-')) ? 1 : 0;
    if (digits == number.size()) return std::nullopt;
    for (size_t i = digits; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9') return std::nullopt;
    errno = 0;
    const long value = std::strtol(number.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return value;
}

}  // namespace ardel

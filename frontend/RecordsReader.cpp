/*
 * Splits the records file into lines and parses each that is not blank as JSON, keeping the ones
 * isRecord accepts and noting the numbers of the others. readRecords loads the whole file before
 * parseRecords starts, so a read error yields no partial result.
 */
#include "frontend/RecordsReader.h"

#include <filesystem>
#include <system_error>

#include "images/InputFile.h"

namespace ardel {

namespace {

using json = nlohmann::ordered_json;

// One object of ours: a schema number, an id and a start, whatever else a later schema adds.
bool isRecord(const json& j) {
    // Each test guards the next: get<int>() and [] are reached only once the key or its type is
    // known.
    return j.is_object() && j.contains("schema") && j["schema"].is_number_integer() && j["schema"].get<int>() >= 1 &&
           j.contains("id") && j["id"].is_string() && j.contains("started") && j["started"].is_string();
}

bool isBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

RecordsRead parseRecords(std::string_view content) {
    RecordsRead read;
    size_t number = 0;
    for (size_t start = 0; start < content.size();) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        // Without a last '\n' this lands beyond the content and stops the loop; with one, no empty
        // line follows.
        start = end + 1;
        // Blank lines count too, so the numbers match those of a text editor.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (isBlank(line)) continue;
        // false turns exceptions off: a torn line gives a discarded value, which is no object.
        json fields = json::parse(line.begin(), line.end(), nullptr, false);
        if (isRecord(fields))
            read.records.push_back({number, std::string(line), std::move(fields)});
        else
            read.skipped.push_back(number);
    }
    return read;
}

RecordsRead readRecords(const std::string& file) {
    InputFile in(file, kInputWaitLimit);
    std::string content;
    char buffer[1 << 16];
    for (size_t n; (n = in.read(buffer, sizeof buffer)) > 0;) content.append(buffer, n);
    return parseRecords(content);
}

}  // namespace ardel

namespace ardel {

bool recordsFileExists(const std::string& file) {
    std::error_code ec;
    // With ec a failed check comes back as false, not as an exception.
    return std::filesystem::exists(std::filesystem::path(std::u8string(file.begin(), file.end())), ec);
}

std::string skippedLinesText(const std::vector<size_t>& lines) {
    std::string numbers;
    for (size_t line : lines) numbers += (numbers.empty() ? "" : ", ") + std::to_string(line);
    const bool one = lines.size() == 1;
    return "skipped " + std::to_string(lines.size()) + (one ? " line that is" : " lines that are") +
           " no whole service record (torn or foreign): " + numbers;
}

}  // namespace ardel

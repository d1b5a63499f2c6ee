#include "frontend/RecordsFile.h"

#include <filesystem>
#include <system_error>

namespace ardel {

// The name is UTF-8: on Windows a path made from a narrow string would read it in the ANSI code page.
std::optional<std::string> makeRecordsFolder(const std::string& file) {
    const std::filesystem::path path(std::u8string(file.begin(), file.end()));
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return "cannot make the folder of \"" + file + "\": " + ec.message();
    return std::nullopt;
}

}  // namespace ardel

// The update-file reader on arbitrary bytes: header, image lines, and the number conversion.
// The bytes are handed over as an in-memory file, so nothing is written to disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "images/UpdateFile.h"

namespace {

bool plainDecimal(std::string_view s) {
    size_t i = s.find_first_not_of(' ');
    if (i == std::string_view::npos) return false;
    if (s[i] == '+' || s[i] == '-') ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
}

// Plain decimal numbers have an independent reference: strtoll.
void checkConversion(std::string_view text) {
    int32_t value = 0;
    bool accepted = true;
    try {
        value = ardel::strToInt(text);
    } catch (const std::invalid_argument&) {
        accepted = false;
    } catch (const std::out_of_range&) {
        accepted = false;
    }
    if (!plainDecimal(text)) return;
    const std::string copy(text);
    errno = 0;
    const long long expected = std::strtoll(copy.c_str(), nullptr, 10);
    const bool inRange = errno == 0 && expected >= INT32_MIN && expected <= INT32_MAX;
    FUZZ_REQUIRE(accepted == inRange);
    if (accepted) FUZZ_REQUIRE(value == expected);
}

class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("update-file", MFD_CLOEXEC)) {
        FUZZ_REQUIRE(fd_ >= 0);
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd_, data + done, size - done);
            FUZZ_REQUIRE(n > 0);
            done += static_cast<size_t>(n);
        }
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

void checkFile(const uint8_t* data, size_t size) {
    const MemoryFile file(data, size);
    ardel::TBl3FileHeader header;
    bool headerRead = false;
    try {
        ardel::readFileHeader(file.path(), header);
        FUZZ_REQUIRE(header.ardel_bl == 2 || header.ardel_bl == 3 || header.ardel_bl == ardel::kUnknownId);
        headerRead = true;
    } catch (const ardel::UpdateFileError&) {}
    std::optional<std::vector<std::string>> lines;
    try {
        lines = ardel::loadImageLines(file.path());
        for (const std::string& line : *lines) {
            FUZZ_REQUIRE(line.find('=') == std::string::npos || line[0] == ':');
            FUZZ_REQUIRE(line.find_first_of("\r\n") == std::string::npos);
        }
    } catch (const ardel::UpdateFileError&) {}
    // One read gives what the two separate reads give.
    try {
        const ardel::UpdateFileImage image = ardel::readUpdateFile(file.path());
        FUZZ_REQUIRE(headerRead && lines && image.header == header && image.lines == *lines);
    } catch (const ardel::UpdateFileError&) {
        FUZZ_REQUIRE(!headerRead || !lines);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkConversion(text.substr(0, text.find('\n')));
    for (std::string_view key : {"bootloader", "class", "date"}) {
        const std::string value = ardel::splitKeyValue(text, key);
        if (!value.empty()) FUZZ_REQUIRE(text.substr(0, key.size() + 1) == std::string(key) + "=");
    }
    checkFile(data, size);
    return 0;
}

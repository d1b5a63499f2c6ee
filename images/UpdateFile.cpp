/*
 * Parses update files into a header and image lines. readHeader matches the first eight lines by
 * position and converts their values; it also hands back the lines it read, so that imageLines can
 * keep those that belong to the image before it goes on with the rest of the same TextFile.
 * Conversion goes through strToInt, whose standard exceptions numericField turns into
 * UpdateFileError with file, key and value.
 */
#include "images/UpdateFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "images/TextFile.h"

namespace ardel {

namespace {

// A header line is a short key=value text; anything longer is not an update file.
constexpr std::size_t kMaxHeaderLineLength = 4096;
// 65536 blocks of 64 bytes as 141-byte lines is about 9.2 MB: a larger file is no image.
constexpr std::size_t kMaxImageFileSize = 16u * 1024 * 1024;
// Characters of an offending value quoted in an error message.
constexpr std::size_t kMaxQuotedValue = 64;

// Both limits are 64-bit so that strToInt can negate the minimum: 2147483648 does not fit in 32
// bits.
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

enum class Field { Bootloader, BootloaderVersion, Class, VersionH, VersionL, Platform, Print, Date };

struct HeaderKey {
    std::string_view key;
    Field field;
};

// The order is the order of the lines in the file, since readHeader pairs entry and line by
// position.
constexpr std::array<HeaderKey, 8> kHeaderKeys = {{
    {"bootloader", Field::Bootloader},
    {"bootloader version", Field::BootloaderVersion},
    {"class", Field::Class},
    {"versionH", Field::VersionH},
    {"versionL", Field::VersionL},
    {"platform", Field::Platform},
    {"print", Field::Print},
    {"date", Field::Date},
}};

std::optional<int> digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // Rejects letters in a decimal number as well: 'a' has the value 10, which is not below base
    // 10.
    if (v < 0 || v >= base) return std::nullopt;
    return v;
}

// The value as it may appear in a message: control characters escaped, length bounded.
std::string quoted(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (std::size_t i = 0; i < value.size() && i < kMaxQuotedValue; ++i) {
        auto c = static_cast<unsigned char>(value[i]);
        // A tab comes out as \x09, while bytes from 0x80 up pass unchanged. The length limit
        // counts bytes of the value, so escapes can make the quoted text longer.
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (value.size() > kMaxQuotedValue) out += "...";
    return out + "\"";
}

// Compared as text, so "03" or an empty value gives kUnknownId; no value raises an error here.
uint16_t bootloaderGeneration(std::string_view value) {
    if (value == "2") return 2;
    if (value == "3") return 3;
    return kUnknownId;
}

uint16_t numericField(const TextFile& file, std::string_view key, const std::string& value) {
    try {
        // The casts keep the low 16 bits, so -1 becomes 0xFFFF, the same as kUnknownId.
        return static_cast<uint16_t>(static_cast<uint32_t>(strToInt(value)));
    } catch (const std::out_of_range&) {
        throw UpdateFileError(file.describe(std::string(key) + ": " + quoted(value) + " is out of range"));
    } catch (const std::invalid_argument&) {
        throw UpdateFileError(file.describe(std::string(key) + ": " + quoted(value) + " is not a number"));
    }
}

void storeField(TBl3FileHeader& h, Field field, uint16_t n) {
    switch (field) {
        case Field::BootloaderVersion: h.ardel_bl_ver = n; break;
        case Field::Class: h.ardel_class = n; break;
        case Field::VersionH: h.ardel_verH = n; break;
        case Field::VersionL: h.ardel_verL = n; break;
        case Field::Platform: h.ardel_platform = n; break;
        case Field::Print: h.ardel_print = n; break;
        // readHeader stores these two itself, as neither is converted by numericField.
        case Field::Bootloader:
        case Field::Date: break;
    }
}

}  // namespace

// A missing "=", another key and an empty value all give an empty string. The key must match
// exactly, case and blanks included; the value starts after the first "=", so later ones stay in
// it.
std::string splitKeyValue(std::string_view line, std::string_view key) {
    auto eq = line.find('=');
    if (eq == std::string_view::npos || line.substr(0, eq) != key) return {};
    return std::string(line.substr(eq + 1));
}

// Takes blanks, sign, base prefix and digits in that order: "-$10" gives -16. Trailing blanks
// count as bad digits.
int32_t strToInt(std::string_view text) {
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) throw std::invalid_argument("empty");
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    int base = 10;
    // After a lone sign pos equals the size; substr then yields an empty view instead of throwing,
    // and the digit check below rejects the text.
    if (text.substr(pos, 1) == "$") {
        base = 16;
        pos += 1;
    } else if (text.substr(pos, 2) == "0x" || text.substr(pos, 2) == "0X") {
        base = 16;
        pos += 2;
    }
    if (pos == text.size()) throw std::invalid_argument("no digits");
    // A negative number may be one larger in magnitude: 2147483648 against 2147483647.
    const int64_t limit = negative ? -kInt32Min : kInt32Max;
    int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        auto d = digitValue(text[pos], base);
        if (!d) throw std::invalid_argument("not a digit");
        // Once past the limit the value stays out of range; keep scanning for bad characters.
        magnitude = std::min(magnitude * base + *d, limit + 1);
    }
    if (magnitude > limit) throw std::out_of_range("outside 32 bits");
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool isImageLine(std::string_view line) { return line.starts_with(':') || line.find('=') == std::string_view::npos; }

namespace {

// The eight header lines; every line read, in `linesRead`, since a missing header line
// leaves its place to the image.
TBl3FileHeader readHeader(TextFile& file, std::vector<std::string>& linesRead) {
    TBl3FileHeader h;
    std::string line;
    for (const HeaderKey& k : kHeaderKeys) {
        if (file.readLine(line, kMaxHeaderLineLength))
            linesRead.push_back(line);
        else
            line.clear();
        // An absent line gives an empty value, which strToInt rejects for the numeric fields. The
        // date may be absent: its place is then taken by the first record, which stays in
        // linesRead for the image.
        std::string value = splitKeyValue(line, k.key);
        if (k.field == Field::Bootloader)
            h.ardel_bl = bootloaderGeneration(value);
        else if (k.field == Field::Date)
            h.ardel_date = std::move(value);
        else
            storeField(h, k.field, numericField(file, k.key, value));
    }
    return h;
}

// The image lines among `lines`, then those of the rest of the file.
std::vector<std::string> imageLines(TextFile& file, std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return !isImageLine(l); });
    std::string line;
    // The length limit bounds a single line and the check below bounds the total, so a pipe that
    // never ends is stopped too.
    while (file.readLine(line, kMaxImageFileSize)) {
        if (file.consumed() > kMaxImageFileSize)
            throw UpdateFileError(file.describe("larger than " + std::to_string(kMaxImageFileSize) + " bytes"));
        if (isImageLine(line)) lines.push_back(line);
    }
    return lines;
}

}  // namespace

void readFileHeader(const std::string& fileName, TBl3FileHeader& header) {
    TextFile file(fileName);
    std::vector<std::string> linesRead;
    header = readHeader(file, linesRead);  // the caller's header changes only when every line was read
}

// Parses no header: the header lines drop out because they contain "=" and do not start with ":".
std::vector<std::string> loadImageLines(const std::string& fileName) {
    TextFile file(fileName);
    return imageLines(file, {});
}

UpdateFileImage readUpdateFile(const std::string& fileName, std::chrono::milliseconds waitLimit) {
    TextFile file(fileName, waitLimit);
    UpdateFileImage image;
    std::vector<std::string> headerLines;
    // The header must come first, since both calls read onward from the same TextFile.
    image.header = readHeader(file, headerLines);
    image.lines = imageLines(file, std::move(headerLines));
    return image;
}

}  // namespace ardel

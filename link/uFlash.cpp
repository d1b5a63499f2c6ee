/*
 * Converts between RecordBuffer and its text line: a colon, then hex pairs for count, address,
 * type, data and checksum. buildLine() and parseLine() are each other's inverse and rest on the
 * same rule, that all bytes including the checksum add up to 0 modulo 256.
 */
#include "uFlash.h"

namespace ardel {

// Lower-case digits are refused. On false, value is left untouched.
bool hexDigitValue(char c, uint8_t& value) {
    if (c >= '0' && c <= '9') {
        value = static_cast<uint8_t>(c - '0');
        return true;
    }
    if (c >= 'A' && c <= 'F') {
        value = static_cast<uint8_t>(c - 'A' + 10);
        return true;
    }
    return false;
}

char nibbleToHex(uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return kDigits[value & 0x0F];
}

namespace {

void appendByte(std::string& line, uint8_t b) {
    line += nibbleToHex(b >> 4);
    line += nibbleToHex(b);
}

// The caller makes sure that pos + 1 lies within the line.
bool pairAt(std::string_view line, size_t pos, uint8_t& byte) {
    uint8_t hi, lo;
    if (!hexDigitValue(line[pos], hi) || !hexDigitValue(line[pos + 1], lo)) return false;
    byte = static_cast<uint8_t>(hi << 4 | lo);
    return true;
}

}  // namespace

bool buildLine(const RecordBuffer& rec, std::string& line) {
    line.assign(1, ':');
    // Checked before any data byte is read; on false the line holds just the colon.
    if (rec.count > kMaxRecordData) return false;
    line.reserve(recordLineLength(rec.count));
    uint8_t sum = 0;
    auto add = [&](uint8_t b) {
        appendByte(line, b);
        sum = static_cast<uint8_t>(sum + b);
    };
    add(rec.count);
    add(rec.addressHigh);
    add(rec.addressLow);
    add(rec.type);
    for (int i = 0; i < rec.count; ++i) add(rec.data[i]);
    // The two's complement of the sum: count 0, address 0 and type 1 add up to 1, so the checksum
    // is FF and the line ":00000001FF".
    appendByte(line, static_cast<uint8_t>(-sum));
    return true;
}

bool parseLine(std::string_view line, RecordBuffer& rec) {
    // The shortest line is the colon and five pairs: count, two address bytes, type and checksum,
    // 1 + 5 * 2 = 11.
    if (line.size() < 11 || line[0] != ':') return false;
    if (!pairAt(line, 1, rec.count) || rec.count > kMaxRecordData) return false;
    // The exact length keeps every pairAt() below inside the line.
    if (line.size() != static_cast<size_t>(recordLineLength(rec.count))) return false;
    uint8_t sum = rec.count;
    uint8_t* fields[] = {&rec.addressHigh, &rec.addressLow, &rec.type};
    size_t pos = 3;
    for (uint8_t* f : fields) {
        if (!pairAt(line, pos, *f)) return false;
        sum = static_cast<uint8_t>(sum + *f);
        pos += 2;
    }
    // The checksum lands in rec.data[rec.count], so data needs room for one byte more than the
    // largest count. After a false return rec may be partly overwritten.
    for (int i = 0; i <= rec.count; ++i, pos += 2) {  // data bytes, then the checksum
        if (!pairAt(line, pos, rec.data[i])) return false;
        sum = static_cast<uint8_t>(sum + rec.data[i]);
    }
    return sum == 0;
}

// Unlike parseLine() this accepts any text: a character that is no digit, or a position past the
// end, repeats the last digit. "1G" counts as 11 hex, so with one pair the result is EF. The text
// is read from its first character, so it is passed without the colon.
uint8_t lineChecksum(std::string_view text, int pairs) {
    uint8_t last = 0;  // value of a non-digit when no digit came before it
    auto digit = [&](size_t pos) {
        uint8_t v;
        if (pos < text.size() && hexDigitValue(text[pos], v)) last = v;
        return last;
    };
    uint8_t sum = 0;
    for (int i = 0; i < pairs; ++i) {
        uint8_t hi = digit(2 * static_cast<size_t>(i));
        uint8_t lo = digit(2 * static_cast<size_t>(i) + 1);
        sum = static_cast<uint8_t>(sum + (hi << 4 | lo));
    }
    return static_cast<uint8_t>(-sum);
}

std::string requestLine(uint8_t code, uint16_t address) {
    RecordBuffer rec;
    rec.count = 1;
    rec.addressHigh = static_cast<uint8_t>(address >> 8);
    rec.addressLow = static_cast<uint8_t>(address);
    rec.type = record::kRequest;
    rec.data[0] = code;
    std::string line;
    // The result needs no check, as a count of 1 is within the limit.
    buildLine(rec, line);
    return line;
}

}  // namespace ardel

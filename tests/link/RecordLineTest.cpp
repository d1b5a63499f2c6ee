/*
 * Checks the text records and the binary command frames against fixed examples and against each
 * other. Records are built with requestLine or buildLine and read back with parseLine, and broken
 * lines, each wrong in its own way, must be refused. The checksum, hex digit, CRC and word helpers
 * are also tested alone, so a failure there points to the cause of a failing record or frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/CommandFrame.h"
#include "link/uFlash.h"

namespace ardel {
namespace {

struct RequestCase {
    uint8_t code;
    uint16_t address;
    const char* line;
};

TEST(RecordLine, KnownRequestLines) {
    const RequestCase cases[] = {
        {request::kDeviceInfo, 0, ":0100000520DA"},      {request::kUpdateInfo, 0x0060, ":01006005306A"},
        {request::kUpdateInfo, 0x1800, ":0118000530B2"}, {request::kStartGen23, 0, ":0100000531C9"},
        {request::kFinishGen23, 0, ":0100000533C7"},     {request::kStartGen1, 0, ":0100000511E9"},
        {request::kFinishGen1, 0, ":0100000513E7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(requestLine(c.code, c.address), c.line);
        RecordBuffer rec;
        ASSERT_TRUE(parseLine(c.line, rec)) << c.line;
        EXPECT_EQ(rec.count, 1);
        EXPECT_EQ(rec.address(), c.address);
        EXPECT_EQ(rec.type, record::kRequest);
        EXPECT_EQ(rec.data[0], c.code);
    }
}

RecordBuffer dataRecord(uint16_t block) {
    RecordBuffer rec;
    rec.count = kMaxRecordData;
    rec.addressHigh = static_cast<uint8_t>(block >> 8);
    rec.addressLow = static_cast<uint8_t>(block);
    rec.type = record::kData;
    // As 37 is odd, the 64 values are all different modulo 256, so a swapped or repeated byte
    // shows up in the comparison.
    for (int i = 0; i < kMaxRecordData; ++i) rec.data[i] = static_cast<uint8_t>(i * 37 + 11);
    return rec;
}

TEST(RecordLine, FullDataRecordRoundTrips) {
    std::string line;
    ASSERT_TRUE(buildLine(dataRecord(0x03DF), line));
    // One colon plus two digits for each of 69 bytes: 4 of header, 64 of data and 1 checksum.
    ASSERT_EQ(line.size(), 139u);
    EXPECT_EQ(line.substr(0, 9), ":4003DF00");
    EXPECT_EQ(line.find_first_not_of(":0123456789ABCDEF"), std::string::npos) << "upper-case hex only";

    RecordBuffer back;
    ASSERT_TRUE(parseLine(line, back));
    RecordBuffer sent = dataRecord(0x03DF);
    EXPECT_EQ(back.address(), 0x03DF);
    for (int i = 0; i < kMaxRecordData; ++i) EXPECT_EQ(back.data[i], sent.data[i]) << i;
    // parseLine stores the checksum behind the data, so the data array needs room for one byte
    // more than kMaxRecordData.
    EXPECT_EQ(back.data[kMaxRecordData], std::stoi(line.substr(137), nullptr, 16)) << "checksum after the data";
    EXPECT_EQ(lineChecksum(std::string_view(line).substr(1), kMaxRecordData + 5), 0);
}

TEST(RecordLine, BuildRefusesMoreThan64Bytes) {
    RecordBuffer rec = dataRecord(0);
    rec.count = kMaxRecordData + 1;
    std::string line = "previous";
    EXPECT_FALSE(buildLine(rec, line));
    // A refused record still wipes the old content of the line, so the caller has to look at the
    // result and not at the string.
    EXPECT_EQ(line, ":");
}

TEST(RecordLine, EndRecordParses) {
    RecordBuffer rec;
    // Values an end record does not have, so the checks below fail if parseLine leaves these
    // fields alone.
    rec.count = 7;
    rec.type = 9;
    ASSERT_TRUE(parseLine(kEndLine, rec));
    EXPECT_EQ(rec.count, 0);
    EXPECT_EQ(rec.address(), 0);
    EXPECT_EQ(rec.type, record::kEnd);
}

std::string validDataLine() {
    std::string line;
    buildLine(dataRecord(0x0400), line);
    return line;
}

// count 0x41 with the length and checksum such a record would have
std::string count65Line() {
    // The other bytes are zero, so the sum is just 0x41 and the checksum 0xBF. Length and checksum
    // being right, only the count is left as a reason to refuse the line. The last digit relies on
    // nibbleToHex using the low four bits: 0xBF gives F.
    std::string body = "41000000" + std::string(130, '0');
    uint8_t sum = 0x41;
    return ":" + body + std::string(1, nibbleToHex(static_cast<uint8_t>(-sum) >> 4)) +
           nibbleToHex(static_cast<uint8_t>(-sum));
}

struct BadLine {
    const char* what;
    std::string line;
};

TEST(RecordLine, ParseRejectsMalformedLines) {
    std::string lower = ":0100000520da";
    std::string wrongSum = validDataLine();
    // Swaps in another valid digit, so the line can fail on nothing but its checksum.
    wrongSum.back() = wrongSum.back() == '0' ? '1' : '0';
    std::string badData = validDataLine();
    // The data starts at index 9, so this is the low digit of data byte 5.
    badData[20] = 'G';
    std::string noColon = validDataLine();
    noColon[0] = ';';
    const BadLine cases[] = {
        {"empty", ""},
        {"colon only", ":"},
        {"ten characters", ":00000001F"},
        {"lower-case hex", lower},
        {"lower-case end record", ":00000001ff"},
        {"one character too many", validDataLine() + "0"},
        {"one character short", validDataLine().substr(0, 138)},
        {"count says 64, line is short", ":40000000000"},
        {"count 0x41", count65Line()},
        {"count not hex", ":G0000001FF"},
        {"non-hex data", badData},
        {"wrong checksum", wrongSum},
        {"no colon", noColon},
        {"blank", "           "},
    };
    for (const auto& c : cases) {
        RecordBuffer rec;
        EXPECT_FALSE(parseLine(c.line, rec)) << c.what;
    }
    EXPECT_EQ(count65Line().size(), 141u);
}

struct ChecksumCase {
    const char* text;
    int pairs;
    uint8_t expected;
};

// lineChecksum returns the negated sum of the digit pairs, so an intact line including its
// checksum gives 0. A character that is no digit, or a position past the end, repeats the digit
// before it: "01A" with 3 pairs is 01 + AA + AA = 0x155, and the negated low byte 0x55 is 0xAB. A
// negative number of pairs adds nothing.
TEST(RecordLine, LineChecksum) {
    const ChecksumCase cases[] = {
        {"0100000520DA", 6, 0x00},  // intact request
        {"0100000520", 5, 0xDA},    // the checksum it needs
        {"00000001FF", 5, 0x00},
        {"", 0, 0x00},
        {"0100", 2, 0xFF},
        {"0100", 6, 0xFF},  // past the end repeats the last digit (0)
        {"01A", 3, 0xAB},   // 01 + AA + AA
        {"1G", 1, 0xEF},    // G repeats 1: 0x11
        {"1a", 1, 0xEF},    // lower case is no digit either
        {"G1", 1, 0xFF},    // nothing before G: 0
        {"0100000520DA", -3, 0x00},
    };
    for (const auto& c : cases) EXPECT_EQ(lineChecksum(c.text, c.pairs), c.expected) << c.text << " / " << c.pairs;
}

TEST(RecordLine, HexDigits) {
    int accepted = 0;
    for (int c = 0; c < 256; ++c) {
        uint8_t v = 0xEE;
        if (!hexDigitValue(static_cast<char>(c), v)) continue;
        ++accepted;
        // Turning the value back must give the same character, which rules out lower case; the
        // count of 16 below shows that no digit is missing.
        EXPECT_EQ(nibbleToHex(v), static_cast<char>(c));
    }
    EXPECT_EQ(accepted, 16);
    const std::string digits = "0123456789ABCDEF";
    for (uint8_t v = 0; v < 16; ++v) EXPECT_EQ(nibbleToHex(v), digits[v]);
}

TEST(CommandFrame, Crc8) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc8(check, sizeof check), 0xA1);
    // Zero for no bytes and for zero bytes means that the CRC starts at 0 and is not inverted at
    // the end.
    EXPECT_EQ(crc8(check, 0), 0);
    const uint8_t zeros[7] = {};
    EXPECT_EQ(crc8(zeros, 7), 0);
}

TEST(CommandFrame, Frames) {
    EXPECT_EQ(makeFrame(command::kIdentify), (CommandFrame{0x81, 0, 0, 0, 0, 0, 0, 0xAA}));
    // The wake-up frame is all zeros even when data is passed, so the six bytes given here must be
    // ignored.
    EXPECT_EQ(makeFrame(command::kWakeUp, {1, 2, 3, 4, 5, 6}), CommandFrame{});

    CommandFrame enter = makeFrame(command::kEnterBootloader, kEnterBootloaderGuard);
    EXPECT_EQ(enter[0], 0x82);
    // Byte 0 is the command, bytes 1 to 6 are the data and byte 7 is the CRC over those before it.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(enter[i + 1], kEnterBootloaderGuard[i]);
    EXPECT_EQ(crc8(enter.data(), kFrameSize), 0) << "a frame with its CRC leaves no remainder";
}

TEST(CommandFrame, MakeWordIsBigEndian) {
    // The first argument is the high byte: 0x66 * 256 + 0x15 = 26112 + 21.
    EXPECT_EQ(makeWord(0x66, 0x15), 26133);
    EXPECT_EQ(makeWord(0xC8, 0x02), kBootloaderGen3);
    EXPECT_EQ(makeWord(0xFF, 0xFF), 0xFFFF);
}

}  // namespace
}  // namespace ardel

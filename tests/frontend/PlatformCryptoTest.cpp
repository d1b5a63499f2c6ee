// The system's SHA-256 and UUIDs, as the records use them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "frontend/PlatformCrypto.h"

namespace ardel {
namespace {

// The test vectors of FIPS 180-2.
TEST(PlatformCrypto, Sha256OfTheStandardsVectors) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 1000000 bytes are exactly 15625 blocks of 64, so the padding takes a block of its own.
    EXPECT_EQ(sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(PlatformCrypto, RandomVersion4Uuids) {
    // The third group must start with the version, 4, and the fourth with the variant, 8 to b;
    // upper case does not match.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = randomUuid();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so a repeated id would make it smaller than 100.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(PlatformCrypto, UuidTextKeepsTheBytesOrder) {
    const std::array<uint8_t, 16> bytes = {0x1b, 0x4e, 0x28, 0xba, 0x2f, 0xa1, 0x41, 0xd2,
                                           0x88, 0x3f, 0x00, 0x16, 0xd3, 0xcc, 0xa4, 0x27};
    // The first four bytes 1b 4e 28 ba appear in that order; a little-endian GUID layout would
    // print ba284e1b.
    EXPECT_EQ(uuidText(bytes), "1b4e28ba-2fa1-41d2-883f-0016d3cca427");
}

}  // namespace
}  // namespace ardel

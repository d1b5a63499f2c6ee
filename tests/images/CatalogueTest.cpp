/*
 * Checks the lookups that turn numeric class, platform and print ids into names, into an update
 * info address and into a verdict on whether the id is known. Tables pair ids with the expected
 * text and include ids just outside the known ranges, which must read "?". A sweep over the 16-bit
 * range collects what the valid functions accept and compares it with sets built from ranges, so
 * an id added to the catalogue fails here until its set is extended too. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "images/TBl3FileHeader.h"
#include "images/uVersion.h"

namespace ardel {
namespace {

struct ClassCase {
    uint16_t cls;
    uint16_t print;
    const char* name;
};

TEST(Catalogue, ClassNames) {
    // Class 26135 takes its last letter from the print: 38 gives W, 39 gives B, and another or
    // unknown print gives X. 26145 does likewise, while 26133 reads the same with print 38 as
    // without one. 26112 and 26159 lie one step outside the main run of classes.
    const ClassCase cases[] = {
        {26000, kUnknownId, "Prototype"},
        {26113, kUnknownId, "ARDEL13"},
        {26122, kUnknownId, "SD CARD"},
        {26124, kUnknownId, "ARDEL24"},
        {26125, 0, "?"},
        {26126, kUnknownId, "ARDEL26"},
        {26133, kUnknownId, "ARDEL33"},
        {26133, 38, "ARDEL33"},
        {26135, 38, "ARDEL35W"},
        {26135, 39, "ARDEL35B"},
        {26135, 0, "ARDEL35X"},
        {26135, kUnknownId, "ARDEL35X"},
        {26145, 38, "ARDEL45W"},
        {26145, 39, "ARDEL45B"},
        {26145, 19, "ARDEL45X"},
        {26152, kUnknownId, "ARDEL52"},
        {26153, kUnknownId, "WLAN ARDEL53"},
        {26154, kUnknownId, "WLAN ARDEL50"},
        {26155, kUnknownId, "WLAN Production"},
        {26156, kUnknownId, "BLE2 ARDEL56"},
        {26157, kUnknownId, "BLE1 ARDEL35B"},
        {26158, kUnknownId, "ARDEL58"},
        {26159, kUnknownId, "?"},
        {26112, kUnknownId, "?"},
        {0xC800, kUnknownId, "BL"},
        {0xC801, kUnknownId, "BL2"},
        {0xC802, kUnknownId, "BL3"},
        {0xC803, kUnknownId, "?"},
        {0, kUnknownId, "?"},
        {kUnknownId, kUnknownId, "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classToText(c.cls, c.print), c.name) << "class " << c.cls << " print " << c.print;
}

// The plain model names follow the class number; a typo anywhere in that run shows here.
TEST(Catalogue, PlainModelNamesFollowTheClassNumber) {
    for (uint16_t cls = 26113; cls <= 26152; ++cls) {
        // These four break the pattern: 26122 is named SD CARD, 26125 has no name, and 26135 and
        // 26145 end in X when the print is unknown. The rest spell out their number, as 26113 -
        // 26100 = 13 gives ARDEL13.
        if (cls == 26122 || cls == 26125 || cls == 26135 || cls == 26145) continue;
        EXPECT_EQ(classToText(cls, kUnknownId), "ARDEL" + std::to_string(cls - 26100)) << cls;
    }
}

std::set<uint16_t> validIds(uint16_t (*valid)(uint16_t)) {
    std::set<uint16_t> ids;
    // The counter needs more than 16 bits: a uint16_t would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
        uint16_t v = valid(static_cast<uint16_t>(id));
        if (v != kUnknownId) {
            EXPECT_EQ(v, id) << "a known id validates to itself";
            ids.insert(v);
        }
    }
    return ids;
}

// Both ends belong to the run; extra brings the ids that lie apart from it.
std::set<uint16_t> range(uint16_t first, uint16_t last, std::set<uint16_t> extra = {}) {
    for (uint32_t id = first; id <= last; ++id) extra.insert(static_cast<uint16_t>(id));
    return extra;
}

TEST(Catalogue, ExactlyTheTabledIdsAreValid) {
    auto classes = range(26113, 26158, {26000, 0xC800, 0xC801, 0xC802});
    // The run holds 46 ids and the extras add four; taking out the gap at 26125 leaves 49.
    classes.erase(26125);
    EXPECT_EQ(validIds(validClass), classes);
    EXPECT_EQ(validIds(validPlatform), range(0, 21, {0xFFFE}));
    // Prints 41 and 42 are a gap, and PrintNames expects "?" for both.
    EXPECT_EQ(validIds(validPrint), range(0, 40, {43, 44}));
}

struct PlatformCase {
    uint16_t platform;
    const char* name;
    // 0 is expected for some named platforms as well as for unknown ones, so an address of 0 does
    // not show that the platform is unknown.
    uint32_t address;
};

TEST(Catalogue, PlatformNamesAndUpdateInfoAddresses) {
    const PlatformCase cases[] = {
        {0xFFFE, "F1611 C-SP", 0x1000},
        {0, "F1612 A", 0},
        {1, "F1612 B", 0x1000},
        {2, "F2617 B", 0x1000},
        {3, "F1611 SD", 0},
        {4, "F1611 B", 0x1000},
        {5, "F1610 B", 0x1000},
        {6, "F1611 C", 0x1000},
        {7, "F2617 C", 0x1000},
        {8, "F5528 A", 0x1900},
        {9, "F1611 D", 0x1000},
        {10, "F2274 A", 0x1000},
        {11, "F5340 SD", 0x1900},
        {12, "F5328 A", 0x1800},
        {13, "F5419 A", 0x1800},
        {14, "F5438 A", 0x1800},
        {15, "F5438 WD", 0x1800},
        {16, "F5328 B", 0x1800},
        {17, "F5328 C", 0x1800},
        {18, "NINA", 0},
        {19, "BlueGiga", 0},
        {20, "F5438 (ARDEL51)", 0x1800},
        {21, "F5438 WD2", 0x1800},
        {22, "?", 0},
        {0xFFFD, "?", 0},
        {kUnknownId, "?", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platformToText(c.platform), c.name) << c.platform;
        EXPECT_EQ(updateInfoAddress(c.platform), c.address) << c.platform;
    }
}

struct PrintCase {
    uint16_t print;
    const char* name;
};

TEST(Catalogue, PrintNames) {
    const PrintCase cases[] = {
        {0, "A0"},
        {3, "B3"},
        {10, "A6/A7/A8"},
        {11, "N1/2 Display"},
        {12, "A7/A8 (ARDEL23)"},
        {14, "N1/2 DAC"},
        {19, "A10"},
        {24, "A9 (ARDEL42)"},
        {28, "A10 (ARDEL47 v2)"},
        {31, "NINA W1 UART"},
        {36, "BlueGiga UART"},
        {39, "A10e BLE UART"},
        {40, "A9 (ARDEL41 v3)"},
        {41, "?"},
        {42, "?"},
        {43, "A11 (ARDEL51)"},
        {44, "A9e"},
        {45, "?"},
        {kUnknownId, "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(printToText(c.print), c.name) << c.print;
}

}  // namespace
}  // namespace ardel

/*
 * Translates class, platform and print ids through constant tables, with "?" for an id that is not
 * listed. The text functions search with findId, and the valid functions judge an id by the
 * resulting name, returning it unchanged or as kUnknownId. Adding a table entry therefore makes an
 * id both printable and valid.
 */
#include "images/uVersion.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "images/TBl3FileHeader.h"

namespace ardel {

namespace {

// Also the signal that validated tests for, so no table entry may use this name.
constexpr std::string_view kUnknownName = "?";

struct NamedId {
    uint16_t id;
    std::string_view name;
};

// Names its members id and name as NamedId does, which lets findId and nameOf work on both tables.
struct PlatformEntry {
    uint16_t id;
    std::string_view name;
    uint32_t updateInfoAddress;
};

// 26135 and 26145 are absent because classToText finds them in kVariantClasses first.
constexpr NamedId kClasses[] = {
    {26000, "Prototype"},
    {26113, "ARDEL13"},
    {26114, "ARDEL14"},
    {26115, "ARDEL15"},
    {26116, "ARDEL16"},
    {26117, "ARDEL17"},
    {26118, "ARDEL18"},
    {26119, "ARDEL19"},
    {26120, "ARDEL20"},
    {26121, "ARDEL21"},
    {26122, "SD CARD"},
    {26123, "ARDEL23"},
    {26124, "ARDEL24"},
    {26126, "ARDEL26"},
    {26127, "ARDEL27"},
    {26128, "ARDEL28"},
    {26129, "ARDEL29"},
    {26130, "ARDEL30"},
    {26131, "ARDEL31"},
    {26132, "ARDEL32"},
    {26133, "ARDEL33"},
    {26134, "ARDEL34"},
    {26136, "ARDEL36"},
    {26137, "ARDEL37"},
    {26138, "ARDEL38"},
    {26139, "ARDEL39"},
    {26140, "ARDEL40"},
    {26141, "ARDEL41"},
    {26142, "ARDEL42"},
    {26143, "ARDEL43"},
    {26144, "ARDEL44"},
    {26146, "ARDEL46"},
    {26147, "ARDEL47"},
    {26148, "ARDEL48"},
    {26149, "ARDEL49"},
    {26150, "ARDEL50"},
    {26151, "ARDEL51"},
    {26152, "ARDEL52"},
    {26153, "WLAN ARDEL53"},
    {26154, "WLAN ARDEL50"},
    {26155, "WLAN Production"},
    {26156, "BLE2 ARDEL56"},
    {26157, "BLE1 ARDEL35B"},
    {26158, "ARDEL58"},
    {0xC800, "BL"},
    {0xC801, "BL2"},
    {0xC802, "BL3"},
};

// Classes whose name depends on the print: the W and B variants, else X.
struct PrintVariantClass {
    uint16_t id;
    std::string_view whenW, whenB, otherwise;
};
// These must agree with the ids in kPrints, where 38 is the A10e WLAN print and 39 the A10e BLE
// print.
constexpr uint16_t kPrintW = 38;
constexpr uint16_t kPrintB = 39;
constexpr PrintVariantClass kVariantClasses[] = {
    {26135, "ARDEL35W", "ARDEL35B", "ARDEL35X"},
    {26145, "ARDEL45W", "ARDEL45B", "ARDEL45X"},
};

// Searched by id, not indexed: the entry for 0xFFFE stands before the one for 0.
constexpr PlatformEntry kPlatforms[] = {
    {0xFFFE, "F1611 C-SP", 0x1000},  {0, "F1612 A", 0},         {1, "F1612 B", 0x1000},
    {2, "F2617 B", 0x1000},          {3, "F1611 SD", 0},        {4, "F1611 B", 0x1000},
    {5, "F1610 B", 0x1000},          {6, "F1611 C", 0x1000},    {7, "F2617 C", 0x1000},
    {8, "F5528 A", 0x1900},          {9, "F1611 D", 0x1000},    {10, "F2274 A", 0x1000},
    {11, "F5340 SD", 0x1900},        {12, "F5328 A", 0x1800},   {13, "F5419 A", 0x1800},
    {14, "F5438 A", 0x1800},         {15, "F5438 WD", 0x1800},  {16, "F5328 B", 0x1800},
    {17, "F5328 C", 0x1800},         {18, "NINA", 0},           {19, "BlueGiga", 0},
    {20, "F5438 (ARDEL51)", 0x1800}, {21, "F5438 WD2", 0x1800},
};

// Ids 41 and 42 have no entry, so printToText gives "?" and validPrint gives kUnknownId for them;
// positions and ids differ from there on.
constexpr NamedId kPrints[] = {
    {0, "A0"},
    {1, "A1"},
    {2, "A2"},
    {3, "B3"},
    {4, "C1"},
    {5, "A3"},
    {6, "A5"},
    {7, "C2"},
    {8, "D1"},
    {9, "C3"},
    {10, "A6/A7/A8"},
    {11, "N1/2 Display"},
    {12, "A7/A8 (ARDEL23)"},
    {13, "PM0"},
    {14, "N1/2 DAC"},
    {15, "PB0"},
    {16, "E3"},
    {17, "B5"},
    {18, "A9b"},
    {19, "A10"},
    {20, "C5"},
    {21, "C6"},
    {22, "AR9"},
    {23, "PM3"},
    {24, "A9 (ARDEL42)"},
    {25, "A9 (ARDEL43)"},
    {26, "A10 (ARDEL44)"},
    {27, "A10 (ARDEL44V)"},
    {28, "A10 (ARDEL47 v2)"},
    {29, "A9 (ARDEL41 v2)"},
    {30, "A9d"},
    {31, "NINA W1 UART"},
    {32, "NINA W1 SPI"},
    {33, "A10 WLAN UART"},
    {34, "A10 WLAN SPI"},
    {35, "NINA B3 UART"},
    {36, "BlueGiga UART"},
    {37, "A10e"},
    {38, "A10e WLAN UART"},
    {39, "A10e BLE UART"},
    {40, "A9 (ARDEL41 v3)"},
    {43, "A11 (ARDEL51)"},
    {44, "A9e"},
};

// Returns the first match, so a second entry with the same id would have no effect. The pointer
// leads into the constant table and stays valid; it is null when the id is not listed.
template <typename Entry, std::size_t N>
const Entry* findId(const Entry (&table)[N], uint16_t id) {
    auto it = std::find_if(std::begin(table), std::end(table), [id](const Entry& e) { return e.id == id; });
    return it == std::end(table) ? nullptr : &*it;
}

template <typename Entry, std::size_t N>
std::string nameOf(const Entry (&table)[N], uint16_t id) {
    const Entry* e = findId(table, id);
    return std::string(e ? e->name : kUnknownName);
}

uint16_t validated(const std::string& name, uint16_t id) { return name == kUnknownName ? kUnknownId : id; }

}  // namespace

// Class 26135 gives ARDEL35W with print 38, ARDEL35B with 39 and ARDEL35X with every other print,
// even an unknown one.
std::string classToText(uint16_t cls, uint16_t print) {
    if (const auto* v = findId(kVariantClasses, cls)) {
        if (print == kPrintW) return std::string(v->whenW);
        if (print == kPrintB) return std::string(v->whenB);
        return std::string(v->otherwise);
    }
    return nameOf(kClasses, cls);
}

std::string platformToText(uint16_t platform) { return nameOf(kPlatforms, platform); }

std::string printToText(uint16_t print) { return nameOf(kPrints, print); }

// The print does not matter here: kUnknownId selects the X name of a variant class, which is not
// "?", so the class still counts as valid.
uint16_t validClass(uint16_t cls) { return validated(classToText(cls, kUnknownId), cls); }

uint16_t validPlatform(uint16_t platform) { return validated(platformToText(platform), platform); }

uint16_t validPrint(uint16_t print) { return validated(printToText(print), print); }

// 0 is returned for an unlisted platform and also for listed ones such as 3 or 18, so it does not
// show whether the id is known; validPlatform does.
uint32_t updateInfoAddress(uint16_t platform) {
    const PlatformEntry* e = findId(kPlatforms, platform);
    return e ? e->updateInfoAddress : 0;
}

}  // namespace ardel

// isInternMode against the current user's registry of the Wine prefix the tests run in.
#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/common/RegistryValue_win32.h"
#include "frontend/uWinTools1V4.h"
#include "tests/common/CaseName.h"

namespace ardel {
namespace {

constexpr const char* kArdelKey = "Software\\Tavenor\\Ardel";

// A case without a value leaves valueName null, and the test then writes nothing. The value is
// wider than a DWORD so that the neighbours of the access number can be computed before the cast.
struct InternCase {
    const char* what;
    bool createKey;
    const char* valueName;  // REG_DWORD written under this name, or nothing
    std::optional<long long> value;
    bool expected;
};

// GoogleTest finds this by argument lookup and prints the case's text instead of the bytes of the
// struct.
void PrintTo(const InternCase& c, std::ostream* os) { *os << c.what; }

// The prefix belongs to the tests, so the key may be removed before and after each case.
class InternModeSetting : public ::testing::TestWithParam<InternCase> {
protected:
    // A value left by an earlier run could decide a case, so a failed delete ends the test here,
    // before its body runs.
    void SetUp() override { ASSERT_TRUE(wintest::deleteRegistryTree(HKEY_CURRENT_USER, kArdelKey)); }
    void TearDown() override { wintest::deleteRegistryTree(HKEY_CURRENT_USER, kArdelKey); }
};

TEST_P(InternModeSetting, OnlyTheAccessNumberSwitchesItOn) {
    const InternCase& c = GetParam();
    if (c.createKey) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kArdelKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The handle is not needed further, because the value below is written by its path from
        // HKEY_CURRENT_USER.
        RegCloseKey(key);
    }
    if (c.value) {
        const DWORD data = static_cast<DWORD>(*c.value);
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kArdelKey, c.valueName, REG_DWORD, &data, sizeof data),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(isInternMode(), c.expected) << c.what;
}

// Taken from the program's own function, so the cases around it follow if the number changes.
// Adding 0x10000 leaves the low 16 bits as they are, so a comparison of the low word alone would
// fail that case.
const long long kAccess = internAccessNumber();

INSTANTIATE_TEST_SUITE_P(Cases, InternModeSetting,
                         ::testing::Values(InternCase{"no key", false, nullptr, std::nullopt, false},
                                           InternCase{"key without the value", true, nullptr, std::nullopt, false},
                                           InternCase{"access number", true, "intern", kAccess, true},
                                           InternCase{"one more", true, "intern", kAccess + 1, false},
                                           InternCase{"one less", true, "intern", kAccess - 1, false},
                                           InternCase{"zero", true, "intern", 0, false},
                                           InternCase{"high word set", true, "intern", kAccess + 0x10000, false},
                                           InternCase{"number under another name", true, "intern2", kAccess, false}),
                         [](const ::testing::TestParamInfo<InternCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a test
                             // name, and the case texts contain spaces.
                             return ardel::test::caseName(info.param.what);
                         });

}  // namespace
}  // namespace ardel

// Where the windows keep their records on Windows: the current user's registry value "records"
// beside "intern", read as UTF-16 (a folder named outside the ANSI code page stays whole), and
// the default place under %LOCALAPPDATA%.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "frontend/RecordsPlace.h"
#include "link/Utf16_win32.h"
#include "tests/common/RegistryValue_win32.h"

namespace ardel {
namespace {

// The narrow form is for the helper that deletes the tree. set() spells the same path as a wide
// literal, and the two must stay the same or the clean-up misses what the tests wrote.
constexpr const char* kArdelKey = "Software\\Tavenor\\Ardel";

// Each test begins without the key, so a value written by one cannot decide another's result. A
// failed ASSERT in SetUp keeps the test body from running.
class RecordsSetting : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(wintest::deleteRegistryTree(HKEY_CURRENT_USER, kArdelKey)); }
    void TearDown() override { wintest::deleteRegistryTree(HKEY_CURRENT_USER, kArdelKey); }

    static void set(DWORD type, const std::wstring& value) {
        // The size is in bytes and includes the terminating zero: the 25 characters of the bench
        // path give 26 * 2 = 52.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Tavenor\\Ardel", L"records", type, value.c_str(),
                                  static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
};

TEST_F(RecordsSetting, WithoutTheValueTheDefaultPlaceUnderLocalAppData) {
    // Set before the calls, so the expected path does not depend on the account that runs the
    // test.
    ASSERT_TRUE(SetEnvironmentVariableW(L"LOCALAPPDATA", L"C:\\users\\\u0141ukasz\\AppData\\Local"));
    EXPECT_EQ(recordsFileSetting(), "");
    const RecordsSetup setup = standardRecords("ardel33-update", "note");
    EXPECT_EQ(setup.file, utf16ToUtf8(L"C:\\users\\\u0141ukasz\\AppData\\Local\\ardel33-update\\records.jsonl"));
    EXPECT_TRUE(setup.makeFolder);
    EXPECT_EQ(setup.note, "note");
}

TEST_F(RecordsSetting, TheValueNamesTheFileWholeAndExpanded) {
    set(REG_SZ, L"Z:\\bench \u6e2c\u8a66\\records.jsonl");
    EXPECT_EQ(recordsFileSetting(), utf16ToUtf8(L"Z:\\bench \u6e2c\u8a66\\records.jsonl"));
    const RecordsSetup setup = standardRecords("ardel33-update", "");
    EXPECT_EQ(setup.file, recordsFileSetting());
    EXPECT_FALSE(setup.makeFolder) << "a folder the setting names is not made";

    // A REG_EXPAND_SZ value is stored with its %...% part as it stands. Whoever reads it has to
    // put in the variable, here from this process's environment.
    ASSERT_TRUE(SetEnvironmentVariableW(L"ARDEL_BENCH", L"Z:\\bench"));
    set(REG_EXPAND_SZ, L"%ARDEL_BENCH%\\records.jsonl");
    EXPECT_EQ(recordsFileSetting(), "Z:\\bench\\records.jsonl");
}

}  // namespace
}  // namespace ardel

// Command-line items and internal mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "frontend/uWinTools1V4.h"

namespace ardel {
namespace {

using Items = std::vector<std::string>;

// Tests how startup settings come from two sources: command-line items and a stored number that
// turns internal mode on. A lookup finds the value behind a prefix key among the items, and
// applyCommandLine follows the same first-match rule, with some items counting only in internal
// mode. Both are driven by tables of cases. The internal-mode tests write a settings file to a
// directory of their own and let a forked child read it, which reports back through its exit code.
struct ParamCase {
    const char* name;
    Items items;
    const char* key;
    std::string expected;
};

class GetParamValueTest : public ::testing::TestWithParam<ParamCase> {};

TEST_P(GetParamValueTest, FindsTheFirstLongerItemStartingWithTheKey) {
    const ParamCase& c = GetParam();
    EXPECT_EQ(getParamValue(c.items, c.key, "DEF"), c.expected);
}

// The pairs '@' with '`' and \xC4 with \xE4 also differ by 0x20 only. Folding case by that bit
// alone would match them and return "1" where DEF is expected, so the folding has to be limited to
// ASCII letters.
INSTANTIATE_TEST_SUITE_P(Cases, GetParamValueTest,
                         ::testing::Values(ParamCase{"NoItems", {}, "cc:", "DEF"},
                                           ParamCase{"Plain", {"cc:-"}, "cc:", "-"},
                                           ParamCase{"UpperCaseItem", {"CC:-"}, "cc:", "-"},
                                           ParamCase{"UpperCaseKey", {"mf:+"}, "MF:", "+"},
                                           ParamCase{"ItemEqualToKeyIsSkipped", {"cc:", "cc:-"}, "cc:", "-"},
                                           ParamCase{"OnlyTheKeyGivesDefault", {"cc:"}, "cc:", "DEF"},
                                           ParamCase{"FirstMatchWins", {"mf:+", "mf:-"}, "mf:", "+"},
                                           ParamCase{"FirstMatchWinsEvenIfOdd", {"mf:x", "mf:+"}, "mf:", "x"},
                                           ParamCase{"RestMayBeLong", {"port:/dev/ttyUSB0"}, "port:", "/dev/ttyUSB0"},
                                           ParamCase{"PrefixOfAnotherKeyDoesNotMatch", {"cf:-"}, "f:", "DEF"},
                                           ParamCase{"ColonComparedExactly", {"cc;-"}, "cc:", "DEF"},
                                           // '[' and '{' differ only in bit 5, as 'A' and 'a' do; they are not letters.
                                           ParamCase{"NonLettersNotFolded", {"[x:1"}, "{x:", "DEF"},
                                           ParamCase{"AtSignNotFoldedToBacktick", {"@:1"}, "`:", "DEF"},
                                           ParamCase{"HighBytesExact", {"\xC4:1"}, "\xE4:", "DEF"},
                                           ParamCase{"ShorterItemSkipped", {"c", "cc:+"}, "cc:", "+"}),
                         [](const ::testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

TEST(GetParamValue, CutsTheValueAt1000Characters) {
    const std::string longValue(1500, 'v');
    const std::string value = getParamValue({"f:" + longValue}, "f:", "");
    EXPECT_EQ(value, std::string(1000, 'v'));
    // The limit applies to the value alone: this item has 1002 characters with its key, and
    // nothing is cut.
    EXPECT_EQ(getParamValue({"f:" + std::string(1000, 'w')}, "f:", ""), std::string(1000, 'w'));
}

// Items are UTF-8 (on Windows too, taken from the wide command line): the limit counts
// characters, and a character is never cut in two.
TEST(GetParamValue, CountsCharactersOfUtf8Items) {
    std::string polish, mixed;
    for (int i = 0; i < 1200; ++i) polish += "\u0142";  // two bytes each
    for (int i = 0; i < 999; ++i) mixed += "x";
    mixed += "\u6e2c\u8a66";  // three bytes each: the 1000th character is the first of them
    EXPECT_EQ(getParamValue({"f:" + polish}, "f:", ""), polish.substr(0, 2000));
    // 999 one-byte characters and one of three bytes make 1002 bytes; a limit of 1000 bytes would
    // have split that last character.
    EXPECT_EQ(getParamValue({"f:" + mixed}, "f:", ""), mixed.substr(0, 1002));
    EXPECT_EQ(getParamValue({"port:\u0141ukasz"}, "PORT:", ""), "\u0141ukasz");
}

// The defaults are the outcome without items outside internal mode, so {} in the table stands for
// it. Inside, FileMode starts at 1, which is why those cases list every field.
struct Expected {
    bool checkUpdateClass = true;
    bool checkDeviceClass = true;
    bool checkPlatform = true;
    bool clears = false;
    int fileMode = 0;
    std::string port;
};

struct ApplyCase {
    const char* name;
    Items items;
    bool intern;
    Expected expected;
};

class ApplyCommandLineTest : public ::testing::TestWithParam<ApplyCase> {};

TEST_P(ApplyCommandLineTest, SetsTheSettings) {
    const ApplyCase& c = GetParam();
    const StartupSettings s = applyCommandLine(c.items, c.intern);
    EXPECT_EQ(s.internMode, c.intern);
    EXPECT_EQ(s.options.CheckUpdateClass, c.expected.checkUpdateClass);
    EXPECT_EQ(s.options.CheckDeviceClass, c.expected.checkDeviceClass);
    EXPECT_EQ(s.options.CheckPlatform, c.expected.checkPlatform);
    EXPECT_FALSE(s.options.ReadInfoOnly);
    EXPECT_EQ(s.ClearsMeasurements, c.expected.clears);
    EXPECT_EQ(s.FileMode, c.expected.fileMode);
    EXPECT_TRUE(s.ReadInfoAllowed);
    EXPECT_EQ(s.port, c.expected.port);
}

// Outside internal mode these have no effect; inside, the first three each switch off one check
// and f:+ raises FileMode from 1 to 2.
const Items kAllGated = {"cc:-", "cf:-", "cp:-", "f:+"};

// The first item of a key decides even when its value is unknown: with mf:x before mf:+, x is
// taken, matches nothing, and ClearsMeasurements stays false. Values are compared whole, so cp:--
// is not cp:- and leaves the check on.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyCommandLineTest,
    ::testing::Values(
        ApplyCase{"NothingOutside", {}, false, {}}, ApplyCase{"GatedItemsIgnoredOutside", kAllGated, false, {}},
        ApplyCase{"GatedItemsApplyInside", kAllGated, true, {false, false, false, false, 2, ""}},
        ApplyCase{"FileModeOneInsideWithoutItems", {}, true, {true, true, true, false, 1, ""}},
        ApplyCase{"UpperCaseCf", {"CF:-"}, true, {true, false, true, false, 1, ""}},
        ApplyCase{"BareKeyThenValue", {"cc:", "cc:-"}, true, {false, true, true, false, 1, ""}},
        ApplyCase{"OtherValuesChangeNothing", {"cc:+", "cf:0", "cp:--", "f:-"}, true, {true, true, true, false, 1, ""}},
        ApplyCase{"MfPlusOutside", {"mf:+"}, false, {true, true, true, true, 0, ""}},
        ApplyCase{"MfPlusThenMinus", {"mf:+", "mf:-"}, false, {true, true, true, true, 0, ""}},
        ApplyCase{"MfMinusThenPlus", {"mf:-", "mf:+"}, false, {true, true, true, false, 0, ""}},
        ApplyCase{"MfOddFirstHidesLater", {"mf:x", "mf:+"}, true, {true, true, true, false, 1, ""}},
        ApplyCase{"PortNotGated", {"port:ttyUSB3", "cc:-"}, false, {true, true, true, false, 0, "ttyUSB3"}},
        ApplyCase{"PortFirstWins", {"PORT:a", "port:b"}, true, {true, true, true, false, 1, "a"}}),
    [](const ::testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

// The service records' note, for every program run: not gated, and never a lasting setting.
TEST(ApplyCommandLine, TheNoteItemIsTheRecordsNote) {
    // Keys match in either case, so NOTE:later is a second note and loses to the first.
    EXPECT_EQ(applyCommandLine({"cc:-", "note:\u0141\u00f3d\u017a 4711", "NOTE:later"}, false).note,
              "\u0141\u00f3d\u017a 4711");
    EXPECT_EQ(applyCommandLine({"port:ttyUSB0"}, true).note, "");
}

// QSettings keeps its paths per process, so every case reads the setting in a child of its own.
class InternModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("ardel-cli-xdg-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void writeConf(const std::string& content) {
        std::filesystem::create_directories(dir / "Tavenor");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a child reads it.
        std::ofstream(dir / "Tavenor" / "Ardel.conf") << content;
    }

    // The child's answer travels as its exit code, 1 for on and 0 for off. XDG_CONFIG_HOME changes
    // in the child only, so the parent's environment stays as it was.
    bool internModeInChild() {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
            // _exit skips the exit handlers and the flushing of output buffers copied from the
            // parent, which exit would run in the child as well.
            _exit(isInternMode() ? 1 : 0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        // A child killed by a signal has no exit code, and the line below could then read as off;
        // this check makes the test fail instead.
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status) == 1;
    }

    std::filesystem::path dir;
};

TEST_F(InternModeTest, AccessNumberSwitchesItOn) {
    writeConf("[General]\nintern=" + std::to_string(internAccessNumber()) + "\n");
    EXPECT_TRUE(internModeInChild());
}

TEST_F(InternModeTest, EverythingElseLeavesItOff) {
    struct Case {
        const char* name;
        std::optional<std::string> conf;
    };
    const std::string number = std::to_string(internAccessNumber());
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(internAccessNumber()));
    // Each file comes close to the accepted form but breaks one condition, such as the right
    // number with an x after it or under the wrong group.
    const Case cases[] = {
        {"no file", std::nullopt},
        {"no value", "[General]\nother=" + number + "\n"},
        {"another number", "[General]\nintern=" + std::to_string(internAccessNumber() + 1) + "\n"},
        {"not a number", "[General]\nintern=intern\n"},
        {"number with a tail", "[General]\nintern=" + number + "x\n"},
        {"hex", "[General]\nintern=" + std::string(hex) + "\n"},
        {"in another group", "[Other]\nintern=" + number + "\n"},
    };
    for (const Case& c : cases) {
        // The file of the case before must go, so that a case without contents finds none,
        // wherever it stands in the table.
        std::filesystem::remove_all(dir / "Tavenor");
        if (c.conf) writeConf(*c.conf);
        EXPECT_FALSE(internModeInChild()) << c.name;
    }
}

}  // namespace
}  // namespace ardel

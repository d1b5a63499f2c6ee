// --version and --help of the three installed programs, as help2man and a technician call them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/common/CliProcess.h"

namespace ardel::packaging::test {
namespace {

using cli::test::CliProcess;
using namespace std::chrono_literals;

// A platform that does not exist: a program that opens a window dies instead of printing.
const std::map<std::string, std::string> kNoDisplay = {
    {"QT_QPA_PLATFORM", "ardel-none"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};

// From the committed firmware file; the same fields as the firmware overview.
constexpr const char* kFirmwareLine =
    "Firmware carried: ARDEL33 3.80 for platform F5438 WD (15), print A10 (19), bootloader 3.0, "
    "dated 04.05.2021 12:52:20\n";

struct Program {
    const char* name;
    const char* path;
    bool carriesFirmware;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program kPrograms[] = {
    {"ardel33-cli", ARDEL_CLI_PATH, true},
    {"ardel33-sim", ARDEL_SIM_PATH, false},
#ifdef ARDEL_WINDOW_PATH
    {"ardel33-update", ARDEL_WINDOW_PATH, true},
#endif
};

struct Finished {
    int status;
    std::string out, err;
};

Finished run(const char* path, const std::vector<std::string>& args) {
    CliProcess p(path, args, kNoDisplay);
    const std::optional<int> status = p.wait(30s);
    return {status.value_or(-1), p.out(), p.err()};
}

class Switches : public ::testing::TestWithParam<Program> {};

TEST_P(Switches, VersionPrintsTheBuildVersionAndTheFirmwareCarried) {
    const Program& program = GetParam();
    const std::string expected = std::string(program.name) + " " + ARDEL_EXPECTED_VERSION + "\n" +
                                 (program.carriesFirmware ? kFirmwareLine : "");
    for (const char* option : {"--version", "-V"}) {
        const Finished r = run(program.path, {option});
        EXPECT_EQ(r.status, 0) << option << "\n" << r.err;
        EXPECT_EQ(r.out, expected) << option;
        EXPECT_EQ(r.err, "") << option;
    }
}

TEST_P(Switches, HelpPrintsTheUsageWithBothSwitches) {
    const Program& program = GetParam();
    for (const char* option : {"--help", "-h"}) {
        const Finished r = run(program.path, {option});
        EXPECT_EQ(r.status, 0) << option << "\n" << r.err;
        EXPECT_EQ(r.out.rfind(std::string("Usage: ") + program.name, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("-V, --version"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("-h, --help"), std::string::npos) << r.out;
    }
}

// Two lines on stderr, not the whole usage; the window first lets its library take its own options.
TEST_P(Switches, AWrongOptionGivesAOneLineHint) {
    const Program& program = GetParam();
    const std::string name = program.name;
    CliProcess p(program.path, {"-style", "fusion", "--no-such-option", "port:ttyUSB0"},
                 {{"QT_QPA_PLATFORM", "offscreen"}});
    const std::optional<int> status = p.wait(30s);
    std::string err = p.err();
    // The window library may warn about its environment before the program speaks.
    if (const size_t own = err.find(name + ": "); own != std::string::npos) err.erase(0, own);
    const std::string wrong = name == "ardel33-update" ? "\"--no-such-option\"" : "";  // the others stop at -style
    EXPECT_EQ(err.rfind(name + ": unknown option " + wrong, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("\nTry '" + name + " --help'.\n"), std::string::npos) << err;
    EXPECT_EQ(status, 2) << err;
    EXPECT_EQ(p.out(), "");
}

INSTANTIATE_TEST_SUITE_P(Programs, Switches, ::testing::ValuesIn(kPrograms), [](const auto& info) {
    std::string name = info.param.name;
    std::erase(name, '-');
    return name;
});

#ifdef ARDEL_WINDOW_PATH
// Items around the switch do not open the window either: the switch wins wherever it stands.
TEST(WindowSwitches, AnswerAmongItems) {
    const Finished r = run(ARDEL_WINDOW_PATH, {"port:ttyUSB0", "mf:+", "--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(std::string("ardel33-update ") + ARDEL_EXPECTED_VERSION + "\n", 0), 0u) << r.out;
}

// Without a switch the program does try to open its window: what makes the tests above count.
TEST(WindowSwitches, WithoutThemTheWindowNeedsADisplay) {
    const Finished r = run(ARDEL_WINDOW_PATH, {"mf:+"});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
}
#endif

}  // namespace
}  // namespace ardel::packaging::test

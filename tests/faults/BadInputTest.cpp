// Bad input to the program: unusable update files, port names that are no port, over-long
// command-line items. Each ends with a clear message or outcome, never with a crash or a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "ProcessResources.h"
#include "WorkerRun.h"
#include "frontend/uWinTools1V4.h"
#include "engine/uExceptions1V0.h"
#include "images/uFWVersions.h"
#include "sim/SimLogger.h"
#include "tests/common/CliProcess.h"

namespace ardel::faults {
namespace {

namespace fs = std::filesystem;
using cli::test::CliProcess;

// Feeds unusable input to the real command-line program and to the engine, and checks the exit
// status or final notification, the message and what was left untouched. The fixture gives a test
// its own directory, which serves as the program's configuration home and holds the bad files.
// Tables of cases drive the parameterized tests: one writes an update file and runs the program
// against a simulated logger whose transcript must stay empty, others turn a directory into a port
// name and try it on engine and program.
constexpr auto kHangLimit = std::chrono::seconds(60);  // only catches a hang
constexpr int kExitUsage = 2;
// 17 MiB is 17825792 bytes, one MiB past the limit, so a file of this size is refused whatever the
// header adds.
constexpr size_t kBeyondSizeLimit = 17u * 1024 * 1024;  // the reader refuses files over 16 MiB
constexpr size_t kMaxItemValue = 1000;

// Put in front of the oversized bodies, so that what the reader objects to is the size and not a
// missing field.
const char* const kHeader =
    "bootloader=3\r\nbootloader version=0\r\nclass=26133\r\nversionH=3\r\nversionL=80\r\n"
    "platform=15\r\nprint=19\r\ndate=04.05.2021 12:52:20\r\n";

class BadInput : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test programs that run at the same time out of each
        // other's directories.
        dir = fs::temp_directory_path() / ("ardel-faults-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "config" / "Tavenor");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test starts the program.
        std::ofstream(dir / "config" / "Tavenor" / "Ardel.conf")
            << "[General]\nintern=" << internAccessNumber() << "\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Ended {
        std::optional<int> status;  // negative: killed by that signal
        std::string out, err;
    };

    // ardel33-cli in internal mode.
    Ended cli(const std::vector<std::string>& args) {
        // XDG_CONFIG_HOME points into the test's directory, so the program finds the Ardel.conf
        // written by SetUp() and not the user's own configuration.
        CliProcess p(ARDEL_CLI_PATH, args, {{"XDG_CONFIG_HOME", (dir / "config").string()}});
        Ended e;
        e.status = p.wait(kHangLimit);
        e.out = p.out();
        e.err = p.err();
        return e;
    }

    fs::path dir;
};

// --- Update files ---------------------------------------------------------------------------

void binaryBytes(std::ostream& out) {
    // The seed is fixed and the output of mt19937 is laid down by the C++ standard, so these 4096
    // bytes are the same in every run.
    std::mt19937 rng(42);
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>(rng()));
}
void empty(std::ostream&) {}
void hugeImage(std::ostream& out) {
    out << kHeader;
    // A line is 9 + 128 + 4 = 141 bytes, so the loop writes 126425 of them: the file is too large
    // although no single line is long.
    const std::string line = ":40020000" + std::string(128, 'A') + "00\r\n";
    for (size_t written = 0; written < kBeyondSizeLimit; written += line.size()) out << line;
}
// The opposite case to hugeImage(): one line without an end, which must be refused for its length.
void hugeLine(std::ostream& out) { out << kHeader << std::string(kBeyondSizeLimit, 'A'); }
// 4294967296 is 2^32, one more than an unsigned 32-bit number can hold.
void classOutOfRange(std::ostream& out) { out << "bootloader=3\r\nbootloader version=0\r\nclass=4294967296\r\n"; }
// "3a" begins with a digit, so a conversion that stops at the first bad character would take it
// for 3; the whole value has to be checked.
void versionNotANumber(std::ostream& out) {
    out << "bootloader=3\r\nbootloader version=0\r\nclass=26133\r\nversionH=3a\r\n";
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The text in says must appear in the program's error output.
struct BadFile {
    const char* name;
    void (*write)(std::ostream&);
    const char* says;
};

const BadFile kBadFiles[] = {
    {"Binary", binaryBytes, "(file "},
    {"Empty", empty, "is not a number"},
    {"HugeImage", hugeImage, "larger than"},
    {"HugeLine", hugeLine, "longer than"},
    {"ClassOutOfRange", classOutOfRange, "out of range"},
    {"VersionNotANumber", versionNotANumber, "is not a number"},
};

// GoogleTest finds this by argument lookup and prints the case by name; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadUpdateFile : public BadInput, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadUpdateFile, IsRefusedBeforeThePortIsOpened) {
    const BadFile& c = GetParam();
    const fs::path file = dir / "bad.upd";
    {
        // Binary mode keeps the line ends as written, and the inner block closes the stream so
        // that the program reads a complete file.
        std::ofstream out(file, std::ios::binary);
        c.write(out);
    }
    // The port offered is a working one, so a refusal can come from the file alone and an empty
    // transcript shows that the file was checked first.
    sim::SimLogger logger;
    const Ended e = cli({"--port", logger.slavePath(), "--file", file.string()});
    ASSERT_TRUE(e.status);
    EXPECT_EQ(*e.status, kExitUsage) << e.err;
    EXPECT_NE(e.err.find("cannot use update file"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
    EXPECT_NE(e.err.find(file.string()), std::string::npos) << "the message names the file: " << e.err;
    EXPECT_TRUE(logger.transcript().empty()) << "the port was used";
}

INSTANTIATE_TEST_SUITE_P(Files, BadUpdateFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInput, UpdateFileThatIsADirectoryOrMissingIsRefused) {
    sim::SimLogger logger;
    for (const fs::path& file : {dir, dir / "missing.upd"}) {
        const Ended e = cli({"--port", logger.slavePath(), "--file", file.string()});
        ASSERT_TRUE(e.status);
        EXPECT_EQ(*e.status, kExitUsage) << file;
        EXPECT_NE(e.err.find(file.string()), std::string::npos) << e.err;
    }
    EXPECT_TRUE(logger.transcript().empty());
}

// The refusals above mean something only if a good file gets through in the same set-up.
TEST_F(BadInput, GoodUpdateFileGetsToTheLogger) {
    sim::SimLogger logger;
    const Ended e = cli({"--port", logger.slavePath(), "--file", ARDEL_FIRMWARE_FILE, "--read-info-only"});
    ASSERT_TRUE(e.status);
    EXPECT_EQ(*e.status, outcome::kReadInfoOnly) << e.err;
    EXPECT_FALSE(logger.transcript().empty());
}

// --- Port names -----------------------------------------------------------------------------

struct BadPort {
    const char* name;
    // A function and not a ready string, because the table is built before the fixture has made
    // its directory.
    std::function<std::string(const fs::path& dir)> make;
};

const BadPort kBadPorts[] = {
    {"Directory", [](const fs::path& d) { return d.string(); }},
    {"RegularFile",
     [](const fs::path& d) {
         std::ofstream(d / "not-a-port") << "text";
         return (d / "not-a-port").string();
     }},
    {"Missing", [](const fs::path& d) { return (d / "ttyNONE").string(); }},
    {"FileUnderAFile",
     [](const fs::path& d) {
         // The stream creates the file even though nothing is written. A path that goes on below a
         // regular file cannot be opened, which is a different error from a missing name.
         std::ofstream(d / "plain") << "";
         return (d / "plain" / "tty").string();
     }},
};

void PrintTo(const BadPort& c, std::ostream* os) { *os << c.name; }

class BadPortName : public BadInput, public ::testing::WithParamInterface<BadPort> {};

TEST_P(BadPortName, EngineEndsWithOutcome10AndLeavesNothingOpen) {
    const std::string port = GetParam().make(dir);
    // Counted after make(), which may create files, and before the store and the worker exist.
    const int fdsBefore = openFdCount();
    ImageStore store;
    WorkerRun run(store);
    run.start(port);
    const RunResult r = run.finish();
    // Fatal on a mismatch, because the lines below index the first element.
    ASSERT_EQ(r.posted.size(), 1u) << "nothing but the final notification";
    EXPECT_EQ(r.posted[0].code, note::kFailed);
    EXPECT_EQ(r.posted[0].value, outcome::kPortNotReady);
    // The run object is still alive here, so the descriptors must be closed by the time finish()
    // returns, not by a destructor later.
    EXPECT_EQ(openFdCount(), fdsBefore);
}

TEST_P(BadPortName, ProgramExitsWith10) {
    const Ended e = cli({"--port", GetParam().make(dir)});
    ASSERT_TRUE(e.status);
    EXPECT_EQ(*e.status, outcome::kPortNotReady) << e.out << e.err;
    EXPECT_NE(e.out.find("is not ready!"), std::string::npos) << e.out;
}

INSTANTIATE_TEST_SUITE_P(Ports, BadPortName, ::testing::ValuesIn(kBadPorts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadInput, EmptyPortNameEndsWithOutcome10) {
    ImageStore store;
    WorkerRun run(store);
    run.start("");
    const RunResult r = run.finish();
    ASSERT_TRUE(r.final);
    EXPECT_EQ(r.final->code, note::kFailed);
    EXPECT_EQ(r.final->value, outcome::kPortNotReady);
}

// --- Command-line items ---------------------------------------------------------------------

TEST_F(BadInput, OverlongItemsAreCutAt1000Characters) {
    // Well over 1000 characters, and its parent directory does not exist, so the shortened name
    // cannot be opened either and the outcome stays "not ready".
    const std::string port = (dir / "missing" / std::string(3000, 'p')).string();
    const std::string cut = port.substr(0, kMaxItemValue);
    const Ended e = cli({"port:" + port, "mf:" + std::string(100000, '+'), "zz:" + std::string(100000, 'z')});
    ASSERT_TRUE(e.status);
    EXPECT_EQ(*e.status, outcome::kPortNotReady) << e.err;
    // The closing quote right after the cut name proves that it ends at 1000 characters; the next
    // check looks for 1001 characters and must not find them.
    EXPECT_NE(e.out.find("serial port \"" + cut + "\" is not ready!"), std::string::npos) << e.out;
    EXPECT_EQ(e.out.find(port.substr(0, kMaxItemValue + 1)), std::string::npos) << "the port name was not cut";
}

}  // namespace
}  // namespace ardel::faults

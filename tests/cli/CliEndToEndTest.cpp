// ardel33-cli as a program against the simulated logger on real pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/TempDir.h"
#include "tests/common/UpdateFileText.h"
#include "tests/common/CliProcess.h"
#include "images/uFWVersions.h"
#include "link/CommandFrame.h"
#include "link/uFlash.h"
#include "sim/SimLogger.h"
#include "sim/Transcript.h"

namespace ardel::cli::test {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr auto kHangLimit = 60s;     // only catches a hang; a full run takes about 3 s
constexpr int kInternAccess = 7351;  // the default build setting
constexpr int kExitUsage = 2;
constexpr auto kSignalGap = 200ms;
// The program ends within 100 ms of a cancel during the 1500 ms wait before a restart; a
// generous bound for a loaded machine that a program sitting the wait out still exceeds.
constexpr auto kWellInsideTheWait = 750ms;

struct Result {
    // An empty status compares unequal to every expected code, so a run without an exit status
    // fails its test.
    std::optional<int> status;
    std::string out;
    std::string err;
    Texts texts;
};

// A command frame in the notation of the simulator's transcript, because it goes through the same
// formatItem(); the result can be compared with transcript entries directly.
std::string frameItem(uint8_t code, const std::array<uint8_t, 6>& params = {}) {
    const CommandFrame f = makeFrame(code, params);
    return sim::formatItem(std::string_view(reinterpret_cast<const char*>(f.data()), f.size()));
}

// The embedded image as the logger must receive and store it.
struct ExpectedImage {
    std::vector<std::string> sendOrder;  // data lines, the vector-table line last
    std::map<uint16_t, std::vector<uint8_t>> flash;
    // Both indexes count the image's lines, not the data lines kept here, and stay -1 when nothing
    // matched.
    int vectorIndex = -1;
    int lastDataIndex = -1;
};

// Builds the expectation from the image store itself. Only data records of full length count; the
// others are skipped, so they appear neither in the flash nor in the send order. The flash map is
// keyed by the record's address, while the send order holds the lines as text.
ExpectedImage embeddedImage() {
    ImageStore store;
    store.SelectedImage = 1;
    ExpectedImage e;
    std::string vectorLine;
    for (int j = 0; j < store.getImageLastIndex(1); ++j) {
        const std::string line(store.getImageLine(j));
        RecordBuffer rec;
        if (!parseLine(line, rec) || rec.count != kMaxRecordData || rec.type != record::kData) continue;
        e.flash[rec.address()].assign(rec.data.begin(), rec.data.begin() + kMaxRecordData);
        e.lastDataIndex = j;
        // The vector-table line is held back here and appended after the loop, because the logger
        // must get it after all other data lines, wherever it stands in the image.
        if (rec.address() == kVectorTableBlock) {
            vectorLine = line;
            e.vectorIndex = j;
        } else {
            e.sendOrder.push_back(line);
        }
    }
    e.sendOrder.push_back(vectorLine);
    return e;
}

// Wake-up twice, identify, enter with the guard block, identify: a logger in its application.
Texts phaseAFromApplication() {
    const std::string wake = frameItem(command::kWakeUp);
    const std::string identify = frameItem(command::kIdentify);
    return {wake, wake, identify, frameItem(command::kEnterBootloader, kEnterBootloaderGuard), identify};
}

// What follows phaseAFromApplication() in a complete run: three control records, the data lines,
// the record that finishes the update, and an identify to see what runs now. In each control
// record the last byte brings the sum of the bytes to zero modulo 256: 01 + 00 + 00 + 05 + 20 is
// 26 in hex, and 26 + DA is 100.
Texts programmingTranscript(const ExpectedImage& image) {
    Texts t = {":0100000520DA", ":01006005306A", ":0100000531C9"};
    t.insert(t.end(), image.sendOrder.begin(), image.sendOrder.end());
    t.push_back(":0100000533C7");
    t.push_back(frameItem(command::kIdentify));
    return t;
}

// Lets a test set an option or two inside the expression that constructs the simulator.
template <class Change>
sim::SimOptions with(Change change) {
    sim::SimOptions o;
    change(o);
    return o;
}

// Counts whole entries that are equal, not entries that contain the text.
size_t countOf(const Texts& texts, const std::string& text) {
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), text));
}

// The fresh directory serves as XDG_CONFIG_HOME and holds the test's files.
class CliEndToEnd : public TempDirTest {
protected:
    // Writes the settings file below the directory that start() hands over as XDG_CONFIG_HOME, so
    // it has to be called before the program is started. Without it a test runs outside intern
    // mode.
    void enableInternMode() {
        std::filesystem::create_directories(dir / "Tavenor");
        std::ofstream(dir / "Tavenor" / "Ardel.conf") << "[General]\nintern=" << kInternAccess << "\n";
    }

    // Returns the process while it is still running, so that a test can wait for output and send
    // signals before finish(). The settings directory is passed to each program, which keeps the
    // user's own settings out of the tests.
    std::unique_ptr<CliProcess> start(const std::vector<std::string>& args, bool stderrOnTerminal = false,
                                      bool stdoutHeld = false, int stdinFd = -1) {
        return std::make_unique<CliProcess>(ARDEL_CLI_PATH, args,
                                            std::map<std::string, std::string>{{"XDG_CONFIG_HOME", dir.string()}},
                                            stderrOnTerminal, stdoutHeld, stdinFd);
    }

    // The update file with its record lines (those without "=") passed through `change`.
    std::string updateFile(const std::function<void(std::vector<std::string>&)>& change) {
        std::ifstream in(ARDEL_FIRMWARE_FILE);
        std::vector<std::string> header, lines;
        for (std::string line; std::getline(in, line);) {
            // Line ends are taken off here and written back as CR LF below, so that `change` sees
            // a record's checksum as its last characters.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            (line.find('=') != std::string::npos ? header : lines).push_back(line);
        }
        // Runs after the split, so a "=" that `change` puts into a record line does not move that
        // line to the header.
        change(lines);
        const std::filesystem::path path = dir / "changed.upd";
        std::ofstream out(path);
        for (const std::string& line : header) out << line << "\r\n";
        for (const std::string& line : lines) out << line << "\r\n";
        return path.string();
    }

    // Waits first and collects the output afterwards, so the texts are those of the whole run.
    static Result finish(CliProcess& p) {
        Result r;
        r.status = p.wait(kHangLimit);
        r.out = p.out();
        r.err = p.err();
        r.texts = logTexts(r.out);
        return r;
    }

    // The temporary process object lives until the end of the full expression, so the reference
    // given to finish() stays valid.
    Result run(const std::vector<std::string>& args) { return finish(*start(args)); }
};

// The reference run: a logger with default options gets the embedded image. The transcript is
// compared as a whole, so an extra, missing or reordered exchange fails the test, and the flash is
// compared block by block.
TEST_F(CliEndToEnd, FullUpdateOfTheEmbeddedImage) {
    sim::SimLogger logger;
    const Result r = run({"--port", logger.slavePath()});

    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const ExpectedImage image = embeddedImage();
    ASSERT_EQ(image.vectorIndex, 87);
    ASSERT_EQ(image.sendOrder.size(), 1788u);
    Texts expected = phaseAFromApplication();
    const Texts programming = programmingTranscript(image);
    expected.insert(expected.end(), programming.begin(), programming.end());
    EXPECT_EQ(logger.transcript(), expected);
    EXPECT_EQ(logger.flash(), image.flash);
    EXPECT_FALSE(logger.inBootloader());

    ASSERT_FALSE(r.texts.empty());
    EXPECT_EQ(r.texts.front(), "Start at serial port \"" + logger.slavePath() + "\"");
    EXPECT_EQ(r.texts.back(), "Update ARDEL33 V3.80 succesfully completed.");
    // The ten texts after the start line. The class and version are the simulator's defaults:
    // 26133, and 0x0350 as 3.80.
    const Texts identity(r.texts.begin() + 1, r.texts.begin() + 11);
    EXPECT_EQ(identity, (Texts{"Class 26133 [ARDEL33]", "Version 3.80", "Class 51202 [BL3]", "Version 0.0",
                               "Platform 15 [F5438 WD]", "Print 19 [A10]", "Info 0", "Update class 26133 [ARDEL33]",
                               "Check ARDEL33 V3.80, A10, BL3.0", "Update ARDEL33 V3.80, A10, BL3.0"}));
    EXPECT_EQ(countOf(r.texts, "Vector table is saved."), 1u);
    EXPECT_EQ(countOf(r.texts, "Vector table is programmed."), 1u);
    std::vector<int> progress;
    // "Progress " has nine characters, so substr(9) leaves "40%", and stoi stops at the percent
    // sign. Other texts are passed over.
    for (const std::string& t : r.texts)
        if (t.rfind("Progress ", 0) == 0) progress.push_back(std::stoi(t.substr(9)));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 1);
    EXPECT_EQ(progress.back(), 98);
    // Sorted and without equal neighbours together mean strictly rising. The last value posted is
    // 98, not 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "a value posted twice";
    EXPECT_EQ(r.err, "") << "no progress bar on a pipe";
}

// One run that ends early, by the last text on stdout and the exit status.
struct EndingCase {
    const char* name;
    // Changes the simulator's options before the logger is created; may be null, as in
    // ReadInfoOnly70.
    std::function<void(sim::SimOptions&)> logger;
    std::vector<std::string> args;  // besides --port
    bool intern;
    int status;
    std::string lastText;
};

// Makes gtest print the case's name in place of the raw bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class CliEnding : public CliEndToEnd, public ::testing::WithParamInterface<EndingCase> {};

// Sets up the logger and the settings of one case, runs the program once and checks how it ended.
// Each of these endings is final, so the start line must appear exactly once.
TEST_P(CliEnding, EndsWithTheOutcomeAsExitStatus) {
    const EndingCase& c = GetParam();
    sim::SimOptions options;
    if (c.logger) c.logger(options);
    sim::SimLogger logger(options);
    if (c.intern) enableInternMode();
    std::vector<std::string> args = {"--port", logger.slavePath()};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const Result r = run(args);

    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    ASSERT_FALSE(r.texts.empty());
    EXPECT_EQ(r.texts.back(), c.lastText);
    EXPECT_EQ(countOf(r.texts, "Start at serial port \"" + logger.slavePath() + "\""), 1u) << "no restart";
    // The record that finishes an update. Among these cases it is reached only by the one ending
    // with 45, where the programming goes through and the wrong class shows up after the restart;
    // the others end before it.
    EXPECT_EQ(countOf(logger.transcript(), ":0100000533C7"), c.status == 45 ? 1u : 0u);
}

const std::string kNotServed = "Aborted because no update is available for this logger!";

// The two cases with class 26134 and the "cf" item belong together: outside intern mode the item
// changes nothing and the run ends with 40, inside it the device check is off and the run gets as
// far as reading the information.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, CliEnding,
    ::testing::Values(EndingCase{"NotServed40", [](auto& o) { o.appClass = 26134; }, {}, false, 40, kNotServed},
                      EndingCase{"DeviceCheckStaysOnOutsideInternMode",
                                 [](auto& o) { o.appClass = 26134; },
                                 {"cf:-"},
                                 false,
                                 40,
                                 kNotServed},
                      EndingCase{"DeviceCheckOffInInternMode",
                                 [](auto& o) { o.appClass = 26134; },
                                 {"CF:-", "--read-info-only"},
                                 true,
                                 70,
                                 "Only read update info!"},
                      // Exchanges 0 and 1 are the wake-up frames; 2 is the first identify.
                      EndingCase{"ExceptionFlag41",
                                 [](auto& o) { o.exceptionFlagOn = {2}; },
                                 {},
                                 false,
                                 41,
                                 "Aborted because the logger is not ready!"},
                      EndingCase{"HangUpMidRun11",
                                 [](auto& o) { o.hangUpAfterLine = 20; },
                                 {},
                                 false,
                                 11,
                                 "Aborted because error when reading/writing to serial port!"},
                      // 5 is the device-information request; all five attempts get a bad checksum.
                      EndingCase{"InvalidInfoAnswer46",
                                 [](auto& o) {
                                     // Exchanges 0 to 4 are the five items of
                                     // phaseAFromApplication(), which puts the first request after
                                     // them at 5. With fewer than five bad answers in a row, an
                                     // attempt would get a valid one.
                                     o.badCrcOn = {5, 6, 7, 8, 9};
                                 },
                                 {},
                                 false,
                                 46,
                                 "Aborted because the logger transmitted an invalid answer!"},
                      EndingCase{"NoMatchingImage47",
                                 [](auto& o) { o.print = 20; },
                                 {},
                                 false,
                                 47,
                                 "There is no update available or the logger has another update ID!"},
                      EndingCase{"WrongPlatformMatchesWithCpInInternMode",
                                 [](auto& o) { o.platform = 14; },
                                 {"cp:-", "cc:-", "--read-info-only"},
                                 true,
                                 70,
                                 "Only read update info!"},
                      EndingCase{"ReadInfoOnly70", nullptr, {"--read-info-only"}, true, 70, "Only read update info!"},
                      EndingCase{"WrongClassAfterRestart45",
                                 [](auto& o) { o.classAfterRestart = 26134; },
                                 {},
                                 false,
                                 45,
                                 "Update was not successfull!"}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// The start line is posted before the port is tried, so stdout holds two texts. The hint on what
// to check goes to stderr.
TEST_F(CliEndToEnd, NoSuchPortEndsWith10) {
    const std::string port = (dir / "no-such-port").string();
    const Result r = run({"--port", port});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.texts, (Texts{"Start at serial port \"" + port + "\"",
                              "Aborted because serial port \"" + port + "\" is not ready!"}));
    EXPECT_EQ(r.err, "ardel33-cli: There is no serial port \"" + port +
                         "\": check that the cable is plugged in and "
                         "the name is right; \"ardel33-cli --list-ports --all\" lists the serial ports.\n");
}

TEST_F(CliEndToEnd, PortItemNamesThePort) {
    // A class without an update ends the run early with 40, which is enough to show that the port
    // was taken from the item.
    sim::SimLogger logger(with([](auto& o) { o.appClass = 26134; }));
    const Result r = run({"port:" + logger.slavePath()});
    EXPECT_EQ(r.status, 40) << r.out << r.err;
    ASSERT_FALSE(r.texts.empty());
    EXPECT_EQ(r.texts.front(), "Start at serial port \"" + logger.slavePath() + "\"");
}

TEST_F(CliEndToEnd, ReadInfoOnlyWritesNothingToTheLogger) {
    enableInternMode();
    sim::SimLogger logger;
    const Result r = run({"--port", logger.slavePath(), "--read-info-only"});
    EXPECT_EQ(r.status, 70);
    // A complete run sends this record right before the data lines, so its absence and the empty
    // flash both show that no programming began.
    EXPECT_EQ(countOf(logger.transcript(), ":0100000531C9"), 0u);
    EXPECT_TRUE(logger.flash().empty());
}

TEST_F(CliEndToEnd, CommunicationErrorRestartsAndTheNextRunCompletes) {
    sim::SimOptions options;
    // Exchange numbers go on over both runs: the first run uses up 0 to 6, so the second one
    // starts at 7 and meets no fault.
    options.dropAnswerOn = {2, 3, 4, 5, 6};  // every attempt of the first identify
    sim::SimLogger logger(options);
    const Result r = run({"--port", logger.slavePath()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(countOf(r.texts, "Repeat update because communication error!"), 1u);
    EXPECT_EQ(countOf(r.texts, "Start at serial port \"" + logger.slavePath() + "\""), 2u);
    EXPECT_EQ(logger.flash(), embeddedImage().flash);
}

TEST_F(CliEndToEnd, CommunicationErrorRestartsUpToTheBound) {
    sim::SimLogger logger(with([](auto& o) { o.silent = true; }));
    const Result r = run({"--port", logger.slavePath(), "--max-restarts", "1"});
    EXPECT_EQ(r.status, 30);
    // One restart allowed means two runs. The repeat text is posted after each of them, also after
    // the last, where the program gives up in place of starting again.
    EXPECT_EQ(countOf(r.texts, "Repeat update because communication error!"), 2u);
    EXPECT_EQ(countOf(r.texts, "Start at serial port \"" + logger.slavePath() + "\""), 2u);
    EXPECT_EQ(r.texts.back(), "Gave up after 1 restart because of communication errors!");
}

TEST_F(CliEndToEnd, WrongEchoOnceRestartsAndTheSecondRunCompletes) {
    sim::SimOptions options;
    options.wrongEchoLine = 0;
    sim::SimLogger logger(options);
    const Result r = run({"--port", logger.slavePath()});
    EXPECT_EQ(r.status, 0) << r.out;
    const auto failed = std::find(r.texts.begin(), r.texts.end(), "Aborted because programming error at line 0 !");
    ASSERT_NE(failed, r.texts.end());
    // Checked before the two texts after the error are dereferenced.
    ASSERT_LT(failed + 2, r.texts.end());
    EXPECT_EQ(*(failed + 1), "Repeat because programming error!");
    EXPECT_EQ(*(failed + 2), "Start at serial port \"" + logger.slavePath() + "\"");
    EXPECT_EQ(r.texts.back(), "Update ARDEL33 V3.80 succesfully completed.");
    EXPECT_EQ(logger.flash(), embeddedImage().flash);
}

TEST_F(CliEndToEnd, WrongEchoAlwaysEndsWith44AtTheBound) {
    sim::SimOptions options;
    options.wrongEchoLine = 0;
    options.wrongEchoAlways = true;
    sim::SimLogger logger(options);
    const Result r = run({"--port", logger.slavePath(), "--max-restarts", "1"});
    EXPECT_EQ(r.status, 44) << r.out;
    EXPECT_EQ(countOf(r.texts, "Repeat because programming error!"), 2u);
    EXPECT_EQ(countOf(r.texts, "Aborted because programming error at line 0 !"), 2u);
    EXPECT_EQ(r.texts.back(), "Gave up after 1 restart because of programming errors!");
}

// Cancel mid-programming, then a second run finds the logger in its bootloader and completes.
TEST_F(CliEndToEnd, SigintCancelsAndTheNextRunUpdatesTheLoggerLeftInItsBootloader) {
    sim::SimOptions options;
    // 2 ms for each of 1788 data lines add about 3.6 s to the run, which leaves time for the
    // signal to arrive while lines are still being programmed.
    options.programDelayMs = 2;
    sim::SimLogger logger(options);
    {
        auto p = start({"--port", logger.slavePath()});
        ASSERT_TRUE(p->waitForStdout("Progress 10%", kHangLimit)) << p->out();
        p->signal(SIGINT);
        const Result r = finish(*p);
        EXPECT_EQ(r.status, 20) << r.out;
        ASSERT_FALSE(r.texts.empty());
        EXPECT_EQ(r.texts.back(), "Process cancelled!");
    }
    ASSERT_TRUE(logger.inBootloader());
    // The transcript goes on over both runs, so its length now marks where the second one begins.
    const size_t before = logger.transcript().size();

    const Result r = run({"--port", logger.slavePath()});

    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const Texts all = logger.transcript();
    const Texts second(all.begin() + static_cast<long>(before), all.end());
    ASSERT_GE(second.size(), 4u);
    const std::string wake = frameItem(command::kWakeUp);
    // After the wake-up frames and one identify the programming starts right away. A logger in its
    // application would get the enter command and a second identify in between.
    EXPECT_EQ(Texts(second.begin(), second.begin() + 4),
              (Texts{wake, wake, frameItem(command::kIdentify), ":0100000520DA"}))
        << "the bootloader answers the first identify: no enter command";
    EXPECT_EQ(logger.flash(), embeddedImage().flash);
    EXPECT_FALSE(logger.inBootloader());
}

// A cancel during the wait before a restart carries over: the new run ends cancelled at once.
TEST_F(CliEndToEnd, CancelDuringTheRestartWaitEndsTheNextRun) {
    sim::SimLogger logger(with([](auto& o) { o.silent = true; }));
    auto p = start({"--port", logger.slavePath()});
    ASSERT_TRUE(p->waitForStdout("Repeat update because communication error!", kHangLimit)) << p->out();
    p->signal(SIGTERM);
    const Result r = finish(*p);
    EXPECT_EQ(r.status, 20) << r.out;
    // The run that the cancel falls into still posts its start line, which makes two, and then
    // ends as cancelled.
    EXPECT_EQ(countOf(r.texts, "Start at serial port \"" + logger.slavePath() + "\""), 2u);
    ASSERT_FALSE(r.texts.empty());
    EXPECT_EQ(r.texts.back(), "Process cancelled!");
}

// True while the tty at `path` carries the exclusive flag (root is not bound by it, so ask).
bool exclusiveFlagSet(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // EBUSY for a user bound by the flag
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return !asked || exclusive != 0;
}

// The immediate exit skips the port's close; the flag is cleared all the same, or no ordinary
// user could open the port while the adapter stays plugged in.
TEST_F(CliEndToEnd, SecondSignalClearsThePortsExclusiveFlag) {
    sim::SimLogger logger(with([](auto& o) { o.programDelayMs = 2; }));
    auto p = start({"--port", logger.slavePath()});
    ASSERT_TRUE(p->waitForStdout("Progress 10%", kHangLimit)) << p->out();
    // Without this check the test would also pass if the program did not set the flag at all.
    ASSERT_TRUE(exclusiveFlagSet(logger.slavePath())) << "the port should be open now";
    // Two different signals while stopped: both are taken, one after the other, on the
    // continue, before the worker could close the port.
    p->signal(SIGSTOP);
    p->signal(SIGINT);
    p->signal(SIGTERM);
    p->signal(SIGCONT);
    const Result r = finish(*p);
    // Threads may take the two in either order; the second one ends the program.
    EXPECT_TRUE(r.status == 128 + SIGINT || r.status == 128 + SIGTERM) << (r.status ? *r.status : -1);
    EXPECT_FALSE(exclusiveFlagSet(logger.slavePath()));
}

// A cancel during the wait does not sit out the rest of its 1500 ms.
TEST_F(CliEndToEnd, CancelDuringTheRestartWaitEndsTheProgramPromptly) {
    sim::SimLogger logger(with([](auto& o) { o.silent = true; }));
    auto p = start({"--port", logger.slavePath()});
    ASSERT_TRUE(p->waitForStdout("Repeat update because communication error!", kHangLimit)) << p->out();
    // Taken before the signal is sent, so the measured time covers its delivery as well as the
    // program's end.
    const auto signalled = std::chrono::steady_clock::now();
    p->signal(SIGTERM);
    const Result r = finish(*p);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, kWellInsideTheWait);
    EXPECT_EQ(r.status, 20) << r.out;
}

TEST_F(CliEndToEnd, SecondSignalEndsTheProgramAtOnce) {
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer runs a signal handler only once the thread leaves a write() it is blocked in.
    GTEST_SKIP() << "signal handlers are deferred under ThreadSanitizer";
#endif
    // Two runs print more than the one-page pipe holds (the first fails at a late line).
    sim::SimLogger logger(with([](auto& o) { o.wrongEchoLine = 1700; }));
    // The last argument holds stdout: the pipe is left unread, so the program gets stuck in a
    // write.
    auto p = start({"--port", logger.slavePath()}, false, true);
    // Blocked in its output, as behind a paused pager, the program cannot end on a cancel.
    ASSERT_TRUE(p->waitUntilStdoutBlocks(kHangLimit));
    p->signal(SIGINT);
    // Two signals pending at once merge into one; give the first time to be taken.
    std::this_thread::sleep_for(kSignalGap);
    p->signal(SIGINT);
    const Result r = finish(*p);
    EXPECT_EQ(r.status, 128 + SIGINT);
    // The second signal ends the program without the orderly cancel, so the text of that one must
    // be missing.
    EXPECT_EQ(countOf(r.texts, "Process cancelled!"), 0u);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> args;  // after --port
    bool intern;
    std::string errorPart;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class CliRefusal : public CliEndToEnd, public ::testing::WithParamInterface<RefusalCase> {};

// The simulator is there and its port is valid, so a refusal can only come from the other
// arguments. The empty stdout shows that not even the start line was posted, the empty transcript
// that no complete item reached the logger.
TEST_P(CliRefusal, RefusesBeforeThePortIsOpened) {
    const RefusalCase& c = GetParam();
    if (c.intern) enableInternMode();
    sim::SimLogger logger;
    std::vector<std::string> args = {"--port", logger.slavePath()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = run(args);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
    EXPECT_TRUE(logger.transcript().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Usage, CliRefusal,
    ::testing::Values(RefusalCase{"FileOutsideInternMode", {"--file", ARDEL_FIRMWARE_FILE}, false, "internal mode"},
                      RefusalCase{"ReadInfoOnlyOutsideInternMode", {"--read-info-only"}, false, "internal mode"},
                      RefusalCase{"MissingFile", {"--file", "/nonexistent/x.upd"}, true, "x.upd"},
                      RefusalCase{"UnknownSwitch", {"--fast"}, false, "--fast"},
                      RefusalCase{"BadRestartBound", {"--max-restarts", "many"}, false, "--max-restarts"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(CliEndToEnd, NoPortIsAUsageError) {
    const Result r = run({"mf:+"});
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("port"), std::string::npos);
}

TEST_F(CliEndToEnd, UpdateFromAFileInInternMode) {
    enableInternMode();
    sim::SimLogger logger;
    const Result r = run({"--port", logger.slavePath(), "--file", ARDEL_FIRMWARE_FILE});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The file's image and the embedded one give the same text here, so a second check, of the
    // embedded image, would make the count 2.
    EXPECT_EQ(countOf(r.texts, "Check ARDEL33 V3.80, A10, BL3.0"), 1u) << "image 0 only";
    EXPECT_EQ(logger.flash(), embeddedImage().flash);
}

// A file the run would refuse at its end line or at one of its lines is refused before the
// port is opened: same texts, same exit status, and not one byte to the logger.
struct BadFileCase {
    const char* name;
    std::function<void(std::vector<std::string>&)> change;  // of the record lines
    int status;
    Texts endTexts;  // after "Start at serial port ..."
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class CliBadFileImage : public CliEndToEnd, public ::testing::WithParamInterface<BadFileCase> {};

// The start line is still posted, but the transcript stays empty: the whole file is checked before
// the first exchange, even when the bad line is far down.
TEST_P(CliBadFileImage, EndsBeforeThePortIsOpened) {
    const BadFileCase& c = GetParam();
    enableInternMode();
    sim::SimLogger logger;
    const Result r = run({"--port", logger.slavePath(), "--file", updateFile(c.change)});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    Texts expected = {"Start at serial port \"" + logger.slavePath() + "\""};
    expected.insert(expected.end(), c.endTexts.begin(), c.endTexts.end());
    EXPECT_EQ(r.texts, expected);
    EXPECT_TRUE(logger.transcript().empty()) << "the logger was touched";
}

// Two texts for one bad line, first with its number and then without. The two spaces before the
// number are part of the expected output.
const Texts kConversionErrorAt3 = {"Aborted because conversion error at line  3 !",
                                   "Aborted because conversion error!"};

// The record line `j` with the last digit of its checksum changed.
std::function<void(std::vector<std::string>&)> wrongChecksumAt(size_t j) {
    // Turns a final '0' into '1' and anything else into '0', so the digit differs from the right
    // one in every case.
    return [j](auto& lines) { lines[j].back() = lines[j].back() == '0' ? '1' : '0'; };
}

// Line numbers count the record lines from 0, as the texts do; the header lines are not included.
// Taking away the last record line gives 42, the missing end, while a damaged line gives 43.
INSTANTIATE_TEST_SUITE_P(
    Files, CliBadFileImage,
    ::testing::Values(
        BadFileCase{"LowerCaseLine43",
                    [](auto& lines) {
                        for (char& c : lines[3]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    },
                    43, kConversionErrorAt3},
        BadFileCase{"RecordLineWithEquals43", [](auto& lines) { lines[3][20] = '='; }, 43, kConversionErrorAt3},
        BadFileCase{"WrongChecksumAtTheFirstLine43",
                    wrongChecksumAt(0),
                    43,
                    {"Aborted because conversion error at line  0 !", "Aborted because conversion error!"}},
        BadFileCase{"WrongChecksumAtALateLine43",
                    wrongChecksumAt(1000),
                    43,
                    {"Aborted because conversion error at line  1000 !", "Aborted because conversion error!"}},
        BadFileCase{
            "NoEndLine42", [](auto& lines) { lines.pop_back(); }, 42, {"Aborted because last line is wrong !"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same file through a pipe and through a FIFO, its first read block ending on a line end:
// every line reaches the logger, as from a regular file.
TEST_F(CliEndToEnd, UpdateFileThroughStdinWhoseWriterHasGone) {
    enableInternMode();
    const UpdateFileText file = blockBoundaryOnALineEnd(ARDEL_FIRMWARE_FILE);
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    // The pipe gets room for twice the file, so the whole text can be written before anything
    // reads it; with a smaller pipe the write would block for good. Closing the write end then
    // lets the program find the end of the file.
    ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(2 * file.text.size())), 0);
    ASSERT_EQ(::write(ends[1], file.text.data(), file.text.size()), static_cast<ssize_t>(file.text.size()));
    ::close(ends[1]);
    sim::SimLogger logger;
    auto p = start({"--port", logger.slavePath(), "--file", "/dev/stdin"}, false, false, ends[0]);
    ::close(ends[0]);
    const Result r = finish(*p);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(logger.flash() == embeddedImage().flash) << logger.flash().size() << " blocks programmed";
}

TEST_F(CliEndToEnd, UpdateFileThroughAFifo) {
    enableInternMode();
    const std::string fifo = (dir / "update.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = write("boundary.upd", blockBoundaryOnALineEnd(ARDEL_FIRMWARE_FILE).text);
    // Started before the program, because opening a FIFO waits until the other end is opened too.
    // The shell gets both paths as arguments $0 and $1, so they need no quoting inside the script.
    CliProcess writer("/bin/sh", {"-c", "exec cat \"$0\" > \"$1\"", file, fifo}, {});
    sim::SimLogger logger;
    const Result r = run({"--port", logger.slavePath(), "--file", fifo});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(logger.flash() == embeddedImage().flash) << logger.flash().size() << " blocks programmed";
    // cat ends with 0 only if all of its writes succeeded, so the program did not close the FIFO
    // before the end of the file.
    EXPECT_EQ(writer.wait(kHangLimit), 0) << "the writer could not write everything";
}

TEST_F(CliEndToEnd, ProgressBarOnlyOnATerminal) {
    sim::SimOptions options;
    // 200 of 1788 lines are about 11 percent, enough for the bar to show a percentage and a time
    // left.
    options.hangUpAfterLine = 200;  // past a few percent, then the run ends with 11
    sim::SimLogger logger(options);
    // The second argument puts stderr on a terminal while stdout stays a pipe, so the same run
    // shows the bar on one and plain progress texts on the other.
    auto p = start({"--port", logger.slavePath()}, true);
    const Result r = finish(*p);
    EXPECT_EQ(r.status, 11) << r.out;
    EXPECT_NE(r.err.find("%  "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" left"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("[#"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << "the bar stays off stdout";
    EXPECT_NE(std::find(r.texts.begin(), r.texts.end(), "Progress 1%"), r.texts.end()) << "stdout is a pipe";
}

TEST_F(CliEndToEnd, ShowImagesListsTheFileFirstInInternMode) {
    enableInternMode();
    auto p = start({"--show-images", "--file", ARDEL_FIRMWARE_FILE});
    EXPECT_EQ(p->wait(kHangLimit), 0) << p->err();
    // One row for the file's image and one for the embedded image. Both have the same version and
    // date, so the two rows are equal, and a missing one shows in their number.
    EXPECT_EQ(p->out(),
              "Firmware  Version  Platform  Print  Date                 BL\n"
              "ARDEL33   3.80     F5438 WD  A10    04.05.2021 12:52:20  3.0\n"
              "ARDEL33   3.80     F5438 WD  A10    04.05.2021 12:52:20  3.0\n");
}

}  // namespace
}  // namespace ardel::cli::test

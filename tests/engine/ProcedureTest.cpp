// The whole update procedure over a real pseudo-terminal against the simulated logger.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "RecordingSink.h"
#include "engine/uARDEL33cCommThread.h"
#include "engine/uExceptions1V0.h"
#include "images/uFWVersions.h"
#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/CommandFrame.h"
#include "sim/SimLogger.h"

namespace ardel::test {
namespace {

using Sequence = std::vector<std::pair<int, int32_t>>;

// Upper limit for one run; when it passes, run() cancels the worker and reports a failure instead
// of blocking the test program.
constexpr auto kHangGuard = std::chrono::seconds(60);
// Position of the vector-table line within EmbeddedLines, counted from 0. It must follow the
// embedded image: the wrong-echo test expects it in the notification, and the small file images
// take their vector-table line from it.
constexpr int kVectorLineIndex = 87;

// Two hex digits per byte, high nibble first, separated by spaces: a first byte of 0x82 gives "82
// ". The result is compared with whole transcript entries, so the spacing has to match the
// simulator's.
std::string hexFrame(const CommandFrame& f) {
    std::string s;
    for (uint8_t b : f) {
        if (!s.empty()) s += ' ';
        s += nibbleToHex(b >> 4);
        s += nibbleToHex(b);
    }
    return s;
}

const std::string kEnterFrame = hexFrame(makeFrame(command::kEnterBootloader, kEnterBootloaderGuard));

std::string embeddedLine(int j) { return std::string(EmbeddedLines[j]); }

// Builds a record line with predictable data. The count must fit the record buffer; the tests use
// 16 and 64.
std::string record(uint8_t count, uint16_t address, uint8_t type) {
    RecordBuffer rec;
    rec.count = count;
    rec.addressHigh = static_cast<uint8_t>(address >> 8);
    rec.addressLow = static_cast<uint8_t>(address);
    rec.type = type;
    // Values wrap at 256: byte 37 is 259, stored as 3. As 7 is odd, the 64 bytes of a full line
    // still all differ, so shifted data would be noticed.
    for (int i = 0; i < count; ++i) rec.data[i] = static_cast<uint8_t>(i * 7);
    std::string line;
    buildLine(rec, line);
    return line;
}

// The parse result is not looked at, so the line passed in must be well formed.
uint16_t addressOf(const std::string& line) {
    RecordBuffer rec;
    parseLine(line, rec);
    return rec.address();
}

// Fixture for one complete run. A test first sets simOptions, runOptions, the store or facts, then
// calls run(), which creates the simulator and a worker on its pseudo-terminal and returns when
// the worker has ended. Afterwards the test reads the posted notifications from the sink, the
// received lines and flash from the logger, and the chosen image from the store. The logger is
// null before run().
class Procedure : public ::testing::Test {
protected:
    sim::SimOptions simOptions;
    RunOptions runOptions;
    // The worker gets a pointer to it, so after the run SelectedImage tells which image was
    // chosen.
    ImageStore store;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::atomic<bool> cancel{false};
    std::unique_ptr<sim::SimLogger> logger;
    std::shared_ptr<RunFacts> facts;  // null: none asked for, as by a front end that keeps no record
    // The simulator restarts at once; only the full update keeps the real pauses.
    double pauseScale = 0.05;

    // Offers the lines as image 0 and selects it; without this call the runs work with embedded
    // image 1. The default header is the embedded one, so the image fits the simulated logger
    // unless a test changes a field.
    void useFileImage(std::vector<std::string> lines, TBl3FileHeader header = EmbeddedHeader) {
        store.FileHeader = std::move(header);
        store.ImageLines = std::move(lines);
        store.SelectedImage = 0;
    }

    void run() {
        logger = std::make_unique<sim::SimLogger>(simOptions);
        WorkerContext ctx;
        ctx.sink = sink;
        ctx.store = &store;
        ctx.options = runOptions;
        ctx.cancel = &cancel;
        ctx.fixedPauseScale = pauseScale;
        ctx.facts = facts;
        auto worker = TARDEL33cCommThread::create(ctx, 0, logger->slavePath());
        // The worker gets a thread of its own so that this one can watch the time limit.
        std::thread t([&] { worker->Execute(); });
        // Setting the cancel flag is what lets the join below return if the worker is stuck in a
        // loop that looks at it.
        if (!sink->waitForFinal(kHangGuard)) {
            cancel = true;
            ADD_FAILURE() << "the run did not end";
        }
        // The thread uses the local worker by reference, so it must end before this function
        // returns. After the join nothing is posted any more and the tests can read the results
        // without a race.
        t.join();
    }

    // Everything posted except progress and vector-table notes.
    Sequence milestones() const {
        // Progress and vector-table notes are left out because they come in between the other
        // steps; tests that care about them read them with sink->values().
        Sequence s;
        for (const Notification& n : sink->posted())
            if (n.code != note::kProgress && n.code != note::kVectorTable) s.emplace_back(n.code, n.value);
        return s;
    }
    Sequence tail(size_t count) const {
        const Sequence all = milestones();
        // The count is limited to the number of entries, so a run that ended early gives a short
        // sequence and a readable mismatch rather than an iterator before the beginning.
        return Sequence(all.end() - static_cast<long>(std::min(count, all.size())), all.end());
    }
    bool received(const std::string& item) const {
        const auto t = logger->transcript();
        return std::find(t.begin(), t.end(), item) != t.end();
    }
    bool receivedUpdateInfoRequest() const {
        const auto t = logger->transcript();
        return std::any_of(t.begin(), t.end(), [](const std::string& s) {
            // A one-byte record has 13 characters: colon, count (2), address (4), type (2), data
            // (2), checksum (2). Characters 7 to 10 are therefore type and data, "0530" in
            // ":01006005306A". The address is left open because it differs between bootloader
            // generations.
            return s.size() == 13 && s[0] == ':' && s.substr(7, 4) == "0530";
        });
    }
};

// The application answers with class 26133 and version 3.80; after the enter command the
// bootloader answers with class 0xC802 and version 0.
const Sequence kApplicationToBootloader = {{20, 26133}, {21, 0x0350}, {20, 0xC802}, {21, 0}};
// Platform 15, print 19, info 0 and update class 26133, as the simulator reports them by default.
const Sequence kDeviceInfo = {{22, 15}, {23, 19}, {24, 0}, {25, 26133}};

Sequence join(std::initializer_list<Sequence> parts) {
    Sequence s;
    for (const Sequence& p : parts) s.insert(s.end(), p.begin(), p.end());
    return s;
}

// The logger is deaf while it restarts: only the 2000 ms pause gets the final identify answered.
constexpr int kRestartMs = 1800;

TEST_F(Procedure, FullUpdateOfTheEmbeddedImage) {
    // At the fixture's scale of 0.05 the 2000 ms pause would shrink to 100 ms and the final
    // identify would fall into the 1800 ms in which the logger is deaf.
    pauseScale = 1.0;
    simOptions.restartMs = kRestartMs;
    run();
    EXPECT_EQ(milestones(), join({kApplicationToBootloader, kDeviceInfo, {{27, 1}, {26, 0}, {20, 26133}, {0, 0}}}));
    EXPECT_EQ(store.SelectedImage, 1);

    const auto progress = sink->values(note::kProgress);
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 0);
    // With less_equal as the comparison, is_sorted also rejects equal neighbours, so a percentage
    // posted twice fails: 5, 6, 6 is not accepted.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(), std::less_equal<>()));
    // Progress stops short of 100; the end of the update is told by the final {0, 0}.
    EXPECT_EQ(progress.back(), 98);

    // The vector table is saved while the lines go out and programmed after the last progress.
    const auto posted = sink->posted();
    EXPECT_EQ(sink->values(note::kVectorTable), (std::vector<int32_t>{0, 1}));
    auto lastProgress = std::find_if(posted.rbegin(), posted.rend(), [](auto& n) { return n.code == note::kProgress; });
    auto programmed = std::find_if(posted.begin(), posted.end(),
                                   [](auto& n) { return n.code == note::kVectorTable && n.value == 1; });
    // base() of a reverse iterator points one past its element, hence the + 1 on the other side.
    // With the last progress at index 9 and the note at index 10 this compares 10 with 11.
    EXPECT_LT(lastProgress.base() - posted.begin(), programmed - posted.begin() + 1);

    const auto order = logger->programOrder();
    // One block per line; the end line is not programmed.
    ASSERT_EQ(order.size(), EmbeddedLineCount - 1);
    EXPECT_EQ(order.back(), kVectorTableBlock);
    EXPECT_EQ(std::count(order.begin(), order.end(), kVectorTableBlock), 1);

    const auto flash = logger->flash();
    ASSERT_EQ(flash.size(), EmbeddedLineCount - 1);
    // Written as j + 1 < count to leave out the end line, which has no block in flash.
    for (size_t j = 0; j + 1 < EmbeddedLineCount; ++j) {
        RecordBuffer rec;
        ASSERT_TRUE(parseLine(EmbeddedLines[j], rec));
        const auto block = flash.find(rec.address());
        // Stops before the iterator is used if the line's block was never programmed.
        ASSERT_NE(block, flash.end()) << j;
        EXPECT_TRUE(std::equal(block->second.begin(), block->second.end(), rec.data.begin())) << j;
    }

    EXPECT_TRUE(received(kEnterFrame));
    // The last byte makes the sum of the record zero: 01 + 00 + 00 + 05 + 20 is 0x26, and 0x100 -
    // 0x26 is 0xDA.
    EXPECT_TRUE(received(":0100000520DA"));
    EXPECT_TRUE(received(":01006005306A"));  // generation 3 asks for block 0x1800 / 64
    EXPECT_TRUE(received(":0100000531C9"));
    EXPECT_TRUE(received(":0100000533C7"));
    EXPECT_FALSE(logger->inBootloader());
}

TEST_F(Procedure, AlreadyInBootloaderSkipsTheEnterCommand) {
    // No application answers here, so the first identify already returns the bootloader class and
    // the enter command has to be left out.
    simOptions.startInBootloader = true;
    runOptions.ReadInfoOnly = true;
    run();
    EXPECT_EQ(milestones(), join({{{20, 0xC802}, {21, 0}}, kDeviceInfo, {{27, 1}, {10, 70}}}));
    EXPECT_FALSE(received(kEnterFrame));
}

TEST_F(Procedure, ForeignClassIsNotSentIntoItsBootloader) {
    simOptions.appClass = 26134;
    run();
    // The run ends after the first identify with outcome 40; the logger stays in its application.
    EXPECT_EQ(milestones(), (Sequence{{20, 26134}, {21, 0x0350}, {10, 40}}));
    EXPECT_FALSE(received(kEnterFrame));
    EXPECT_FALSE(logger->inBootloader());
}

TEST_F(Procedure, ForeignClassEntersItsBootloaderWithoutTheClassCheck) {
    simOptions.appClass = 26134;
    // The same foreign logger as in the test before, but with the class check off it is taken into
    // its bootloader. ReadInfoOnly ends the run before programming.
    runOptions.CheckDeviceClass = false;
    runOptions.ReadInfoOnly = true;
    run();
    EXPECT_EQ(milestones(),
              join({{{20, 26134}, {21, 0x0350}, {20, 0xC802}, {21, 0}}, kDeviceInfo, {{27, 1}, {10, 70}}}));
    EXPECT_TRUE(received(kEnterFrame));
}

// Runs that end before anything is programmed.
struct EarlyEnd {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they change
    // the options of the fixture passed to them.
    void (*setUp)(sim::SimOptions&, RunOptions&);
    Sequence expected;
    const char* mustReceive;  // may be null
    // Compared in both directions: a request that should not be sent fails the test just like a
    // missing one.
    bool updateInfoAsked;
};
void PrintTo(const EarlyEnd& c, std::ostream* os) { *os << c.name; }

// Some rows join the sequences defined above. Those must stay earlier in this file, as static
// objects of one file are initialised in the order of their definition.
const EarlyEnd kEarlyEnds[] = {
    {"ReadInfoOnly", [](sim::SimOptions&, RunOptions& r) { r.ReadInfoOnly = true; },
     join({kApplicationToBootloader, kDeviceInfo, {{27, 1}, {10, 70}}}), ":01006005306A", true},
    {"Generation2AsksByAddress",
     [](sim::SimOptions& s, RunOptions& r) {
         s.startInBootloader = true;
         // Generation 2 identifies as 0xC801 and is asked with the byte address 0x1800, where
         // generation 3 gets the block number 0x60.
         s.bootloaderGeneration = 2;
         r.ReadInfoOnly = true;
     },
     join({{{20, 0xC801}, {21, 0}}, kDeviceInfo, {{27, 1}, {10, 70}}}), ":0118000530B2", true},
    {"Generation1NeverMatches",
     [](sim::SimOptions& s, RunOptions&) {
         s.startInBootloader = true;
         // Generation 1 identifies as 0xC800 and reports platform 0 and print 0. The embedded
         // image is made for 15 and 19, so the run ends with 47 and no information request is
         // sent.
         s.bootloaderGeneration = 1;
     },
     {{20, 0xC800}, {21, 0}, {22, 0}, {23, 0}, {24, 0}, {25, 26133}, {27, 1}, {10, 47}},
     nullptr,
     false},
    {"PlatformNotInCatalogue", [](sim::SimOptions& s, RunOptions&) { s.platform = 99; },
     join({kApplicationToBootloader, {{22, 0xFFFF}, {23, 19}, {24, 0}, {25, 0xFFFF}, {27, 1}, {10, 47}}}),
     ":0100000520DA", false},
    {"BootloaderVersionDiffers",
     [](sim::SimOptions& s, RunOptions&) { s.bootloaderVersion = 1; },
     {{20, 26133}, {21, 0x0350}, {20, 0xC802}, {21, 1}, {22, 15}, {23, 19}, {24, 0}, {25, 26133}, {27, 1}, {10, 47}},
     nullptr,
     true},
    {"UnknownPlatformMatchesWithChecksOff",
     [](sim::SimOptions& s, RunOptions& r) {
         // An uncatalogued platform is posted as 0xFFFF, and the update information is then not
         // requested. That is why the 26000 set below does not appear and the update class is
         // 0xFFFF as well.
         s.platform = 99;
         s.updateClass = 26000;
         r.CheckPlatform = false;
         r.CheckUpdateClass = false;
         r.ReadInfoOnly = true;
     },
     join({kApplicationToBootloader, {{22, 0xFFFF}, {23, 19}, {24, 0}, {25, 0xFFFF}, {27, 1}, {10, 70}}}), nullptr,
     false},
    {"OtherPrint", [](sim::SimOptions& s, RunOptions&) { s.print = 18; },
     join({kApplicationToBootloader, {{22, 15}, {23, 18}, {24, 0}, {25, 26133}, {27, 1}, {10, 47}}}), nullptr, true},
    {"OtherKnownPlatform", [](sim::SimOptions& s, RunOptions&) { s.platform = 14; },
     join({kApplicationToBootloader, {{22, 14}, {23, 19}, {24, 0}, {25, 26133}, {27, 1}, {10, 47}}}), nullptr, true},
    // The logger runs the image already: left as it is, before the bootloader.
    {"SkipCurrent", [](sim::SimOptions&, RunOptions& r) { r.SkipCurrent = true; },
     {{20, 26133}, {21, 0x0350}, {10, 71}}, nullptr, false},
    {"SkipCurrentReadsTheInformationWhenAskedTo",
     [](sim::SimOptions&, RunOptions& r) {
         // SkipCurrent alone would end this run with 71 in the application. Together with
         // ReadInfoOnly the logger still goes to its bootloader and the information is read.
         r.SkipCurrent = true;
         r.ReadInfoOnly = true;
     },
     join({kApplicationToBootloader, kDeviceInfo, {{27, 1}, {10, 70}}}), nullptr, true},
    {"InfoRequestUnanswered",
     [](sim::SimOptions& s, RunOptions&) {
         s.startInBootloader = true;
         // Commands are counted from 0, so the first three take 0 to 2 and the list covers five
         // information requests in a row. After these the run gives up with 46.
         s.dropAnswerOn = {3, 4, 5, 6, 7};  // two wake-ups and the identify come first
     },
     {{20, 0xC802}, {21, 0}, {10, 46}},
     ":0100000520DA",
     false},
};

class EarlyEnds : public Procedure, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(EarlyEnds, NotificationsAndNothingProgrammed) {
    const EarlyEnd& c = GetParam();
    // Has to come before run(), which builds the simulator and the worker context from these
    // options.
    c.setUp(simOptions, runOptions);
    run();
    EXPECT_EQ(milestones(), c.expected);
    if (c.mustReceive) {
        EXPECT_TRUE(received(c.mustReceive));
    }
    EXPECT_EQ(receivedUpdateInfoRequest(), c.updateInfoAsked);
    EXPECT_TRUE(logger->programOrder().empty());
}

// The row's name becomes part of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Runs, EarlyEnds, ::testing::ValuesIn(kEarlyEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Procedure, SkipCurrentNeverPutsACurrentLoggerIntoItsBootloader) {
    runOptions.SkipCurrent = true;
    run();
    EXPECT_FALSE(received(kEnterFrame));
    EXPECT_FALSE(logger->inBootloader());
    EXPECT_EQ(store.SelectedImage, 1) << "the image it runs names the outcome's text";
}

TEST_F(Procedure, SkipCurrentUpdatesALoggerOfAnotherVersion) {
    runOptions.SkipCurrent = true;
    // 0x0340 is version 3.64, which differs from the image's 3.80, so the logger does not count as
    // current.
    simOptions.appVersion = 0x0340;
    run();
    EXPECT_EQ(tail(2), (Sequence{{20, 26133}, {0, 0}}));
    EXPECT_EQ(logger->programOrder().size(), EmbeddedLineCount - 1);
}

// The whole echo counts: other data, or the same data under another address (a well-formed
// line with a correct checksum either way).
class WrongEcho : public Procedure, public ::testing::WithParamInterface<bool> {};

TEST_P(WrongEcho, OfADataLine) {
    simOptions.wrongEchoLine = 5;
    simOptions.wrongEchoNamesOtherBlock = GetParam();
    run();
    EXPECT_EQ(tail(3), (Sequence{{26, 0}, {11, 5}, {10, 44}}));
    EXPECT_EQ(logger->programOrder().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Echoes, WrongEcho, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OtherAddress" : "OtherData"; });

TEST_F(Procedure, WrongEchoOfTheVectorTableLine) {
    simOptions.wrongEchoLine = static_cast<int>(EmbeddedLineCount) - 2;  // received last
    run();
    EXPECT_EQ(tail(2), (Sequence{{11, kVectorLineIndex}, {10, 44}}));
    EXPECT_EQ(sink->values(note::kVectorTable), (std::vector<int32_t>{0, 1}));
    const auto order = logger->programOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), kVectorTableBlock);
}

// ---- file images (index 0) ----

const std::string kEnd(kEndLine);

// Works on a copy of the embedded lines, so the other cases keep theirs unchanged.
std::vector<std::string> embeddedImageWith(int j, size_t pos, char c) {
    std::vector<std::string> lines(EmbeddedLines, EmbeddedLines + EmbeddedLineCount);
    lines[j][pos] = c;
    return lines;
}

// The embedded image with the checksum of line j spoiled.
std::vector<std::string> wrongChecksumAt(int j) {
    const std::string line(EmbeddedLines[j]);
    // Replaces the last checksum digit by one that surely differs: 0 becomes 1, anything else
    // becomes 0.
    return embeddedImageWith(j, line.size() - 1, line.back() == '0' ? '1' : '0');
}

std::vector<std::string> withoutTheEndLine() {
    return std::vector<std::string>(EmbeddedLines, EmbeddedLines + EmbeddedLineCount - 1);
}

// Built on first use: the embedded lines are not ready during static initialisation.

struct FileCase {
    const char* name;
    std::vector<std::string> lines;
    // Goes into the header's ardel_bl. The value 3 fits the simulated logger; kUnknownId makes an
    // image that matches none of its answers.
    uint16_t bootloader;
    bool readInfoOnly;
    Sequence expected;  // everything posted but progress and vector-table notes
    bool portUsed;      // false: the run ended before the port was opened
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// The value 0 of code 27 is the index of the file image, where the embedded image gives 1.
const Sequence kUpToTheFileImage = join({kApplicationToBootloader, kDeviceInfo, {{27, 0}}});

// A file that phase D or E would refuse is refused before the logger is touched, with the
// same notifications; a file that would not match the logger ends when it does not match.
const std::vector<FileCase>& fileCases() {
    static const std::vector<FileCase> cases = {
        {"BootloaderFourNeverMatches",
         {embeddedLine(0), kEnd},
         kUnknownId,
         false,
         join({kUpToTheFileImage, {{10, 47}}}),
         true},
        {"BlankLine", {embeddedLine(0), "", kEnd}, 3, false, {{12, 1}, {10, 43}}, false},
        {"RecordLineWithEquals", embeddedImageWith(1, 20, '='), 3, false, {{12, 1}, {10, 43}}, false},
        {"WrongChecksumAtTheFirstLine", wrongChecksumAt(0), 3, false, {{12, 0}, {10, 43}}, false},
        {"WrongChecksumAtALateLine", wrongChecksumAt(1000), 3, false, {{12, 1000}, {10, 43}}, false},
        {"NoEndLine", withoutTheEndLine(), 3, false, {{10, 42}}, false},
        {"EmptyLineAfterTheEnd", {embeddedLine(0), kEnd, ""}, 3, false, {{10, 42}}, false},
        {"LowerCaseEnd", {embeddedLine(0), ":00000001ff"}, 3, false, {{10, 42}}, false},
        {"OnlyTheEndLine", {kEnd}, 3, false, {{10, 42}}, false},
        {"OnlyHeader", {}, 3, false, {{10, 42}}, false},
        // The end is checked before the lines, as phase D comes before phase E.
        {"BlankLineAndNoEnd", {"", embeddedLine(0)}, 3, false, {{10, 42}}, false},
        // Known to be bad before the logger is asked whether it would match.
        {"BadFileForAnotherLogger", {embeddedLine(0), kEnd, ""}, kUnknownId, false, {{10, 42}}, false},
        // Reading the device information alone does not use the image's lines.
        {"BadFileWhenOnlyReadingInfo", {embeddedLine(0), ""}, 3, true, join({kUpToTheFileImage, {{10, 70}}}), true},
    };
    return cases;
}

class FileImages : public Procedure, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileImages, EndWithoutProgramming) {
    const FileCase& c = GetParam();
    TBl3FileHeader h = EmbeddedHeader;
    // The rest of the header is that of the embedded image, so a mismatch can come from the
    // bootloader field alone.
    h.ardel_bl = c.bootloader;
    useFileImage(c.lines, h);
    runOptions.ReadInfoOnly = c.readInfoOnly;
    run();
    EXPECT_EQ(milestones(), c.expected);
    // An empty transcript shows that nothing reached the logger, not even a wake-up.
    EXPECT_EQ(!logger->transcript().empty(), c.portUsed);
    EXPECT_TRUE(logger->programOrder().empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, FileImages, ::testing::ValuesIn(fileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A small file image: a short type-0 record and a record of another type are skipped but
// still counted for progress; the vector-table line goes last.
std::vector<std::string> smallImageWithSkippedRecords() {
    // Six lines, of which three are programmed: the two embedded data lines and the vector table.
    // The 16-byte record has the right type but is too short, the 64-byte one is long enough but
    // has type 3.
    return {embeddedLine(0), record(16, 0x0300, record::kData), record(64, 0x0301, 3),
            embeddedLine(1), embeddedLine(kVectorLineIndex),    kEnd};
}

TEST_F(Procedure, FileImageSkipsRecordsThatAreNotFullDataLines) {
    useFileImage(smallImageWithSkippedRecords());
    run();
    EXPECT_EQ(tail(4), (Sequence{{27, 0}, {26, 0}, {20, 26133}, {0, 0}}));
    EXPECT_EQ(store.SelectedImage, 0);
    EXPECT_EQ(sink->values(note::kProgress), (std::vector<int32_t>{19, 39, 59}));
    EXPECT_EQ(logger->programOrder(),
              (std::vector<uint16_t>{addressOf(embeddedLine(0)), addressOf(embeddedLine(1)), kVectorTableBlock}));
}

// A generation-1 bootloader reports platform 0 and print 0 and is not asked for information;
// an image made for it is started and finished with its own request codes.
TEST_F(Procedure, Generation1UpdatesAnImageMadeForIt) {
    simOptions.bootloaderGeneration = 1;
    TBl3FileHeader h = EmbeddedHeader;
    // Platform and print must be 0 to equal what this bootloader reports; with the embedded header
    // the run would end with 47, as in Generation1NeverMatches.
    h.ardel_platform = 0;
    h.ardel_print = 0;
    useFileImage(smallImageWithSkippedRecords(), h);
    run();
    EXPECT_EQ(milestones(), (Sequence{{20, 26133},
                                      {21, 0x0350},
                                      {20, 0xC800},
                                      {21, 0},
                                      {22, 0},
                                      {23, 0},
                                      {24, 0},
                                      {25, 26133},
                                      {27, 0},
                                      {26, 0},
                                      {20, 26133},
                                      {0, 0}}));
    // Requests 0x11 and 0x13 take the place of the 0x31 and 0x33 seen in the full update of a
    // generation 3 logger.
    EXPECT_TRUE(received(":0100000511E9"));
    EXPECT_TRUE(received(":0100000513E7"));
    EXPECT_FALSE(received(":0100000520DA"));
    EXPECT_EQ(logger->programOrder(),
              (std::vector<uint16_t>{addressOf(embeddedLine(0)), addressOf(embeddedLine(1)), kVectorTableBlock}));
    EXPECT_FALSE(logger->inBootloader());
}

TEST_F(Procedure, LaterVectorTableLineReplacesTheKeptOne) {
    // Same address as the embedded vector-table line but with the pattern data, so the flash
    // content tells which of the two was sent.
    const std::string replacement = record(64, kVectorTableBlock, record::kData);
    useFileImage({embeddedLine(kVectorLineIndex), replacement, embeddedLine(0), kEnd});
    // One data line goes out first, so the vector table is number 1 as received. The replacement
    // also has index 1 in the file, which is the number the error names.
    simOptions.wrongEchoLine = 1;  // the vector-table line, received second
    run();
    // Saved twice, programmed once: the second line overwrites the kept one and is not sent in
    // addition to it.
    EXPECT_EQ(sink->values(note::kVectorTable), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(tail(2), (Sequence{{11, 1}, {10, 44}}));
    EXPECT_EQ(logger->programOrder(), (std::vector<uint16_t>{addressOf(embeddedLine(0)), kVectorTableBlock}));
    RecordBuffer rec;
    ASSERT_TRUE(parseLine(replacement, rec));
    const auto block = logger->flash().at(kVectorTableBlock);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), rec.data.begin()));
}

TEST_F(Procedure, OtherClassAfterRestartIsNotASuccess) {
    useFileImage(smallImageWithSkippedRecords());
    // Programming itself succeeds here; the class in the identify answer after the restart alone
    // turns the outcome into 45.
    simOptions.classAfterRestart = 26134;
    run();
    EXPECT_EQ(tail(2), (Sequence{{20, 26134}, {10, 45}}));
}

// What a run reports besides its notifications, which stay the same: the data lines whose echo
// matched and the identify answer after the restart.
TEST_F(Procedure, FactsOfACompleteUpdate) {
    // Must be set before run(), which hands the pointer to the worker; by default it is null and
    // no facts are kept.
    facts = std::make_shared<RunFacts>();
    // Differs from the image's 0x0350 on purpose of the check below: the simulator keeps its own
    // version after the restart, so 0x0351 in the facts proves that it comes from the answer and
    // not from the image header.
    simOptions.appVersion = 0x0351;
    run();
    EXPECT_EQ(milestones(), join({{{20, 26133}, {21, 0x0351}, {20, 0xC802}, {21, 0}},
                                  kDeviceInfo,
                                  {{27, 1}, {26, 0}, {20, 26133}, {0, 0}}}));
    EXPECT_EQ(facts->linesProgrammed(), static_cast<int>(EmbeddedLineCount) - 1);
    EXPECT_EQ(facts->classAfterRestart(), 26133);
    EXPECT_EQ(facts->versionAfterRestart(), 0x0351);
}

TEST_F(Procedure, FactsOfAnUpdateEndedByAWrongEcho) {
    facts = std::make_shared<RunFacts>();
    simOptions.wrongEchoLine = 5;
    run();
    EXPECT_EQ(tail(3), (Sequence{{26, 0}, {11, 5}, {10, 44}}));
    EXPECT_EQ(facts->linesProgrammed(), 5) << "the sixth line's echo differed";
    // The run ended before the restart, so there was no identify answer to record; an empty
    // optional keeps that apart from a class or version of 0.
    EXPECT_EQ(facts->classAfterRestart(), std::nullopt);
    EXPECT_EQ(facts->versionAfterRestart(), std::nullopt);
}

TEST_F(Procedure, FactsOfAnUpdateThatCameBackAsAnotherClass) {
    facts = std::make_shared<RunFacts>();
    useFileImage(smallImageWithSkippedRecords());
    simOptions.classAfterRestart = 26134;
    run();
    EXPECT_EQ(tail(2), (Sequence{{20, 26134}, {10, 45}}));
    EXPECT_EQ(facts->linesProgrammed(), 3) << "two data lines and the vector table; the others are not sent";
    // The facts are kept for a failed outcome too: the answer is recorded although its class is
    // the wrong one.
    EXPECT_EQ(facts->classAfterRestart(), 26134);
    EXPECT_EQ(facts->versionAfterRestart(), 0x0350);
}

}  // namespace
}  // namespace ardel::test

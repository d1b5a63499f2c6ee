// Whole update runs on a real pseudo-terminal against the simulated logger, under seeded faults.
// ARDEL_FAULT_SEED and ARDEL_FAULT_COUNT choose the scenarios (a failure prints its replay).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "tests/common/ImageChecks.h"
#include "ProcessResources.h"
#include "Scenario.h"
#include "WorkerRun.h"
#include "engine/uExceptions1V0.h"
#include "images/UpdateFileSource.h"
#include "images/uFWVersions.h"
#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/CommandFrame.h"
#include "link/uFlash.h"
#include "link/uRS232.h"
#include "sim/SimLogger.h"

namespace ardel::faults {

using test::embeddedImageLines;
using test::flashDiffersFromImage;
using test::vectorTableOutOfOrder;
namespace {

// Runs seeded fault scenarios through the worker and the simulated logger and checks what must
// hold however a run ends. A scenario's seed is the base seed plus its index, and the indices are
// dealt out to the shards. runScenario() starts the worker, cancels it if the scenario says so,
// and passes the result to the check functions, which look at the notifications, the flash and the
// port. Descriptors and threads are counted before and after, so the objects of a run must be gone
// before the second count.
constexpr uint64_t kDefaultSeed = 20210504;
constexpr uint64_t kDefaultCount = 100;
constexpr int kShards = 4;  // separate test programs in ctest, so that both cores work
constexpr auto kSettleLimit = std::chrono::seconds(5);

// Base 0 lets the variable be decimal or hexadecimal, so 0x10 is 16, but a leading zero means
// octal: 010 is 8. Unset or empty gives the fallback.
uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

// With a count of 1 the one index is 0, which belongs to shard 0; hence the filter ending in /0.
// The other shards would run nothing.
std::string replayHint(uint64_t seed) {
    return "replay: ARDEL_FAULT_SEED=" + std::to_string(seed) +
           " ARDEL_FAULT_COUNT=1 faults_matrix_tests --gtest_filter='*FaultMatrix*/0'";
}

bool portOpensAgain(const std::string& path) {
    PortHandle port = openComPort(path, 9600);
    const bool opened = port != nullptr;
    closeComPort(port);
    return opened;
}

// An update file with the embedded image's header and blocks but other data in every block:
// a success that installed the embedded image instead shows in the flash.
class OtherDataFile {
public:
    OtherDataFile() {
        std::random_device rd;
        FDir = std::filesystem::temp_directory_path() / ("ardel-matrix-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(FDir);
        path = (FDir / "other-data.upd").string();
        // The changed lines are kept as well as written, because checkSuccess() later compares the
        // flash with them.
        for (const std::string& line : embeddedImageLines()) lines.push_back(withOtherData(line));
        const TBl3FileHeader& h = EmbeddedHeader;
        std::ofstream out(path, std::ios::binary);
        out << "bootloader=" << h.ardel_bl << "\r\nbootloader version=" << h.ardel_bl_ver
            << "\r\nclass=" << h.ardel_class << "\r\nversionH=" << h.ardel_verH << "\r\nversionL=" << h.ardel_verL
            << "\r\nplatform=" << h.ardel_platform << "\r\nprint=" << h.ardel_print << "\r\ndate=" << h.ardel_date
            << "\r\n";
        for (const std::string& line : lines) out << line << "\r\n";
    }
    ~OtherDataFile() { std::filesystem::remove_all(FDir); }
    OtherDataFile(const OtherDataFile&) = delete;
    OtherDataFile& operator=(const OtherDataFile&) = delete;

    std::string path;
    std::vector<std::string> lines;

private:
    // Lines that do not parse or hold no data come back unchanged, so addresses and block layout
    // stay those of the embedded image. XOR with 0xA5 alters every data byte, as the mask is not
    // zero: 0x00 becomes 0xA5 and 0xFF becomes 0x5A. The line is then built anew from the record.
    static std::string withOtherData(const std::string& line) {
        RecordBuffer rec;
        if (!parseLine(line, rec) || rec.type != record::kData) return line;
        for (int i = 0; i < rec.count; ++i) rec.data[i] ^= 0xA5;
        std::string changed;
        buildLine(rec, changed);
        return changed;
    }
    std::filesystem::path FDir;
};

// Made on first use and shared by the scenarios that need it. It lives until the program ends, so
// its path stays valid for every store that was given it.
const OtherDataFile& otherDataFile() {
    static const OtherDataFile file;
    return file;
}

void checkOutcome(const Scenario& s, const RunResult& r) {
    // A fatal assertion leaves this function but not runScenario(), which goes on to the other
    // checks; that is why checkSuccess() tests r.final again.
    ASSERT_TRUE(r.final) << "the last notification is not a final one";
    if (!s.expectedFinal) return;
    // Some scenarios may also end in success. Then the expected code and value are not compared,
    // and checkSuccess() judges the run instead.
    const bool doneInstead = s.doneAllowed && r.final->code == note::kDone;
    if (!doneInstead) {
        EXPECT_EQ(r.final->code, s.expectedFinal->code);
        EXPECT_EQ(r.final->value, s.expectedFinal->value);
    }
    if (s.expectedProgrammingError) {
        // The error must come directly before the final notification, so at least two are needed
        // to look at the last but one.
        ASSERT_GE(r.posted.size(), 2u);
        const Notification before = r.posted[r.posted.size() - 2];
        EXPECT_EQ(before.code, note::kProgrammingError);
        EXPECT_EQ(before.value, *s.expectedProgrammingError);
    }
}

// Success means the logger holds the image and came back with its class.
void checkSuccess(const Scenario& s, const RunResult& r, const sim::SimLogger& logger, const ImageStore& store) {
    if (!r.final || r.final->code != note::kDone) return;
    EXPECT_EQ(flashDiffersFromImage(logger, s.updateFile ? otherDataFile().lines : embeddedImageLines()), "");
    // Searches from the end, because the class may be posted more than once and the last one tells
    // what the logger reported after the update.
    const auto lastClass =
        std::find_if(r.posted.rbegin(), r.posted.rend(), [](const Notification& n) { return n.code == note::kClass; });
    ASSERT_NE(lastClass, r.posted.rend());
    EXPECT_EQ(lastClass->value, kServedClass);
    EXPECT_EQ(logger.applicationClass(), kServedClass);
    EXPECT_FALSE(logger.inBootloader());
    EXPECT_EQ(store.SelectedImage, s.updateFile ? 0 : 1);
}

void checkProgress(const RunResult& r) {
    // Starting at 0 means the first progress value must be at least 1. Values must rise strictly
    // up to 99 at most: 5, 9, 12 passes, 5, 5 does not.
    int last = 0;
    for (const Notification& n : r.posted) {
        if (n.code != note::kProgress) continue;
        EXPECT_GT(n.value, last) << "progress went back or repeated";
        EXPECT_LE(n.value, 99);
        last = n.value;
    }
}

void runScenario(const Scenario& s) {
    SCOPED_TRACE("seed " + std::to_string(s.seed) + ": " + s.description + "\n" + replayHint(s.seed));
    // Taken before the store, logger and worker exist; the block below destroys them before the
    // counts are compared.
    const int fdsBefore = openFdCount();
    const int threadsBefore = threadCount();
    {
        ImageStore store;
        if (s.updateFile) selectRunSource(store, otherDataFile().path);
        sim::SimLogger logger(s.sim);
        const std::string port = logger.slavePath();
        RunResult r;
        {
            // The inner block destroys the worker run before the port is opened again further
            // down, while the logger is still there to serve it.
            WorkerRun run(store);
            run.start(port);
            if (s.cancelAfter) {
                // Used as a sleep that can end early: it waits for the cancel time, or until a
                // final notification arrives. cancel() is called in both cases, so it may also
                // reach a run that has already ended.
                run.sink().waitFor([](const Posted& p) { return std::any_of(p.begin(), p.end(), isFinal); },
                                   *s.cancelAfter);
                run.cancel();
            }
            r = run.finish();
        }
        std::printf("seed %llu: %s -> %d/%d in %lld ms\n", static_cast<unsigned long long>(s.seed),
                    s.description.c_str(), r.final ? r.final->code : -1, r.final ? r.final->value : -1,
                    static_cast<long long>(r.duration.count()));
        EXPECT_EQ(r.finalCount, 1);
        checkOutcome(s, r);
        checkSuccess(s, r, logger, store);
        checkProgress(r);
        // Checked for failed and cancelled runs too, not just for successful ones.
        EXPECT_EQ(vectorTableOutOfOrder(logger.programOrder()), "");
        if (!logger.hungUp()) {
            EXPECT_TRUE(portOpensAgain(port)) << "the worker left the port open";
        }
    }
    // A comparison at once could catch threads or descriptors still on their way out, so the count
    // is given up to five seconds to return to its old value.
    EXPECT_EQ(settledCount(openFdCount, fdsBefore, kSettleLimit), fdsBefore) << "file descriptors left open";
    EXPECT_EQ(settledCount(threadCount, threadsBefore, kSettleLimit), threadsBefore) << "threads left running";
}

class FaultMatrix : public ::testing::TestWithParam<int> {
protected:
    // A sanitizer's runtime starts a helper thread of its own with the first thread; not a leak.
    static void SetUpTestSuite() {
        std::thread([] {}).join();
    }
};

TEST_P(FaultMatrix, EveryScenarioKeepsTheInvariants) {
    const uint64_t seed = fromEnvironment("ARDEL_FAULT_SEED", kDefaultSeed);
    const uint64_t count = fromEnvironment("ARDEL_FAULT_COUNT", kDefaultCount);
    // With four shards and 100 scenarios, shard 1 takes 1, 5, 9 and so on to 97, 25 in all, and no
    // index is run twice.
    for (uint64_t i = static_cast<uint64_t>(GetParam()); i < count; i += kShards) {
        runScenario(makeScenario(seed + i));
        // A fatal failure ends the shard here; after ordinary failed expectations the remaining
        // scenarios still run.
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, FaultMatrix, ::testing::Range(0, kShards));

// The generator itself: a replayed seed must give the very same scenario.
TEST(FaultScenarios, SameSeedSameScenario) {
    // The scenario is made twice from the same seed, so any random state carried over from one
    // call to the next would show if it changed the description.
    for (uint64_t seed : {uint64_t{1}, uint64_t{77}, kDefaultSeed})
        EXPECT_EQ(makeScenario(seed).description, makeScenario(seed).description);
}

}  // namespace
}  // namespace ardel::faults

// The CLI's own pieces: switches, log lines, progress text, exit statuses, overview, queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/NotificationQueue.h"
#include "cli/ProgressDisplay.h"
#include "cli/ShowImages.h"
#include "engine/uExceptions1V0.h"

namespace ardel::cli {
namespace {

using Args = std::vector<std::string>;

// Items are the arguments that belong to no switch; they may stand between switches and keep their
// relative order. A value may follow its switch as the next argument or after an equals sign, and
// both forms are mixed here.
TEST(ParseArguments, TakesSwitchesAndKeepsItemsInOrder) {
    const CliOptions o = parseArguments(
        {"--port", "ttyUSB0", "cc:-", "--file=x.upd", "--read-info-only", "mf:+", "--max-restarts", "3"});
    EXPECT_EQ(o.port, "ttyUSB0");
    EXPECT_EQ(o.file, "x.upd");
    EXPECT_TRUE(o.readInfoOnly);
    ASSERT_TRUE(o.maxRestarts.has_value());
    EXPECT_EQ(*o.maxRestarts, 3);
    EXPECT_EQ(o.items, (Args{"cc:-", "mf:+"}));
    EXPECT_FALSE(o.showImages);
    EXPECT_FALSE(o.help);
}

TEST(ParseArguments, ShortOptionsMeanTheirLongOnes) {
    // The three rows spell the same port as a separate value, glued to the short option and with
    // an equals sign, so they must all parse alike.
    for (const Args& args : {Args{"-p", "ttyUSB3", "-q"}, Args{"-pttyUSB3", "--quiet"}, Args{"--port=ttyUSB3", "-q"}}) {
        const CliOptions o = parseArguments(args);
        EXPECT_EQ(o.port, "ttyUSB3") << args.front();
        EXPECT_TRUE(o.quiet) << args.front();
        EXPECT_TRUE(o.items.empty()) << args.front();
    }
    EXPECT_TRUE(parseArguments({"--port", "x", "--json"}).json);
    // --all is accepted here because --list-ports comes with it; alone it is one of the refused
    // rows below.
    EXPECT_TRUE(parseArguments({"--list-ports", "--all"}).allPorts);
}

TEST(ParseArguments, ListPortsNeedsNoPort) {
    const CliOptions o = parseArguments({"--list-ports"});
    EXPECT_TRUE(o.listPorts);
    EXPECT_TRUE(o.port.empty());
    EXPECT_FALSE(parseArguments({"--port", "x"}).listPorts);
}

TEST(ParseArguments, DefaultsLeaveRestartsUnbounded) {
    const CliOptions o = parseArguments({"--port=/dev/pts/3"});
    EXPECT_EQ(o.port, "/dev/pts/3");
    // An empty optional means no limit, which differs from a limit of 0.
    EXPECT_FALSE(o.maxRestarts.has_value());
    EXPECT_FALSE(o.readInfoOnly);
    EXPECT_TRUE(o.file.empty());
}

TEST(ParseArguments, RefusesMalformedSwitches) {
    // A missing value and an empty one are both refused. "2x" starts with a digit but must fail,
    // so a number parser that stops at the first foreign character would not do. The last two rows
    // are known switches refused for their combination: --all without --list-ports, and --quiet
    // with --json.
    const Args bad[] = {
        {"--port"},
        {"--port="},
        {"--file"},
        {"--max-restarts", "-1"},
        {"--max-restarts", "x"},
        {"--max-restarts=2x"},
        {"--verbose"},
        {"-p"},
        {"--max-restarts"},
        {"-x"},
        {"--all"},
        {"--quiet", "--json"},
    };
    for (const Args& args : bad) EXPECT_THROW(parseArguments(args), UsageError) << args.front();
}

// The bar has 30 cells and rounds down: 25% of 30 is 7.5, drawn as 7. Time left is elapsed * (100
// - percent) / percent, so 100 s at 25% gives 100 * 75 / 25 = 300 s, or 5:00. At 0% there is no
// rate to divide by, hence "estimating".
TEST(ProgressDisplay, RendersBarPercentAndTimeLeft) {
    using std::chrono::seconds;
    EXPECT_EQ(ProgressDisplay::render(0, seconds(3)), "[------------------------------]   0%  estimating");
    EXPECT_EQ(ProgressDisplay::render(50, seconds(30)), "[###############---------------]  50%  0:30 left");
    EXPECT_EQ(ProgressDisplay::render(25, seconds(100)), "[#######-----------------------]  25%  5:00 left");
    EXPECT_EQ(ProgressDisplay::render(100, seconds(9)), "[##############################] 100%  0:00 left");
}

TEST(ProgressDisplay, WritesNothingWhenDisabled) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ProgressDisplay p(f, false);
    p.update(42);
    p.clear();
    p.redraw();
    p.finish();
    // The position counts buffered bytes too, so 0 shows that none of the four calls wrote even a
    // control character.
    EXPECT_EQ(std::ftell(f), 0);
    std::fclose(f);
}

TEST(ExitStatus, PassesOutcomesWithTextsAndTurnsTheRestFatal) {
    for (int code : {10, 11, 20, 40, 41, 42, 43, 44, 45, 46, 47, 70, 71}) EXPECT_EQ(exitStatusForOutcome(code), code);
    // 0 is fatal here too, so a completed run must get its status elsewhere. 30 is turned fatal
    // although exhausted restarts do end with 30; that comes from exitStatusFor, not from this
    // mapping.
    for (int code : {0, 1, 2, 30, 48, 69, 72, -1}) EXPECT_EQ(exitStatusForOutcome(code), kExitFatal) << code;
}

std::string overviewText(const ImageStore& store) {
    std::FILE* f = std::tmpfile();
    printOverview(f, store);
    // The position after printing is the length of the text. The rewind that follows is also what
    // C requires between writing and reading on one stream.
    std::string text(static_cast<size_t>(std::ftell(f)), '\0');
    std::rewind(f);
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    return text;
}

TEST(ShowImages, ListsTheEmbeddedImageUnderTheTitles) {
    ImageStore store;
    const std::string text = overviewText(store);
    // Comparing the whole text pins the column widths and the order of the columns.
    EXPECT_EQ(text,
              "Firmware  Version  Platform  Print  Date                 BL\n"
              "ARDEL33   3.80     F5438 WD  A10    04.05.2021 12:52:20  3.0\n");
}

TEST(ShowImages, PutsASelectedFileFirst) {
    ImageStore store;
    // A class without a catalogue entry is listed as "?", which is what the search below relies
    // on.
    store.FileHeader.ardel_class = 4242;  // not in the catalogue
    store.FileHeader.ardel_verH = 1;
    store.FileHeader.ardel_verL = 5;
    store.FileHeader.ardel_date = "d";
    // Selecting index 0 is part of the setup that makes the file's header appear as a row.
    store.SelectedImage = 0;
    const std::string text = overviewText(store);
    // The leading line break ties the match to the start of a row below the titles.
    const size_t file = text.find("\n?");
    const size_t embedded = text.find("\nARDEL33");
    ASSERT_NE(file, std::string::npos) << text;
    ASSERT_NE(embedded, std::string::npos) << text;
    EXPECT_LT(file, embedded);
    // Version 1 and 5 print as "1.05": the low part is padded to two digits.
    EXPECT_NE(text.find("1.05"), std::string::npos);
}

TEST(NotificationQueue, HandsOverInPostingOrderAcrossThreads) {
    NotificationQueue q;
    constexpr int kCount = 1000;
    std::thread poster([&] {
        // Posting runs while the main thread is already taking. Progress values must not be merged
        // or dropped, since the loop below expects all 1000 of them in sequence.
        for (int i = 0; i < kCount; ++i) q.post({note::kProgress, i});
    });
    for (int i = 0; i < kCount; ++i) {
        // The ten seconds bound the wait if a notification is lost; normally the call returns as
        // soon as one is there.
        const std::optional<Notification> n = q.takeFor(std::chrono::seconds(10));
        ASSERT_TRUE(n.has_value());
        ASSERT_EQ(n->value, i);
    }
    poster.join();
}

}  // namespace
}  // namespace ardel::cli

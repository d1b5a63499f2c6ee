// ardel33-cli's service records against the simulated logger: one record per attempt however it
// ends, the logger as the simulator is, where the records go, a records file that cannot be
// written, and the export as a spreadsheet program (Python's csv module) and a script read it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/SimLogger.h"
#include "tests/common/CliProcess.h"
#include "tests/common/TempDir.h"

namespace ardel::cli::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

constexpr auto kHangLimit = 60s;  // only catches a hang
constexpr int kInternAccess = 7351;
constexpr int kExitUsage = 2;
const std::string kDone = "Update ARDEL33 V3.80 succesfully completed.";
// The comma, the quotes, the line break and the letters outside ASCII each need care in JSON or
// CSV, so a note that comes back equal has survived all of them.
const char* const kNote = "label 4711, \"blue\" case\nsecond line, Łódź";

struct Ran {
    // Stays -1 when the program did not end within the time limit, which matches no expected
    // status.
    int status = -1;
    std::string out, err;
};

// A final line break yields no extra empty line and an empty text yields no lines, so the size of
// the result can serve as a count of records.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string contentOf(const fs::path& file) {
    // Binary mode keeps the bytes as they are. A file that does not exist reads as an empty text,
    // which later counts as no records.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The fresh directory is the configuration and data home; `records` the file the runs name.
class CliRecords : public TempDirTest {
protected:
    void SetUp() override {
        // The base class has to run first, because the records path is built from its directory.
        TempDirTest::SetUp();
        records = dir / "records.jsonl";
    }

    // Writes the settings file below the directory that environment() passes as XDG_CONFIG_HOME,
    // so it must be called before the program starts. A second call replaces the whole file;
    // further settings therefore come in through more, as complete lines that land in the
    // [General] section. The stream is a temporary, closed at the end of the statement, so the
    // content is on disk when the call returns.
    void enableInternMode(const std::string& more = "") {
        fs::create_directories(dir / "Tavenor");
        std::ofstream(dir / "Tavenor" / "Ardel.conf") << "[General]\nintern=" << kInternAccess << "\n" << more;
    }

    // Both homes point into the test's directory, so a run neither reads the settings of the
    // person testing nor adds to their records.
    std::map<std::string, std::string> environment() const {
        return {{"XDG_CONFIG_HOME", dir.string()}, {"XDG_DATA_HOME", (dir / "data").string()}};
    }
    // Returns while the program is still running, for tests that must act on it midway; run() is
    // the variant that waits for the end.
    std::unique_ptr<CliProcess> start(const std::vector<std::string>& args) const {
        return std::make_unique<CliProcess>(ARDEL_CLI_PATH, args, environment());
    }
    static Ran finish(CliProcess& p) {
        Ran r;
        // Waiting comes before the output is fetched, so out and err are those of an ended
        // program. A wait that times out gives -1.
        r.status = p.wait(kHangLimit).value_or(-1);
        r.out = p.out();
        r.err = p.err();
        return r;
    }
    Ran run(const std::vector<std::string>& args) const { return finish(*start(args)); }
    // A run that names the test's records file.
    Ran update(std::vector<std::string> args) const {
        // The argument list is a copy, so extending it leaves the caller's list alone. Tests about
        // the default place or a bad records path call run() instead, since this switch would
        // override what they check.
        args.insert(args.end(), {"--records", records.string()});
        return run(args);
    }

    std::vector<json> stored(const fs::path& file) const {
        std::vector<json> out;
        // Parsing throws on a line that is not whole JSON, so a torn record fails the test instead
        // of being passed over.
        for (const std::string& line : lines(contentOf(file))) out.push_back(json::parse(line));
        return out;
    }

    fs::path records;
};

std::string thisUser() {
    // The effective user is looked up; without an entry in the user database the expected name is
    // empty.
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "";
}

std::string thisHost() {
    // The array starts zeroed and one byte less than its size is offered, so the name stays
    // terminated even if it is cut off.
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
}

// Every field against what the simulated logger is and what the run did.
TEST_F(CliRecords, ACompleteUpdateRecordsTheLoggerAsTheSimulatorIs) {
    // Default options: the class, version, platform and print expected below are the simulator's
    // defaults, and changing those means changing this test.
    sim::SimLogger logger;
    const Ran r = update({"--port", logger.slavePath(), "--note", kNote});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    const std::vector<json> all = stored(records);
    // Asserted rather than expected, because the next line indexes the first element.
    ASSERT_EQ(all.size(), 1u);
    const json& rec = all[0];
    EXPECT_EQ(rec["schema"], 1);
    // The pattern is that of a random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(rec["id"].get<std::string>(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << rec["id"];
    const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    EXPECT_TRUE(std::regex_match(rec["started"].get<std::string>(), utc)) << rec["started"];
    EXPECT_TRUE(std::regex_match(rec["finished"].get<std::string>(), utc)) << rec["finished"];
    // Both stamps have fixed width, run from year to millisecond and are in UTC, so comparing them
    // as text compares the times.
    EXPECT_LE(rec["started"].get<std::string>(), rec["finished"].get<std::string>());
    EXPECT_GT(rec["duration_s"].get<double>(), 2.7) << "the procedure's fixed pauses alone";
    EXPECT_EQ(rec["program"], (json{{"name", "ardel33-cli"}, {"platform", "linux"}}));
    EXPECT_EQ(rec["program_version"], ARDEL_EXPECTED_VERSION);
    EXPECT_EQ(rec["host"], thisHost());
    EXPECT_EQ(rec["user"], thisUser());
    EXPECT_EQ(rec["port"], logger.slavePath());
    EXPECT_TRUE(rec["adapter"].is_null()) << "a pseudo-terminal is not on USB";
    // The alias json is ordered_json, whose objects compare member by member in sequence, so this
    // checks the order of the keys as well as their values.
    EXPECT_EQ(rec["logger_before"], (json{{"class", 26133},
                                          {"class_name", "ARDEL33"},
                                          {"version", "3.80"},
                                          {"platform", 15},
                                          {"print", 19},
                                          {"bootloader_generation", 3},
                                          {"bootloader_version", "0.0"}}));
    // An embedded image has no file behind it, so path and digest are present but null.
    EXPECT_EQ(
        rec["image"],
        (json{{"source", "embedded"}, {"class", 26133}, {"version", "3.80"}, {"path", nullptr}, {"sha256", nullptr}}));
    EXPECT_EQ(rec["logger_after"], (json{{"class", 26133}, {"version", "3.80"}}));
    EXPECT_EQ(rec["outcome"], (json{{"code", 0}, {"text", kDone}, {"exit_status", 0}}));
    EXPECT_EQ(rec["restarts"], 0);
    EXPECT_EQ(rec["lines_programmed"], 1788);
    EXPECT_EQ(rec["read_info_only"], false);
    EXPECT_EQ(rec["note"], kNote);
}

// One way an attempt ends: the simulated logger's faults and the program's switches.
struct Attempt {
    const char* name;
    // Applied to the options before the simulator is built from them; null leaves the defaults.
    std::function<void(sim::SimOptions&)> logger;
    std::vector<std::string> args;  // besides --port and --records
    // Whether the settings file with the intern entry is written before the run.
    bool intern;
    // Serves both as the expected exit status and as the outcome code in the record; the two agree
    // for all endings in this table.
    int status;
    int restarts;
    std::function<void(const json&)> check;  // more about the record; may be empty
};

// Gives failure messages the name of the case; the struct holds functions, which have no readable
// printed form.
void PrintTo(const Attempt& a, std::ostream* os) { *os << a.name; }

// The fixture already descends from the test base class, so only the parameter interface is added.
// TestWithParam would bring in that base a second time.
class CliAttempt : public CliRecords, public ::testing::WithParamInterface<Attempt> {};

// As many records as attempts: one, with the outcome and exit status the program ended with.
TEST_P(CliAttempt, LeavesOneRecordOfHowItEnded) {
    const Attempt& a = GetParam();
    sim::SimOptions options;
    // The faults must be set before the next line, since the simulator takes its options when it
    // is constructed.
    if (a.logger) a.logger(options);
    sim::SimLogger logger(options);
    if (a.intern) enableInternMode();
    std::vector<std::string> args = {"--port", logger.slavePath()};
    args.insert(args.end(), a.args.begin(), a.args.end());
    const Ran r = update(args);
    ASSERT_EQ(r.status, a.status) << r.out << r.err;

    const std::vector<json> all = stored(records);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["outcome"]["code"], a.status);
    EXPECT_EQ(all[0]["outcome"]["exit_status"], r.status);
    ASSERT_FALSE(lines(r.out).empty());
    // Log lines look like "12-34-56 -> Process cancelled!". Dropping the first 8 characters
    // removes the time and leaves " -> " with the text, so the arrow is compared too.
    EXPECT_EQ(" -> " + all[0]["outcome"]["text"].get<std::string>(), lines(r.out).back().substr(8))
        << "the text the run ended with";
    EXPECT_EQ(all[0]["restarts"], a.restarts);
    if (a.check) a.check(all[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, CliAttempt,
    ::testing::Values(
        Attempt{"NotServed40",
                [](auto& o) { o.appClass = 26134; },
                {},
                false,
                40,
                0,
                [](const json& r) {
                    // The class is read and refused before the bootloader is entered: what was
                    // learned by then is kept, and what was not reached stays null or 0.
                    EXPECT_EQ(r["logger_before"]["class"], 26134);
                    EXPECT_TRUE(r["logger_before"]["bootloader_generation"].is_null()) << "never got there";
                    EXPECT_EQ(r["lines_programmed"], 0);
                    EXPECT_TRUE(r["logger_after"].is_null());
                }},
        Attempt{"ExceptionFlag41",
                [](auto& o) { o.exceptionFlagOn = {2}; },
                {},
                false,
                41,
                0,
                [](const json& r) { EXPECT_TRUE(r["logger_before"]["class"].is_null()); }},
        Attempt{"PulledCable11",
                [](auto& o) { o.hangUpAfterLine = 20; },
                {},
                false,
                11,
                0,
                [](const json& r) {
                    EXPECT_GE(r["lines_programmed"].get<int>(), 20);
                    EXPECT_LE(r["lines_programmed"].get<int>(), 21);
                    EXPECT_TRUE(r["logger_after"].is_null());
                }},
        Attempt{"InvalidInfoAnswer46",
                [](auto& o) {
                    // Five answers in a row are spoiled, and the run ends with 46 at once, without
                    // a restart.
                    o.badCrcOn = {5, 6, 7, 8, 9};
                },
                {},
                false,
                46,
                0,
                [](const json& r) {
                    // The generation is already known when the later information fails, so the
                    // record is filled in part: this field is set while the platform is null.
                    EXPECT_EQ(r["logger_before"]["bootloader_generation"], 3);
                    EXPECT_TRUE(r["logger_before"]["platform"].is_null());
                }},
        Attempt{"NoMatchingImage47",
                [](auto& o) { o.print = 20; },
                {},
                false,
                47,
                0,
                [](const json& r) { EXPECT_EQ(r["logger_before"]["print"], 20); }},
        Attempt{"WrongClassAfterRestart45",
                [](auto& o) { o.classAfterRestart = 26134; },
                {},
                false,
                45,
                0,
                [](const json& r) {
                    // Programming went through, yet the attempt counts as failed because another
                    // class answers after the restart. The record keeps that class, not the
                    // expected one.
                    EXPECT_EQ(r["logger_after"], (json{{"class", 26134}, {"version", "3.80"}}));
                    EXPECT_EQ(r["lines_programmed"], 1788);
                }},
        Attempt{"ReadInfoOnly70",
                nullptr,
                {"--read-info-only"},
                true,
                70,
                0,
                [](const json& r) {
                    // Information is read as far as the platform, but nothing is programmed. This
                    // ending has its own status, 70, and does not count as a completed update.
                    EXPECT_EQ(r["read_info_only"], true);
                    EXPECT_EQ(r["logger_before"]["platform"], 15);
                    EXPECT_EQ(r["lines_programmed"], 0);
                }},
        Attempt{"RestartThenSuccess",
                [](auto& o) {
                    // Five lost answers in a row cost the program one restart; the second run then
                    // gets its answers and completes with status 0.
                    o.dropAnswerOn = {2, 3, 4, 5, 6};
                },
                {},
                false,
                0,
                1,
                [](const json& r) {
                    // The count is that of one full pass, the same 1788 as in an update without
                    // restarts.
                    EXPECT_EQ(r["lines_programmed"], 1788);
                    EXPECT_EQ(r["logger_before"]["class"], 26133) << "read by the restarted run";
                }},
        Attempt{
            "GaveUpAfterARestart30", [](auto& o) { o.silent = true; }, {"--max-restarts", "1"}, false, 30, 1, nullptr},
        Attempt{"EchoAlwaysWrong44",
                [](auto& o) {
                    // The echo stays wrong on repetition, so repeating the line cannot help.
                    // Restarts are unbounded by default, and --max-restarts 0 lets the first
                    // failed run end the program with 44 instead of starting over.
                    o.wrongEchoLine = 0;
                    o.wrongEchoAlways = true;
                },
                {"--max-restarts", "0"},
                false,
                44,
                0,
                nullptr}),
    [](const ::testing::TestParamInfo<Attempt>& info) { return std::string(info.param.name); });

TEST_F(CliRecords, APortThatWillNotOpenIsAnAttemptToo) {
    // A path in the fresh directory that is never created, so opening it fails on any machine.
    const std::string port = (dir / "no-such-port").string();
    const Ran r = update({"--port", port});
    ASSERT_EQ(r.status, 10);
    const std::vector<json> all = stored(records);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["outcome"]["text"], "Aborted because serial port \"" + port + "\" is not ready!");
    EXPECT_EQ(all[0]["port"], port);
    // The logger_before object is still there, with a null class, although nothing was ever read.
    EXPECT_TRUE(all[0]["logger_before"]["class"].is_null());
}

TEST_F(CliRecords, ACancelIsRecorded) {
    sim::SimOptions slow;
    // The delay stretches programming, so that the signal arrives well before the last line.
    slow.programDelayMs = 2;
    sim::SimLogger logger(slow);
    // Started without waiting, because the signal has to reach a running program; the records
    // switch is therefore given by hand.
    auto p = start({"--port", logger.slavePath(), "--records", records.string()});
    // Seeing 10% proves that programming is under way. About a tenth of 1788 lines is 178, which
    // is why the lower bound of 100 below holds; the upper bound shows that the run stopped early.
    ASSERT_TRUE(p->waitForStdout("Progress 10%", kHangLimit)) << p->out();
    p->signal(SIGINT);
    const Ran r = finish(*p);
    ASSERT_EQ(r.status, 20) << r.out;
    const std::vector<json> all = stored(records);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["outcome"], (json{{"code", 20}, {"text", "Process cancelled!"}, {"exit_status", 20}}));
    EXPECT_GT(all[0]["lines_programmed"].get<int>(), 100);
    EXPECT_LT(all[0]["lines_programmed"].get<int>(), 1788);
}

// An update file: its name as given and its digest, against sha256sum.
TEST_F(CliRecords, AnUpdateFileIsRecordedWithItsDigest) {
    enableInternMode();
    sim::SimLogger logger;
    // Reading the information is enough here: the image is chosen and recorded although no line is
    // programmed.
    const Ran r = update({"--port", logger.slavePath(), "--file", ARDEL_FIRMWARE_FILE, "--read-info-only"});
    ASSERT_EQ(r.status, 70) << r.err;
    // An independent tool computes the expected digest, so a mistake in the program's own hashing
    // cannot hide. Its output starts with the 64 hex digits, followed by the file name, hence the
    // substr below.
    CliProcess digest("/usr/bin/sha256sum", {ARDEL_FIRMWARE_FILE}, {});
    ASSERT_EQ(digest.wait(kHangLimit), 0);
    const std::vector<json> all = stored(records);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["image"], (json{{"source", "file"},
                                     {"class", 26133},
                                     {"version", "3.80"},
                                     {"path", ARDEL_FIRMWARE_FILE},
                                     {"sha256", digest.out().substr(0, 64)}}));
}

// The records of a program that is given no file: the setting's, else the default place; none
// with --no-records. The note comes from the item note:, or from --note before it.
TEST_F(CliRecords, WhereTheRecordsGoAndTheirNote) {
    // A port that will not open still leaves a record, so these runs need no simulator.
    const std::string port = (dir / "no-such-port").string();
    // Follows from XDG_DATA_HOME in environment(). Neither the data folder nor the one inside it
    // exists beforehand; the program has to create both.
    const fs::path defaultPlace = dir / "data" / "ardel33-update" / "records.jsonl";
    // Uses run(), because update() would name a records file and bypass the default place.
    ASSERT_EQ(run({"--port", port, "note:from the item"}).status, 10);
    ASSERT_EQ(run({"--port", port, "note:from the item", "--note", "from the option"}).status, 10);
    ASSERT_EQ(run({"--port", port, "--no-records"}).status, 10);
    const std::vector<json> atDefault = stored(defaultPlace);
    // Three runs, two records. In the second one the item and the option both give a note, and the
    // option wins.
    ASSERT_EQ(atDefault.size(), 2u) << "the folder is made; --no-records adds nothing";
    EXPECT_EQ(atDefault[0]["note"], "from the item");
    EXPECT_EQ(atDefault[1]["note"], "from the option");

    enableInternMode("records=" + (dir / "bench.jsonl").string() + "\n");
    ASSERT_EQ(run({"--port", port}).status, 10);
    EXPECT_EQ(stored(dir / "bench.jsonl").size(), 1u) << "the setting names the file";
    // Still two: a run whose settings name a file writes there instead of, not in addition to, the
    // default place.
    EXPECT_EQ(stored(defaultPlace).size(), 2u);
}

// The update completes; the output says once, before the outcome, why there is no record.
TEST_F(CliRecords, ARecordsFileThatCannotBeWrittenChangesNothingButTheLog) {
    sim::SimLogger logger;
    // The directory itself is given as the records file. It exists but cannot be opened for
    // writing, which fails at opening.
    const Ran r = run({"--port", logger.slavePath(), "--records", dir.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> texts;
    // Cuts the whole stamp: 8 characters of time and 4 of " -> ".
    for (const std::string& line : lines(r.out)) texts.push_back(line.substr(12));
    const std::string told = "Service record not written: cannot open \"" + dir.string() + "\": Is a directory";
    ASSERT_EQ(std::count(texts.begin(), texts.end(), told), 1) << r.out;
    ASSERT_GE(texts.size(), 2u);
    // The notice stands directly before the outcome, so the last line of the output remains the
    // outcome even when the record fails.
    EXPECT_EQ(texts[texts.size() - 2], told);
    EXPECT_EQ(texts.back(), kDone);
    // Asks the simulator itself, not the program's output, whether the update took effect and the
    // logger left its bootloader.
    EXPECT_EQ(logger.applicationClass(), 26133);
    EXPECT_FALSE(logger.inBootloader());
}

TEST_F(CliRecords, ARecordNotWrittenIsAJsonEventAndOnStderrWhenQuiet) {
    const std::string port = (dir / "no-such-port").string();
    // /dev/full can be opened but refuses writes with "No space left on device", so this covers
    // the failure at writing, where the test above covers the one at opening.
    const Ran json = run({"--port", port, "--records", "/dev/full", "--json"});
    EXPECT_EQ(json.status, 10);
    std::vector<std::string> kinds;
    std::string reason;
    for (const std::string& line : lines(json.out)) {
        // The variable json hides the alias of the same name, but before :: only types and
        // namespaces are considered, so this still calls the parser.
        const auto event = json::parse(line);
        kinds.push_back(event["event"]);
        if (event["event"] == "record_not_written") reason = event["reason"];
    }
    ASSERT_EQ(std::count(kinds.begin(), kinds.end(), "record_not_written"), 1);
    // Compares positions: the event about the record must come before the outcome event.
    EXPECT_LT(std::find(kinds.begin(), kinds.end(), "record_not_written"),
              std::find(kinds.begin(), kinds.end(), "outcome"));
    EXPECT_EQ(reason, "cannot write to \"/dev/full\": No space left on device");

    const Ran quiet = run({"--port", port, "--records", "/dev/full", "-q"});
    EXPECT_EQ(quiet.status, 10);
    // Position 0 means that stderr starts with this text.
    EXPECT_EQ(quiet.err.find("ardel33-cli: Service record not written: cannot write to \"/dev/full\""), 0u)
        << quiet.err;
    EXPECT_EQ(lines(quiet.out).size(), 1u) << "still only the last line on stdout";
}

// Python's csv module reads the export back, commas, quotes, a line break and text outside ASCII
// in the note and in the file's name included; with ';' as well.
TEST_F(CliRecords, TheCsvExportReadsBackInPython) {
    enableInternMode();
    // Commas, quotes, a line break and letters outside ASCII are all legal in a Linux file name,
    // so image.path gets the same trial as the note.
    const fs::path folder = dir / "fw, \"new\"\nÄ測";
    fs::create_directories(folder);
    const fs::path file = folder / "v3.80.upd";
    fs::copy_file(ARDEL_FIRMWARE_FILE, file);
    sim::SimLogger logger;
    ASSERT_EQ(
        update({"--port", logger.slavePath(), "--file", file.string(), "--read-info-only", "--note", kNote}).status,
        70);
    // A second record in which most logger fields are null, so the export also has to cope with
    // missing values.
    ASSERT_EQ(update({"--port", (dir / "no-such-port").string()}).status, 10);

    for (const std::string separator : {",", ";"}) {
        SCOPED_TRACE("separator " + separator);
        std::vector<std::string> args = {"--records-export", "csv", "--records", records.string()};
        // The comma pass leaves the switch out and so tests the default separator.
        if (separator == ";") args.insert(args.end(), {"--separator", ";"});
        const Ran exported = run(args);
        ASSERT_EQ(exported.status, 0) << exported.err;
        // rfind with start 0 checks for a prefix: the UTF-8 byte order mark, then the first two
        // column names.
        EXPECT_EQ(exported.out.rfind("\xEF\xBB\xBF"
                                     "schema" +
                                         separator + "id" + separator,
                                     0),
                  0u);
        EXPECT_EQ(exported.out.substr(exported.out.size() - 2), "\r\n");
        const fs::path csv = dir / "export.csv";
        // Binary, so that the exported line ends reach Python unchanged; the temporary stream is
        // closed before Python opens the file.
        std::ofstream(csv, std::ios::binary) << exported.out;

        // newline='' leaves line breaks inside quoted fields to the csv module, and utf-8-sig
        // drops the byte order mark, which would otherwise stick to the name of the first column.
        // With -c, sys.argv[1] is the first argument after the script, here the file, and
        // sys.argv[2] the separator.
        CliProcess python("/usr/bin/python3",
                          {"-c",
                           "import csv, json, sys\n"
                           "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                           "    print(json.dumps(list(csv.DictReader(f, delimiter=sys.argv[2]))))\n",
                           csv.string(), separator},
                          {});
        ASSERT_EQ(python.wait(kHangLimit), 0) << python.err();
        const json rows = json::parse(python.out());
        ASSERT_EQ(rows.size(), 2u);
        const json& first = rows[0];
        EXPECT_EQ(first["note"], kNote);
        EXPECT_EQ(first["image.path"], file.string());
        EXPECT_EQ(first["image.source"], "file");
        // CSV has no types, so numbers and truth values come back as text, and a null such as the
        // missing adapter as an empty field.
        EXPECT_EQ(first["outcome.code"], "70");
        EXPECT_EQ(first["outcome.text"], "Only read update info!");
        EXPECT_EQ(first["logger_before.version"], "3.80");
        EXPECT_EQ(first["read_info_only"], "true");
        EXPECT_EQ(first["adapter.vid"], "");
        EXPECT_TRUE(std::regex_match(first["started_local"].get<std::string>(),
                                     std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
        EXPECT_EQ(rows[1]["outcome.code"], "10");
        EXPECT_EQ(rows[1]["outcome.text"],
                  "Aborted because serial port \"" + (dir / "no-such-port").string() + "\" is not ready!");
        // The decimal mark depends on the separator: no point may appear with ';' and no comma
        // with ','.
        EXPECT_EQ(first["duration_s"].get<std::string>().find(separator == ";" ? '.' : ','), std::string::npos);
    }
}

// The JSON export passes the records on as they are stored; what is no record is named once on
// stderr and skipped; --since keeps the later ones.
TEST_F(CliRecords, TheJsonExportSkipsWhatIsNoRecordAndSaysWhichLines) {
    const std::string port = (dir / "no-such-port").string();
    ASSERT_EQ(update({"--port", port}).status, 10);
    ASSERT_EQ(update({"--port", port}).status, 10);
    // Taken before the foreign lines are added, so it holds exactly the two good records.
    const std::string whole = contentOf(records);
    std::ofstream(records, std::ios::app | std::ios::binary) << "{\"event\":\"log\"}\nnot json\n"
                                                             << whole.substr(0, 50);

    const Ran exported = run({"--records-export", "json", "--records", records.string()});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // Equal byte for byte: the records are not parsed and written anew in another form. Skipped
    // lines do not change the status either.
    EXPECT_EQ(exported.out, whole);
    EXPECT_EQ(exported.err, "ardel33-cli: " + records.string() +
                                ": skipped 3 lines that are no whole service record (torn or foreign): 3, 4, 5\n");

    // A start date later than both records leaves an empty output and still counts as success.
    const Ran later = run({"--records-export", "json", "--records", records.string(), "--since", "2999-01-01"});
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.out, "");
    // The date may also carry a Z.
    const Ran earlier = run({"--records-export", "json", "--records", records.string(), "--since", "2000-01-01Z"});
    EXPECT_EQ(earlier.out, whole);
}

TEST_F(CliRecords, ExportMistakesAndAFileWithoutRecordsYet) {
    // A records file that does not exist yet is no mistake: the status is 0, and the remark goes
    // to stderr so that stdout stays a valid table.
    const Ran none = run({"--records-export", "csv", "--records", (dir / "none.jsonl").string()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(lines(none.out).size(), 1u) << "the header only";
    EXPECT_NE(none.err.find("no service records yet"), std::string::npos) << none.err;

    // Each row pairs a command line with a piece of the message it must cause. The row with --port
    // ends as a usage mistake, not with 10, so the contradiction is found before the port is
    // tried. The last row has correct switches but a directory where a file is needed.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } mistakes[] = {
        {{"--records-export", "xml"}, "csv or json"},
        {{"--records-export", "csv", "--since", "last week"}, "--since"},
        {{"--records-export", "json", "--separator", ";"}, "--separator"},
        {{"--records-export", "csv", "--separator", "ab"}, "--separator"},
        {{"--since", "2021-05-04"}, "--since goes with --records-export"},
        {{"--port", "x", "--records", "a.jsonl", "--no-records"}, "exclude each other"},
        {{"--records-export", "csv", "--records", dir.string()}, "cannot read the records file"},
    };
    for (const auto& m : mistakes) {
        const Ran r = run(m.args);
        EXPECT_EQ(r.status, kExitUsage) << m.args.front() << ": " << r.err;
        EXPECT_NE(r.err.find(m.says), std::string::npos) << r.err;
        // Nothing may reach stdout, where a caller would take it for exported data.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
}  // namespace ardel::cli::test

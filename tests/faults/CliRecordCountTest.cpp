// ardel33-cli through seeded fault scenarios, every run keeping its service record in one file:
// as many records as attempts, and each says how its attempt ended (outcome, exit status,
// restarts) as the program's own output did. ARDEL_FAULT_SEED chooses the scenarios as for the
// fault matrix; ARDEL_CLI_FAULT_COUNT how many (a failure prints its replay).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scenario.h"
#include "sim/SimLogger.h"
#include "tests/common/CliProcess.h"
#include "tests/common/TempDir.h"

namespace ardel::faults {
namespace {

using json = nlohmann::json;
using cli::test::CliProcess;

constexpr uint64_t kDefaultSeed = 20210504;
constexpr uint64_t kDefaultCount = 16;                  // among them restarts after a wrong echo and after silence
constexpr auto kHangLimit = std::chrono::seconds(120);  // only catches a hang
const char* const kMaxRestarts = "2";

uint64_t fromEnvironment(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

std::vector<json> jsonLines(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// What the program said about its attempt: its outcome event and how many restarts it made.
struct Said {
    json outcome;
    int restarts = 0;
};

Said said(const std::string& out) {
    Said s;
    for (const json& e : jsonLines(out)) {
        if (e["event"] == "outcome") s.outcome = e;
        if (e["event"] == "restart") ++s.restarts;
    }
    return s;
}

class CliRecordCount : public TempDirTest {};

TEST_F(CliRecordCount, RecordsAreAsManyAsAttemptsAndSayHowEachEnded) {
    const uint64_t seed = fromEnvironment("ARDEL_FAULT_SEED", kDefaultSeed);
    const uint64_t count = fromEnvironment("ARDEL_CLI_FAULT_COUNT", kDefaultCount);
    const std::string records = (dir / "records.jsonl").string();
    std::vector<Said> attempts;
    for (uint64_t i = 0; i < count; ++i) {
        const Scenario s = makeScenario(seed + i);
        SCOPED_TRACE("seed " + std::to_string(s.seed) + ": " + s.description + "\nreplay: ARDEL_FAULT_SEED=" +
                     std::to_string(s.seed) + " ARDEL_CLI_FAULT_COUNT=1 faults_cli_records_tests");
        sim::SimLogger logger(s.sim);
        CliProcess p(ARDEL_CLI_PATH,
                     {"--port", logger.slavePath(), "--json", "--max-restarts", kMaxRestarts, "--records", records},
                     {});
        if (s.cancelAfter) {
            std::this_thread::sleep_for(*s.cancelAfter);
            p.signal(SIGINT);
        }
        const std::optional<int> status = p.wait(kHangLimit);
        ASSERT_TRUE(status) << "the program hung";
        attempts.push_back(said(p.out()));
        ASSERT_TRUE(attempts.back().outcome.is_object()) << "no outcome shown: " << p.out() << p.err();
        std::printf("seed %llu: %s -> exit %d after %d restarts\n", static_cast<unsigned long long>(s.seed),
                    s.description.c_str(), *status, attempts.back().restarts);
    }

    std::ifstream in(records);
    std::stringstream content;
    content << in.rdbuf();
    const std::vector<json> stored = jsonLines(content.str());
    ASSERT_EQ(stored.size(), attempts.size()) << "records = attempts";
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i));
        EXPECT_EQ(stored[i]["outcome"]["code"], attempts[i].outcome["code"]);
        EXPECT_EQ(stored[i]["outcome"]["text"], attempts[i].outcome["text"]);
        EXPECT_EQ(stored[i]["outcome"]["exit_status"], attempts[i].outcome["exit_status"]);
        EXPECT_EQ(stored[i]["restarts"], attempts[i].restarts);
    }
}

}  // namespace
}  // namespace ardel::faults

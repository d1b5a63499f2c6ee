// The command line's texts without a run: the text view's choices, the port listing, the help.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/PortListing.h"
#include "cli/ProgressDisplay.h"
#include "cli/TextView.h"
#include "engine/OutcomeTable.h"

namespace ardel::cli {
namespace {

// A temporary file standing for stdout or stderr, read back whole.
class Captured {
public:
    Captured() : FFile(std::tmpfile()) {}
    // Closing also deletes the file, as tmpfile() promises.
    ~Captured() { std::fclose(FFile); }
    std::FILE* file() const { return FFile; }
    // Flushing first brings in what is still buffered. The reading restarts at the beginning each
    // time, so repeated calls return the whole text again.
    std::string text() const {
        std::fflush(FFile);
        std::rewind(FFile);
        std::string s;
        // The character is kept as an int, so that a byte 0xFF is not taken for the end of the
        // file.
        for (int c; (c = std::fgetc(FFile)) != EOF;) s += static_cast<char>(c);
        return s;
    }

private:
    std::FILE* FFile;
};

// The lines of a text without their "hh-nn-ss -> " stamps.
std::vector<std::string> unstamped(const std::string& text) {
    std::vector<std::string> lines;
    const std::regex stamped(R"((\d\d-\d\d-\d\d -> )(.*))");
    size_t start = 0;
    // Only lines closed by a line break are returned; a remainder after the last one is dropped.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::smatch m;
        const std::string line = text.substr(start, end - start);
        // "12-00-01 -> Progress 1%" becomes "Progress 1%". A line without a stamp is marked
        // instead of passed through, so a missing stamp fails the comparison.
        lines.push_back(std::regex_match(line, m, stamped) ? m[2].str() : "unstamped: " + line);
    }
    return lines;
}

struct ViewCase {
    const char* what;
    // The first flag is quiet and the second allows progress lines, as the three cases below show;
    // with quiet set, the second has no visible effect.
    TextOptions options;
    std::vector<std::string> lines;
};

// Makes a failing case show its description instead of the raw bytes of the struct.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.what; }

class TextViewLines : public ::testing::TestWithParam<ViewCase> {};

// One run as the controller shows it: start, a class line, two progress steps, the outcome.
TEST_P(TextViewLines, PrintsWhatItsOptionsAllow) {
    Captured out, err, barOut;
    // The bar is enabled but draws into a file of its own, so its redrawing cannot mix with the
    // lines under test.
    ProgressDisplay bar(barOut.file(), true);
    TextView view(out.file(), err.file(), bar, "ttyUSB0", false, GetParam().options);
    view.addLog("Start at serial port \"ttyUSB0\"");
    view.setRunning(true);
    view.addLog("Class 26133 [ARDEL33]");
    for (int percent : {1, 2}) {
        // The progress line and the bar are fed by separate calls, which is why the options can
        // drop the line while the bar goes on moving.
        view.addProgressLog("Progress " + std::to_string(percent) + "%");
        view.setProgress(percent);
    }
    view.setRunning(false);
    // The expected lists hold this text once, although finished() gets it as well, so the two
    // calls together must print a single line.
    view.showInfo("Aborted because conversion error!");  // a text the window only shows in its box
    // 43 appears twice, as the outcome's code and as the exit status.
    view.finished({RunResult::Ending::Failed, 43, "Aborted because conversion error!"}, 43);

    EXPECT_EQ(unstamped(out.text()), GetParam().lines) << GetParam().what;
    EXPECT_EQ(err.text(), "") << GetParam().what;
    EXPECT_NE(barOut.text().find("]   2%"), std::string::npos) << "the bar is drawn in every mode";
}

INSTANTIATE_TEST_SUITE_P(Modes, TextViewLines,
                         ::testing::Values(ViewCase{"on a pipe",
                                                    {false, true},
                                                    {"Start at serial port \"ttyUSB0\"", "Class 26133 [ARDEL33]",
                                                     "Progress 1%", "Progress 2%",
                                                     "Aborted because conversion error!"}},
                                           ViewCase{"bar on the same terminal",
                                                    {false, false},
                                                    {"Start at serial port \"ttyUSB0\"", "Class 26133 [ARDEL33]",
                                                     "Aborted because conversion error!"}},
                                           ViewCase{"quiet", {true, true}, {"Aborted because conversion error!"}}));

TEST(TextView, APortFailureGoesToStderr) {
    Captured out, err, barOut;
    ProgressDisplay bar(barOut.file(), false);
    // Quiet is set, and the explanation must still appear, on stderr with the program's name in
    // front and without a time stamp.
    TextView view(out.file(), err.file(), bar, "ttyUSB0", false, {true, true});
    view.explainPortFailure({PortOpenFailure::InUse, 11, "busy"}, "Serial port \"ttyUSB0\" is in use.");
    EXPECT_EQ(err.text(), "ardel33-cli: Serial port \"ttyUSB0\" is in use.\n");
    EXPECT_EQ(out.text(), "");
}

PortDescription ftdi() {
    // The last value marks a port as offered, shown as an asterisk in the listing.
    return {"ttyUSB0", "ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART", "A10K3Z7Q", "usb-FTDI_X-if00-port0",
            true};
}

TEST(PortListing, DescribesWhatIsKnownAndMarksTheOffered) {
    EXPECT_EQ(describePort(ftdi()),
              "* ttyUSB0  FTDI FT232R USB UART, USB 0403:6001, serial number A10K3Z7Q, "
              "/dev/serial/by-id/usb-FTDI_X-if00-port0, driver ftdi_sio");
    // Empty fields vanish together with their labels and commas. A port that is not offered gets a
    // blank instead of the asterisk, so the names stay aligned.
    EXPECT_EQ(describePort({"ttyS0", "serial8250", "", "", "", "", "", "", false}), "  ttyS0  driver serial8250");
    EXPECT_EQ(describePort({"COM3", "", "", "", "", "", "", "", false}), "  COM3");
}

TEST(PortListing, NamesOnlyOnStdoutAndAHintWhenNothingIsOffered) {
    Captured out, err;
    EXPECT_EQ(printPorts({"ttyUSB0", "ttyUSB1"}, out.file(), err.file()), 0);
    EXPECT_EQ(out.text(), "ttyUSB0\nttyUSB1\n");
    EXPECT_EQ(err.text(), "");

    Captured noneOut, noneErr;
    // Finding no port is no failure: the status stays 0 and the advice goes to stderr.
    EXPECT_EQ(printPorts({}, noneOut.file(), noneErr.file()), 0);
    EXPECT_EQ(noneOut.text(), "") << "scripts read an empty list as before";
    EXPECT_NE(noneErr.text().find("--list-ports --all"), std::string::npos) << noneErr.text();
    EXPECT_NE(noneErr.text().find("offered are"), std::string::npos) << noneErr.text();

    Captured allOut, allErr;
    EXPECT_EQ(printAllPorts({ftdi()}, allOut.file(), allErr.file()), 0);
    EXPECT_EQ(allOut.text(), describePort(ftdi()) + "\n");
    // The legend goes to stderr, so that stdout holds nothing but the ports.
    EXPECT_NE(allErr.text().find("* marks"), std::string::npos);
}

// Every status the program can end with is explained in --help.
TEST(Help, ListsEveryExitStatusInWords) {
    std::set<int> statuses = {kExitCompleted, kExitFatal, kExitUsage};
    // Collects the statuses by trying all codes from 0 to 100. Codes without a text of their own
    // collapse into kExitFatal, which the set already holds.
    for (int code = 0; code <= 100; ++code) statuses.insert(exitStatusForOutcome(code));
    // Needed separately, because exitStatusForOutcome() turns 30 into the fatal status, so the
    // loop above cannot find it.
    statuses.insert(exitStatusFor({RunResult::Ending::RestartsExhausted, 30, ""}));
    statuses.insert(exitStatusFor({RunResult::Ending::RestartsExhausted, 44, ""}));
    const std::string help = usageText();
    for (int status : statuses) {
        // Spaces before the number and two after it keep 1 from matching inside 11, and the
        // lower-case word demands an explanation, not just the number.
        const std::regex line("\\n +" + std::to_string(status) + "  [a-z]+[^\\n]+\\n");
        EXPECT_TRUE(std::regex_search(help, line)) << "exit status " << status << " not explained";
    }
}

// The outcomes' statuses follow the program's own, in the table's words and order.
TEST(Help, TakesTheOutcomesFromTheirTable) {
    std::string expected;
    for (const OutcomeRow& row : outcomeRows()) {
        const std::string number = std::to_string(row.code);
        // Numbers are right-aligned in four columns: code 10 gets 4 - 2 = 2 spaces. The
        // subtraction is unsigned, so a code must not be longer than four characters.
        expected += std::string(4 - number.size(), ' ') + number + "  " + row.meaning + "\n";
    }
    const std::string help = usageText();
    // Guards the subtraction below, which would wrap around if the help were shorter than the
    // table.
    ASSERT_GE(help.size(), expected.size());
    // Compares the tail of the help, so the outcome table must stay its last part; text added
    // after it fails here.
    EXPECT_EQ(help.substr(help.size() - expected.size()), expected);
    EXPECT_NE(help.find("\n   1  an unexpected failure (\"" + std::string(kFatalText) + "\")\n"), std::string::npos);
}

}  // namespace
}  // namespace ardel::cli

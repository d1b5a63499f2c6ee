// The service records' table both windows show: the rows of odd records, newest first, the line
// that says what was skipped; and "Save as CSV..." writing the export's bytes or telling why not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontend/RecordsExport.h"
#include "frontend/RecordsSave.h"
#include "frontend/RecordsTable.h"
#include "tests/common/TempDir.h"

namespace ardel {
namespace {

// A whole attempt with an update file, a restart and a note of two lines outside ASCII.
const std::string kComplete =
    R"({"schema":1,"id":"a","started":"2021-05-04T10:52:20.123Z","port":"ttyUSB0",)"
    R"("adapter":{"vid":"0403","pid":"6001","serial":"A10K3Z7Q","location":"1-1.4"},)"
    R"("logger_before":{"class":26133,"class_name":"ARDEL33","version":"3.50","bootloader_version":"3.0"},)"
    R"("image":{"source":"file","version":"3.80"},"logger_after":{"class":26133,"version":"3.80"},)"
    R"("outcome":{"code":0,"text":"Update ARDEL33 V3.80 succesfully completed."},"restarts":1,)"
    R"("note":"label 4711\r\nŁódź, 測試"})";
// Ended before the port opened: null where the run did not get.
const std::string kPortFailure =
    R"({"schema":1,"id":"b","started":"2021-05-04T12:00:00.000Z","port":"COM9","adapter":null,)"
    R"("logger_before":{"class":null,"class_name":null,"version":null,"bootloader_version":null},)"
    R"("image":{"source":"embedded","version":null},"logger_after":null,)"
    R"("outcome":{"code":10,"text":"Aborted because serial port \"COM9\" is not ready!"},"restarts":0,"note":""})";
// A logger found in its bootloader, through an adapter without a serial number; started first.
const std::string kInBootloader =
    R"({"schema":1,"id":"c","started":"2021-05-04T08:00:00.000Z","port":"ttyUSB1",)"
    R"("adapter":{"vid":"0403","pid":"6001","serial":"","location":"1-2"},)"
    R"("logger_before":{"class":null,"class_name":null,"version":null,"bootloader_version":"3.0"},)"
    R"("image":{"source":"embedded","version":"3.80"},"logger_after":null,)"
    R"("outcome":{"code":30,"text":"Gave up after 3 restarts because of communication errors!"},"restarts":3,"note":"x"})";
// Starts at the same moment as kInBootloader, so only the place in the file can order the two. It
// also lacks most fields altogether, where kPortFailure has them as null: both must give empty
// cells.
const std::string kSameStartLater =
    R"({"schema":1,"id":"d","started":"2021-05-04T08:00:00.000Z","port":"ttyUSB2","outcome":{"code":20}})";
// Valid JSON, but without schema, id or start, so it must count as skipped and not as a record.
const std::string kForeign = R"({"event":"log","text":"Version 3.50"})";

using Rows = std::vector<RecordsRow>;
// The cells in order: local start, port, adapter serial, logger before, image, logger after,
// outcome, restarts, note. "(file)" follows the version because image.source is file; an embedded
// image, as in kInBootloaderRow, gets the bare version. The CR LF in the note becomes " / ", which
// keeps the row on one line.
const RecordsRow kCompleteRow = {"2021-05-04 12:52:20",
                                 "ttyUSB0",
                                 "A10K3Z7Q",
                                 "ARDEL33 3.50",
                                 "3.80 (file)",
                                 "3.80",
                                 "0: Update ARDEL33 V3.80 succesfully completed.",
                                 "1",
                                 "label 4711 / Łódź, 測試"};
// Nulls turn into empty cells, the embedded image without a version included, while 0 restarts is
// a value and is shown.
const RecordsRow kPortFailureRow = {
    "2021-05-04 14:00:00", "COM9", "", "", "", "", "10: Aborted because serial port \"COM9\" is not ready!", "0", ""};
// With a bootloader version but no class, the cell names the bootloader instead of the logger. An
// empty adapter serial leaves its cell empty; the location does not take its place.
const RecordsRow kInBootloaderRow = {"2021-05-04 10:00:00",
                                     "ttyUSB1",
                                     "",
                                     "bootloader 3.0",
                                     "3.80",
                                     "",
                                     "30: Gave up after 3 restarts because of communication errors!",
                                     "3",
                                     "x"};
// The outcome has a code but no text: the colon stays and the blank after it goes. Missing
// restarts give an empty cell, not 0.
const RecordsRow kSameStartLaterRow = {"2021-05-04 10:00:00", "ttyUSB2", "", "", "", "", "20:", "", ""};

struct TableCase {
    const char* name;
    std::optional<std::string> content;  // none: no records file yet
    Rows rows;
    std::string status;  // "FILE" stands for the file's name
};

// The temporary folder comes from the base class, so the overrides have to call its SetUp and
// TearDown, first on the way in and last on the way out. The zone is fixed because the first
// column is local time: 08:00 UTC reads 10:00.
class RecordsTableFile : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
        TempDirTest::TearDown();
    }
};

// Replaces the first FILE and leaves a status without one as it is. The check is needed because
// replace throws when the position is npos.
std::string withFile(std::string status, const std::string& file) {
    const size_t at = status.find("FILE");
    if (at != std::string::npos) status.replace(at, 4, file);
    return status;
}

TEST_F(RecordsTableFile, RowsNewestFirstAndTheLinesSkipped) {
    // The singular wording for one line; the case with two lines spells out the plural. With
    // nothing skipped, the status ends after the file's name.
    const std::string skipped = "skipped 1 line that is no whole service record (torn or foreign): ";
    const TableCase cases[] = {
        {"a torn last line",
         kComplete + "\n" + kPortFailure + "\n" + kComplete.substr(0, 90),
         {kPortFailureRow, kCompleteRow},
         "2 records in FILE; " + skipped + "3"},
        {"written out of start order, a foreign line between",
         kComplete + "\n" + kPortFailure + "\n" + kForeign + "\n" + kInBootloader + "\n",
         {kPortFailureRow, kCompleteRow, kInBootloaderRow},
         "3 records in FILE; " + skipped + "3"},
        {"the same start: the later line first, CR LF line ends",
         kInBootloader + "\r\n" + kSameStartLater + "\r\n",
         {kSameStartLaterRow, kInBootloaderRow},
         "2 records in FILE"},
        {"several lines skipped",
         kForeign + "\n" + kComplete + "\n" + "not json\n",
         {kCompleteRow},
         "1 record in FILE; skipped 2 lines that are no whole service record (torn or foreign): 1, 3"},
        {"an empty file", "", {}, "0 records in FILE"},
        {"no records file yet", std::nullopt, {}, "No service records yet in FILE."},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir / "records.jsonl").string();
        // The cases share one file name, so the previous case's file has to go: otherwise "no
        // records file yet" would find the empty file of the case before it. remove accepts that
        // there is none.
        std::filesystem::remove(file);
        if (c.content) write("records.jsonl", *c.content);
        const RecordsTable table = recordsTableOf(file);
        EXPECT_EQ(table.rows, c.rows);
        EXPECT_EQ(table.status, withFile(c.status, file));
        // Skipped lines must be missing here as well as from the rows, or a saved file would hold
        // more than the table shows.
        EXPECT_EQ(table.records.size(), c.rows.size());  // what "Save as CSV..." writes
    }
}

// saveRecordsClicked reaches the user through two callbacks: one gets a suggested name and returns
// the chosen path, the other shows a message. The lambda catches answer by reference, so each
// assignment to it decides what the next click meets.
TEST_F(RecordsTableFile, SaveWritesTheExportsBytesOrTellsWhyNot) {
    const RecordsTable table = recordsTableOf(write("records.jsonl", kComplete + "\n" + kPortFailure + "\n"));
    ASSERT_EQ(table.records.size(), 2u);
    std::vector<std::string> suggested, told;
    std::string answer;
    const RecordsSaving saving{[&](const std::string& name) {
                                   suggested.push_back(name);
                                   return answer;
                               },
                               [&](const std::string& text) { told.push_back(text); }};

    // An empty path ends the save in silence: the name was asked for, but no message follows.
    answer = "";  // cancelled
    saveRecordsClicked(table.records, saving);
    EXPECT_EQ(suggested, std::vector<std::string>{"records.csv"});
    EXPECT_TRUE(told.empty());

    answer = (dir / "Łódź.csv").string();
    // The chosen name is already taken. The comparison of all bytes below fails if anything of the
    // old content survives.
    write("Łódź.csv", "an older, longer file that is replaced whole\n");
    saveRecordsClicked(table.records, saving);
    EXPECT_TRUE(told.empty());
    std::ifstream saved(answer, std::ios::binary);
    // Binary mode and istreambuf_iterator hand over the bytes as they are, so the byte-order mark
    // and each CR LF take part in the comparison.
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, recordsCsv(table.records));

    // Saving does not make a missing folder. Nothing was told before this click, so comparing the
    // whole list also rules out a second message.
    answer = (dir / "no-such-folder" / "records.csv").string();
    saveRecordsClicked(table.records, saving);
    EXPECT_EQ(told, std::vector<std::string>{"The service records were not saved: cannot open \"" + answer +
                                             "\": No such file or directory"});
}

}  // namespace
}  // namespace ardel

// Reading the records back and exporting them: which lines are records, the CSV a spreadsheet
// opens (byte-order mark, CR LF, quoting, flattened columns, local time beside UTC, a decimal
// comma with ';'), the JSON lines, and --since.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "frontend/RecordsExport.h"
#include "frontend/RecordsReader.h"
#include "frontend/ServiceRecord.h"

namespace ardel {
namespace {

// Two records as the programs write them: one complete, one that ended before the logger answered.
ServiceRecord complete() {
    // The path and the note carry commas, quotes, a line break and letters outside ASCII, so this
    // one record exercises quoting and encoding. The CSV test compares them byte for byte: a
    // change here must be carried into its expected text.
    ServiceRecord r;
    r.id = "1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    r.started = RecordTime(std::chrono::milliseconds(1620125540123));  // 2021-05-04T10:52:20.123Z
    r.finished = r.started + std::chrono::milliseconds(524250);
    // Set on its own beside the two times: 524250 ms is 8 min 44.250 s, which takes 10:52:20.123
    // to 11:01:04.373 and appears in the CSV as 524.250.
    r.duration = std::chrono::milliseconds(524250);
    r.program = "ardel33-cli";
    r.platform = "linux";
    r.programVersion = "2021.5.4";
    r.host = "bench-3";
    r.user = "tech";
    r.port = "ttyUSB0";
    r.adapter = AdapterIdentity{"0403", "6001", "A10K3Z7Q", "1-1.4"};
    r.before.deviceClass = 26133;
    // The high byte is the major and the low byte the minor number, both plain binary: 0x50 is 80,
    // so 0x0350 comes out as 3.80, not 3.50.
    r.before.version = 0x0350;
    r.before.bootloaderGeneration = 3;
    r.before.bootloaderVersion = 0;
    r.before.platform = 15;
    r.before.print = 19;
    r.image = {true, 26133, "3.80", "/home/tech/fw, \"new\"\nÄ測.upd", std::string(64, 'e')};
    r.after = LoggerAfterRestart{26133, 0x0350};
    r.outcome = {0, "Update ARDEL33 V3.80 succesfully completed.", 0};
    r.linesProgrammed = 1788;
    r.note = "label 4711, \"blue\" case\nsecond line, Łódź";
    return r;
}

// Sets no host, user, adapter, logger identity or image, so the defaults of ServiceRecord decide
// what those fields become. The duration keeps its default too and is expected as 0.000.
ServiceRecord portFailure() {
    ServiceRecord r;
    r.id = "00000000-0000-4000-8000-000000000002";
    r.started = RecordTime(std::chrono::milliseconds(1620129600000));  // 2021-05-04T12:00:00.000Z
    r.finished = r.started;
    r.program = "ardel33-update";
    r.platform = "windows";
    r.programVersion = "2021.5.4";
    r.port = "COM9";
    r.outcome = {10, "Aborted because serial port \"COM9\" is not ready!", 10};
    return r;
}

// recordLine gives a line without its end, so the LF is added here, after the last record too.
std::string fileOf(const std::vector<ServiceRecord>& records) {
    std::string text;
    for (const ServiceRecord& r : records) text += recordLine(r) + "\n";
    return text;
}

// The local columns of the CSV, and a date given without a zone, depend on the time zone of the
// process. These tests fix one instead of taking the machine's.
class RecordsExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Central European rules as a POSIX string: UTC+1, and UTC+2 from the last Sunday in March
        // to the last Sunday in October. In May 10:52:20 UTC is therefore 12:52:20 local. tzset
        // makes the C library take up the changed variable.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

TEST(RecordsReader, SkipsTornForeignAndNonRecordLines) {
    const std::string a = recordLine(complete()), b = recordLine(portFailure());
    const std::string text = a + "\n" +                                // 1
                             "not json at all\n" +                     // 2
                             "\n" +                                    // 3: blank, not counted as skipped
                             "{\"event\":\"log\",\"text\":\"x\"}\n" +  // 4: JSON of something else
                             "{\"schema\":\"1\",\"id\":\"x\",\"started\":\"y\"}\n" +  // 5: schema not a number
                             b + "\r\n" +                                             // 6: a CR LF line end
                             a.substr(0, a.size() / 2);                               // 7: torn at a power cut
    const RecordsRead read = parseRecords(text);
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[0].line, 1u);
    EXPECT_EQ(read.records[0].text, a);
    EXPECT_EQ(read.records[1].line, 6u);
    // The CR belongs to the line end, so the stored text is again exactly what recordLine
    // produced.
    EXPECT_EQ(read.records[1].text, b);
    EXPECT_EQ(read.skipped, (std::vector<size_t>{2, 4, 5, 7}));
}

// Walks the record's own JSON, flattens each nested object to names like adapter.vid and compares
// them in order with recordFieldNames. A field added to the line but not to that list, or put
// elsewhere, fails here. The complete record is needed: a null adapter is no object and would give
// the single name adapter.
TEST(ServiceRecord, EveryFieldHasItsColumnInTheOrderOfTheLine) {
    const RecordsRead read = parseRecords(recordLine(complete()));
    ASSERT_EQ(read.records.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [key, value] : read.records[0].fields.items()) {
        if (!value.is_object()) {
            names.push_back(key);
            continue;
        }
        for (const auto& inner : value.items()) names.push_back(key + "." + inner.key());
    }
    EXPECT_EQ(names, recordFieldNames());
}

// There are two forms of null here: adapter and logger_after are null as a whole, while
// logger_before stays an object whose seven fields are null.
TEST(ServiceRecord, WhatTheRunDidNotLearnIsNull) {
    const RecordsRead read = parseRecords(recordLine(portFailure()));
    ASSERT_EQ(read.records.size(), 1u);
    const auto& f = read.records[0].fields;
    EXPECT_TRUE(f["adapter"].is_null()) << "no USB device behind the port";
    EXPECT_TRUE(f["logger_after"].is_null());
    for (const char* field :
         {"class", "class_name", "version", "platform", "print", "bootloader_generation", "bootloader_version"})
        EXPECT_TRUE(f["logger_before"][field].is_null()) << field;
    EXPECT_EQ(f["image"]["source"], "embedded");
    EXPECT_TRUE(f["image"]["path"].is_null());
    EXPECT_EQ(f["schema"], kRecordSchema);
    EXPECT_EQ(f["outcome"]["code"], 10);
    EXPECT_EQ(f["program"]["name"], "ardel33-update");
}

// The 38 columns, written out so that a renamed or moved one shows up as a failure. A data row
// needs 38 fields as well, empty ones included: a null adapter still takes its four columns and a
// null logger_after its two.
const std::string kHeader =
    "schema,id,started,started_local,finished,finished_local,duration_s,program.name,program.platform,"
    "program_version,host,user,port,adapter.vid,adapter.pid,adapter.serial,adapter.location,logger_before.class,"
    "logger_before.class_name,logger_before.version,logger_before.platform,logger_before.print,"
    "logger_before.bootloader_generation,logger_before.bootloader_version,image.source,image.class,image.version,"
    "image.path,image.sha256,logger_after.class,logger_after.version,outcome.code,outcome.text,"
    "outcome.exit_status,restarts,lines_programmed,read_info_only,note\r\n";

// Compares whole bytes. An LF within a quoted field stays an LF while the row ends with CR LF, and
// a quote inside a field is doubled. The local columns drop the milliseconds. In the second row
// the eleven empty fields after COM9 are the four of adapter and the seven of logger_before.
TEST_F(RecordsExport, CsvThatASpreadsheetOpens) {
    const RecordsRead read = parseRecords(fileOf({complete(), portFailure()}));
    const std::string expected =
        "\xEF\xBB\xBF" + kHeader +
        "1,1b4e28ba-2fa1-41d2-883f-0016d3cca427,2021-05-04T10:52:20.123Z,2021-05-04 12:52:20,"
        "2021-05-04T11:01:04.373Z,2021-05-04 13:01:04,524.250,ardel33-cli,linux,2021.5.4,bench-3,tech,ttyUSB0,"
        "0403,6001,A10K3Z7Q,1-1.4,26133,ARDEL33,3.80,15,19,3,0.0,file,26133,3.80,"
        "\"/home/tech/fw, \"\"new\"\"\nÄ測.upd\"," +
        std::string(64, 'e') +
        ",26133,3.80,0,"
        "Update ARDEL33 V3.80 succesfully completed.,0,0,1788,false,"
        "\"label 4711, \"\"blue\"\" case\nsecond line, Łódź\"\r\n"
        "1,00000000-0000-4000-8000-000000000002,2021-05-04T12:00:00.000Z,2021-05-04 14:00:00,"
        "2021-05-04T12:00:00.000Z,2021-05-04 14:00:00,0.000,ardel33-update,windows,2021.5.4,,,COM9,,,,,,,,,,,,"
        "embedded,,,,,,,10,\"Aborted because serial port \"\"COM9\"\" is not ready!\",10,0,0,false,\r\n";
    EXPECT_EQ(recordsCsv(read.records), expected);
}

// A spreadsheet set up for a decimal comma reads ';' as the separator and "524,250" as a number.
TEST_F(RecordsExport, SemicolonsAndADecimalComma) {
    ServiceRecord r = complete();
    // Holds no comma, quote or line break, so it is quoted just because ';' was chosen as the
    // separator.
    r.note = "a; b";
    const RecordsRead withNote = parseRecords(fileOf({r}));
    const std::string csv = recordsCsv(withNote.records, ';');
    // rfind from position 0 can match only at the very beginning, which makes this a starts-with
    // check.
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF"
                        "schema;id;started;started_local;",
                        0),
              0u)
        << csv.substr(0, 40);
    // The semicolons on both sides show that the number is not quoted: its comma separates nothing
    // here.
    EXPECT_NE(csv.find(";524,250;"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";\"a; b\"\r\n"), std::string::npos) << "the separator inside a field is quoted";
}

TEST_F(RecordsExport, SinceADateKeepsTheRecordsStartedFromThen) {
    const RecordsRead read = parseRecords(fileOf({complete(), portFailure()}));
    auto ids = [](const std::vector<StoredRecord>& records) {
        std::vector<std::string> out;
        for (const StoredRecord& r : records) out.push_back(r.fields["id"].get<std::string>().substr(0, 8));
        return out;
    };
    EXPECT_EQ(ids(recordsSince(read.records, std::nullopt)), (std::vector<std::string>{"1b4e28ba", "00000000"}));
    // The Z marks UTC, so this moment equals the first record's start to the millisecond.
    EXPECT_EQ(ids(recordsSince(read.records, parseDate("2021-05-04T10:52:20.123Z"))),
              (std::vector<std::string>{"1b4e28ba", "00000000"}))
        << "a record that starts at the very moment counts";
    // The moment falls between the starts at 10:52:20 and 12:00 UTC. Read as 13:00 UTC it would
    // drop both records, so this also proves the conversion from local time.
    EXPECT_EQ(ids(recordsSince(read.records, parseDate("2021-05-04T13:00"))), (std::vector<std::string>{"00000000"}))
        << "13:00 local is 11:00 UTC";
    // Midnight local time of that day is 22:00 UTC on the 4th, later than both starts.
    EXPECT_TRUE(recordsSince(read.records, parseDate("2021-05-05")).empty());
}

// Needs no fixed time zone: the lines go out as stored, with no local time to work out.
TEST(RecordsExportJson, TheRecordsLinesAsStored) {
    const std::string a = recordLine(complete()), b = recordLine(portFailure());
    const RecordsRead read = parseRecords(a + "\n{torn\n" + b + "\n");
    EXPECT_EQ(recordsJsonLines(read.records), a + "\n" + b + "\n");
}

}  // namespace
}  // namespace ardel

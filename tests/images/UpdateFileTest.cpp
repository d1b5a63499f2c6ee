/*
 * Tests the reading of update files: number parsing, key=value splitting, the header's fields and
 * the image lines left once key=value lines are dropped. Tables of cases drive most tests; those
 * on files write a row's text with write() and pass the returned path to readFileHeader,
 * loadImageLines or readUpdateFile. The header tables start from kGoodHeader and goodHeader(), the
 * same header as text and as a struct, so the two have to change together. The last tests hold
 * readUpdateFile to what the two separate readers give.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "images/UpdateFile.h"

namespace ardel {
namespace {

// ---- number conversion ---------------------------------------------------------------

struct NumberCase {
    const char* text;
    int32_t value;
};

// Leading blanks, then one sign, then the hex prefix: "-$10" is -16. Leading zeros neither switch
// to octal nor count towards overflow, so the long row ending in 12 is twelve, not ten.
TEST(StrToInt, AcceptedForms) {
    const NumberCase cases[] = {
        {"0", 0},
        {"26133", 26133},
        {"   26133", 26133},
        {"+5", 5},
        {"-1", -1},
        {"$6615", 26133},
        {"$ff", 255},
        {"0x6615", 26133},
        {"0X6615", 26133},
        {"-$10", -16},
        {"+0x10", 16},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"$7FFFFFFF", INT32_MAX},
        {"00000000000000000000012", 12},
    };
    for (const auto& c : cases) EXPECT_EQ(strToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(StrToInt, RejectedForms) {
    // Blanks pass only in front: "26133 " fails while "   26133" is accepted above, and a tab is
    // no blank. A sign has to stand before the prefix, so "$-1" fails.
    const char* invalid[] = {"",   "   ",  "26133 ", " 26133 x", "+",   "-",   "$",   "0x",  "1 2", "12a",
                             "$G", "0x-1", "$-1",    "- 5",      "+-5", "1.5", "1e3", "\t5", "x10"};
    for (const char* text : invalid) EXPECT_THROW(strToInt(text), std::invalid_argument) << '"' << text << '"';
    // Hex is limited by its value, not its bit pattern: $80000000 is 2147483648, one more than
    // INT32_MAX, and is refused instead of wrapping to INT32_MIN.
    const char* outside[] = {"2147483648", "-2147483649", "$80000000", "0xFFFFFFFF", "99999999999999999999999999"};
    for (const char* text : outside) EXPECT_THROW(strToInt(text), std::out_of_range) << '"' << text << '"';
}

struct SplitCase {
    const char* line;
    const char* key;
    const char* value;
};

// The key has to match in full and in case, with = right behind it; everything after that first =
// is the value, unchanged. A missing key and an empty value both give "", so a caller can't tell
// them apart.
TEST(SplitKeyValue, Cases) {
    const SplitCase cases[] = {
        {"class=5", "class", "5"},
        {"class=", "class", ""},
        {"class==5", "class", "=5"},
        {"class= 5", "class", " 5"},
        {"class5", "class", ""},
        {"Class=5", "class", ""},
        {"class =5", "class", ""},
        {"classes=5", "class", ""},
        {"", "class", ""},
        {"date=1=2", "date", "1=2"},
        {"bootloader version=0", "bootloader", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(splitKeyValue(c.line, c.key), c.value) << c.line << " / " << c.key;
}

// ---- header --------------------------------------------------------------------------

using HeaderLines = std::vector<std::string>;

// Positions matter: with() replaces lines by index (0 bootloader, 2 class, 7 date), and begin() +
// 7 cuts off just the date. A line inserted here shifts what those cases change.
const HeaderLines kGoodHeader = {"bootloader=3", "bootloader version=0", "class=26133", "versionH=3",
                                 "versionL=80",  "platform=15",          "print=19",    "date=04.05.2021 12:52:20"};

TBl3FileHeader goodHeader() {
    return {.ardel_class = 26133,
            .ardel_verH = 3,
            .ardel_verL = 80,
            .ardel_platform = 15,
            .ardel_print = 19,
            .ardel_date = "04.05.2021 12:52:20",
            .ardel_bl = 3,
            .ardel_bl_ver = 0};
}

// Every line gets the end, the last one too; the "no final break" case below relies on that when
// it cuts two characters off.
std::string joined(const HeaderLines& lines, const std::string& end = "\r\n") {
    std::string text;
    for (const auto& l : lines) text += l + end;
    return text;
}

// Works on a copy, so kGoodHeader stays intact for the next row. The index isn't checked and has
// to be below 8.
HeaderLines with(std::size_t index, const std::string& line) {
    HeaderLines lines = kGoodHeader;
    lines[index] = line;
    return lines;
}

class UpdateFileTest : public TempDirTest {};

struct HeaderCase {
    const char* what;
    HeaderLines lines;
    // Turns goodHeader() into what the row expects. A plain function pointer, so the lambdas in
    // the table can't capture anything.
    void (*adjust)(TBl3FileHeader&);
};

TEST_F(UpdateFileTest, HeaderValues) {
    // Numbers keep their low 16 bits: 65555 is 65536 + 19 and reads as 19, -1 as 0xFFFF, INT32_MIN
    // as 0. The bootloader goes by its text instead: "03" gives 0xFFFF although it would parse as
    // 3, and unknown text is no error. A missing date is no error either and leaves an empty
    // string.
    const HeaderCase cases[] = {
        {"good", kGoodHeader, [](TBl3FileHeader&) {}},
        {"bootloader 2", with(0, "bootloader=2"), [](TBl3FileHeader& h) { h.ardel_bl = 2; }},
        {"bootloader 4", with(0, "bootloader=4"), [](TBl3FileHeader& h) { h.ardel_bl = 0xFFFF; }},
        {"capital B", with(0, "Bootloader=3"), [](TBl3FileHeader& h) { h.ardel_bl = 0xFFFF; }},
        {"bootloader 03", with(0, "bootloader=03"), [](TBl3FileHeader& h) { h.ardel_bl = 0xFFFF; }},
        {"blank after =", with(2, "class= 26133"), [](TBl3FileHeader&) {}},
        {"dollar hex", with(2, "class=$6615"), [](TBl3FileHeader&) {}},
        {"0x hex", with(2, "class=0x6615"), [](TBl3FileHeader&) {}},
        {"minus one", with(5, "platform=-1"), [](TBl3FileHeader& h) { h.ardel_platform = 0xFFFF; }},
        {"low 16 bits", with(6, "print=65555"), [](TBl3FileHeader& h) { h.ardel_print = 19; }},
        {"int32 min", with(3, "versionH=-2147483648"), [](TBl3FileHeader& h) { h.ardel_verH = 0; }},
        {"bootloader version", with(1, "bootloader version=7"), [](TBl3FileHeader& h) { h.ardel_bl_ver = 7; }},
        {"date kept as is", with(7, "date= a=b "), [](TBl3FileHeader& h) { h.ardel_date = " a=b "; }},
        {"date missing", HeaderLines(kGoodHeader.begin(), kGoodHeader.begin() + 7),
         [](TBl3FileHeader& h) { h.ardel_date.clear(); }},
    };
    for (const auto& c : cases) {
        TBl3FileHeader expected = goodHeader();
        c.adjust(expected);
        // New for each row, so a field the reader fails to set can't pass with the value of the
        // row before.
        TBl3FileHeader read;
        ASSERT_NO_THROW(readFileHeader(write("h.upd", joined(c.lines)), read)) << c.what;
        EXPECT_EQ(read, expected) << c.what;
    }
}

TEST_F(UpdateFileTest, HeaderLineEnds) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        TBl3FileHeader read;
        // The record behind the last break shows that the date ends at the break, whichever kind
        // it is.
        readFileHeader(write("h.upd", joined(kGoodHeader, end) + ":00000001FF"), read);
        // Prints the character code, as a bare CR or LF would garble the message; CR LF and a lone
        // CR both show as 13.
        EXPECT_EQ(read, goodHeader()) << "line end " << static_cast<int>(end[0]);
    }
}

struct HeaderErrorCase {
    HeaderLines lines;
    // Without the " (file ...)" part, which the test appends because the path is known only at run
    // time.
    const char* message;
};

TEST_F(UpdateFileTest, HeaderErrorsNameKeyValueAndFile) {
    // An empty file is reported for "bootloader version", not "bootloader", since unknown
    // bootloader text raises nothing. With the first two lines present, class is the next to fail.
    // A control character appears escaped in the message, as the four characters \x01.
    const HeaderErrorCase cases[] = {
        {with(2, "class=26133 "), "class: \"26133 \" is not a number"},
        {with(2, "Class=26133"), "class: \"\" is not a number"},
        {with(2, "class=2147483648"), "class: \"2147483648\" is out of range"},
        {with(3, "versionH=3.80"), "versionH: \"3.80\" is not a number"},
        {with(4, "versionL=8\x01"), "versionL: \"8\\x01\" is not a number"},
        {with(1, "bootloader version="), "bootloader version: \"\" is not a number"},
        {HeaderLines(kGoodHeader.begin(), kGoodHeader.begin() + 2), "class: \"\" is not a number"},
        {{}, "bootloader version: \"\" is not a number"},
    };
    for (const auto& c : cases) {
        const std::string file = write("bad.upd", joined(c.lines));
        TBl3FileHeader read = goodHeader();
        // Differs from both the date in the file and an empty one, so a reader that fills or
        // clears the caller's struct before it throws is noticed.
        read.ardel_date = "untouched";
        try {
            readFileHeader(file, read);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const UpdateFileError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.message) + " (file " + file + ")");
        }
        EXPECT_EQ(read.ardel_date, "untouched") << "a failed read leaves the header alone";
    }
}

TEST_F(UpdateFileTest, UnreadableFilesRaiseNamingTheFile) {
    std::string binary;
    // 7919 is odd, so its multiples run through all 256 byte values every 256 steps; NUL, CR and
    // LF are therefore among the data.
    for (int i = 0; i < 8192; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
    const std::string files[] = {
        (dir / "missing.upd").string(),
        dir.string(),  // a directory
        write("binary.upd", binary),
        write("noline.upd", std::string(5000, 'x')),
    };
    for (const auto& file : files) {
        TBl3FileHeader read;
        try {
            readFileHeader(file, read);
            ADD_FAILURE() << "no error for " << file;
        } catch (const UpdateFileError& e) {
            // Only the file part is compared, as these files fail for different reasons.
            EXPECT_NE(std::string(e.what()).find("(file " + file + ")"), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(loadImageLines((dir / "missing.upd").string()), UpdateFileError);
}

TEST_F(UpdateFileTest, HugeSingleLineIsRefusedByBothReaders) {
    // 52,428,800 characters with no line break and no =, so neither reader finds a line end to
    // stop at.
    const std::string file = write("huge.upd", std::string(50u * 1024 * 1024, 'A'));
    TBl3FileHeader read;
    EXPECT_THROW(readFileHeader(file, read), UpdateFileError);
    try {
        loadImageLines(file);
        ADD_FAILURE() << "a 50 MB line loaded";
    } catch (const UpdateFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
    }
}

// ---- image lines ---------------------------------------------------------------------

struct LinesCase {
    const char* what;
    std::string content;
    // In file order and without their break characters.
    std::vector<std::string> lines;
};

TEST_F(UpdateFileTest, ImageLines) {
    const std::string header = joined(kGoodHeader);
    // A line is dropped when it holds an = and doesn't begin with a colon: " x:=1" goes because
    // its colon isn't first. CR LF counts as one break, but LF CR as two with an empty line
    // between. Text after the last break is still a line, while a break at the very end starts no
    // further one.
    const LinesCase cases[] = {
        {"empty file", "", {}},
        {"header only", header, {}},
        {"header only, no final break", header.substr(0, header.size() - 2), {}},
        {"CR LF", header + ":A\r\n:B\r\n", {":A", ":B"}},
        {"LF", "x=1\n:A\n:B\n", {":A", ":B"}},
        {"CR", "x=1\r:A\r:B\r", {":A", ":B"}},
        {"mixed", ":A\r:B\n:C\r\n:D", {":A", ":B", ":C", ":D"}},
        {"blank line in body", ":A\r\n\r\n:B\r\n", {":A", "", ":B"}},
        {"empty line after end", ":00000001FF\r\n\r\n", {":00000001FF", ""}},
        {"LF CR is two breaks", ":A\n\r:B", {":A", "", ":B"}},
        {"single break", "\n", {""}},
        {"key=value lines are removed", "=\r\n:B\r\nfoo bar=baz\r\n x:=1\r\n", {":B"}},
        // One flipped bit turns '9' into '=': the line stays, and fails the run as malformed.
        {"a record line with = stays", ":A=\r\n:10=0\r\n", {":A=", ":10=0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(loadImageLines(write("l.upd", c.content)), c.lines) << c.what;
}

// ---- header and lines from one read ----------------------------------------------------

TEST_F(UpdateFileTest, OneReadGivesTheHeaderAndTheImageLines) {
    const std::string header = joined(kGoodHeader);
    const LinesCase cases[] = {
        {"header and body", header + ":A\r\n:B=\r\n:00000001FF\r\n", {":A", ":B=", ":00000001FF"}},
        {"header only", header, {}},
        // A missing date line leaves its place to the first record line, which stays in the image.
        {"date missing",
         joined(HeaderLines(kGoodHeader.begin(), kGoodHeader.begin() + 7)) + ":A\r\n:B\r\n",
         {":A", ":B"}},
    };
    for (const auto& c : cases) {
        const std::string file = write("u.upd", c.content);
        TBl3FileHeader separately;
        // The expected header comes from the separate reader, whose values HeaderValues pins down;
        // this test is about the two agreeing.
        readFileHeader(file, separately);
        const UpdateFileImage image = readUpdateFile(file);
        EXPECT_EQ(image.header, separately) << c.what;
        EXPECT_EQ(image.lines, c.lines) << c.what;
        // Compared with the literal lines and with loadImageLines, so a mistake both readers share
        // shows up as well.
        EXPECT_EQ(image.lines, loadImageLines(file)) << c.what;
    }
}

TEST_F(UpdateFileTest, OneReadRaisesWhatEitherReadRaises) {
    // The first file fails in its header although its body is good. In the second the header is
    // complete, and the 17 MB line behind it has to cause the error.
    const std::string files[] = {
        write("bad-header.upd", joined(with(2, "class=x")) + ":A\r\n"),
        write("huge.upd", joined(kGoodHeader) + std::string(17u * 1024 * 1024, 'A')),
        (dir / "missing.upd").string(),
    };
    for (const std::string& file : files) {
        try {
            readUpdateFile(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const UpdateFileError& e) {
            EXPECT_NE(std::string(e.what()).find("(file " + file + ")"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ardel

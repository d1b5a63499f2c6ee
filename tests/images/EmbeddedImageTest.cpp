/*
 * Checks the firmware image compiled into the program, the store that serves it beside an image
 * read from a file, and the overview rows made from image headers. The embedded lines are parsed
 * one by one against a fixed block layout and then compared with the update file they stand for,
 * so a changed firmware file needs new numbers here too. In the store, image 0 is the file's and
 * image 1 the embedded one. Headers and last indexes are asked for by image number, but lines come
 * from whichever image SelectedImage names, so it has to be set first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/ImageOverview.h"
#include "images/UpdateFile.h"
#include "images/uFWVersions.h"
#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/uFlash.h"

namespace ardel {
namespace {

struct BlockRun {
    int firstLine;
    int lastLine;
    uint16_t firstBlock;
};

// Where each block of the image sits; 0x03DF is the interrupt vector table.
constexpr BlockRun kLayout[] = {
    {0, 85, 0x0200}, {86, 86, 0x03D8}, {87, 87, 0x03DF}, {88, 1019, 0x0400}, {1020, 1787, 0x0DB0},
};

TEST(EmbeddedImage, Header) {
    const TBl3FileHeader& h = EmbeddedHeader;
    EXPECT_EQ(h.ardel_class, 26133);
    EXPECT_EQ(h.ardel_verH, 3);
    EXPECT_EQ(h.ardel_verL, 80);
    EXPECT_EQ(h.ardel_platform, 15);
    EXPECT_EQ(h.ardel_print, 19);
    EXPECT_EQ(h.ardel_date, "04.05.2021 12:52:20");
    EXPECT_EQ(h.ardel_bl, 3);
    EXPECT_EQ(h.ardel_bl_ver, 0);
}

TEST(EmbeddedImage, EveryLineFollowsTheLayout) {
    ASSERT_EQ(EmbeddedLineCount, 1789u);
    // The end record has no block and stays outside kLayout, so it is checked by itself.
    EXPECT_EQ(EmbeddedLines[1788], ":00000001FF");
    int checked = 0;
    for (const BlockRun& run : kLayout) {
        for (int i = run.firstLine; i <= run.lastLine; ++i, ++checked) {
            std::string_view line = EmbeddedLines[i];
            RecordBuffer rec;
            // 139 characters are the colon and 69 bytes of two hex digits: one of count, two of
            // address, one of type, 64 of data and the checksum. A line that fails here or in
            // parsing ends the test, since its fields would mean nothing.
            ASSERT_EQ(line.size(), 139u) << "line " << i;
            ASSERT_TRUE(parseLine(line, rec)) << "line " << i;
            EXPECT_EQ(rec.count, 64) << "line " << i;
            EXPECT_EQ(rec.type, record::kData) << "line " << i;
            EXPECT_EQ(rec.address(), run.firstBlock + (i - run.firstLine)) << "line " << i;
            // The checksum byte is among the 69, so an intact line comes out as 0.
            EXPECT_EQ(lineChecksum(line.substr(1), 69), 0) << "line " << i;
        }
    }
    // The runs hold 86 + 1 + 1 + 932 + 768 = 1788 lines; the end record makes 1789.
    EXPECT_EQ(checked, 1788) << "the layout covers every data line";
}

TEST(EmbeddedImage, IsTheCommittedUpdateFile) {
    TBl3FileHeader h;
    readFileHeader(ARDEL_FIRMWARE_FILE, h);
    EXPECT_EQ(h, EmbeddedHeader);
    const std::vector<std::string> lines = loadImageLines(ARDEL_FIRMWARE_FILE);
    // A different count must stop the test here, because the loop uses the file's line numbers to
    // index EmbeddedLines.
    ASSERT_EQ(lines.size(), EmbeddedLineCount);
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], EmbeddedLines[i]) << "line " << i;
}

// ---- image store ---------------------------------------------------------------------

TEST(ImageStore, StartsEmptyWithNothingSelected) {
    ImageStore store;
    EXPECT_EQ(store.SelectedImage, -1);
    EXPECT_EQ(store.getImageHeader(0), TBl3FileHeader{});
    // The last index of an empty file image is -1, so a loop from 0 up to it does not run.
    EXPECT_EQ(store.getImageLastIndex(0), -1);
    EXPECT_EQ(store.getImageLine(0), "");
    // The count leaves out the file image, so 1 is also the highest image number.
    EXPECT_EQ(ImageStore::imageCount(), 1);
    EXPECT_EQ(&imageStore(), &imageStore());
}

TEST(ImageStore, EmbeddedImage) {
    ImageStore store;
    store.SelectedImage = 1;
    EXPECT_EQ(store.getImageHeader(1), EmbeddedHeader);
    EXPECT_EQ(store.getImageLastIndex(1), 1788);
    EXPECT_EQ(store.getImageLine(1788), ":00000001FF");
    // Skips the colon and the two count digits to reach the four address digits.
    EXPECT_EQ(store.getImageLine(87).substr(3, 4), "03DF");
    EXPECT_EQ(store.getImageLine(0), EmbeddedLines[0]);
}

TEST(ImageStore, FileImage) {
    ImageStore store;
    store.FileHeader.ardel_class = 26145;
    store.FileHeader.ardel_date = "today";
    store.ImageLines = {":A", "", ":00000001FF"};
    store.SelectedImage = 0;
    EXPECT_EQ(store.getImageHeader(0), store.FileHeader);
    EXPECT_EQ(store.getImageLastIndex(0), 2);
    EXPECT_EQ(store.getImageLine(0), ":A");
    // An empty line within the image reads the same as a line out of range; only the last index
    // tells them apart.
    EXPECT_EQ(store.getImageLine(1), "");
    EXPECT_EQ(store.getImageLine(2), ":00000001FF");
    EXPECT_EQ(store.getImageLastIndex(1), 1788) << "the embedded image stays available";
}

TEST(ImageStore, IndexesOutsideTheStore) {
    ImageStore store;
    for (int i : {-1, 2, 100}) {
        // A number outside the store gives ids of 0xFFFF, unlike the default header of an empty
        // file image, whose zeros name a real platform and print.
        TBl3FileHeader h = store.getImageHeader(i);
        EXPECT_EQ(h.ardel_class, 0xFFFF) << i;
        EXPECT_EQ(h.ardel_platform, 0xFFFF) << i;
        EXPECT_EQ(h.ardel_print, 0xFFFF) << i;
        EXPECT_EQ(h.ardel_verH + h.ardel_verL + h.ardel_bl + h.ardel_bl_ver, 0) << i;
        EXPECT_EQ(h.ardel_date, "") << i;
        // This is 0 and not the -1 of an empty file image, so a loop up to it would still run
        // once.
        EXPECT_EQ(store.getImageLastIndex(i), 0) << i;
    }
    // Lines of no image, or past either end of one, are empty rather than a stray read.
    for (int selected : {-1, 2}) {
        store.SelectedImage = selected;
        EXPECT_EQ(store.getImageLine(0), "") << selected;
    }
    store.SelectedImage = 1;
    // 1789 is the line count, one past the end record.
    EXPECT_EQ(store.getImageLine(1789), "");
    EXPECT_EQ(store.getImageLine(-1), "");
    store.SelectedImage = 0;
    EXPECT_EQ(store.getImageLine(0), "");
}

// ---- overview ------------------------------------------------------------------------

using Row = std::array<std::string, kOverviewColumns>;

struct RowCase {
    TBl3FileHeader header;
    Row row;
};

TEST(ImageOverview, Rows) {
    // The second version number is padded to two digits but not cut: 5 gives 1.05 and 123 gives
    // 10.123. The bootloader's is not padded, so 3 and 0 give 3.0. Unknown ids read "?" in their
    // own column and leave the others alone.
    const RowCase cases[] = {
        {EmbeddedHeader, {"ARDEL33", "3.80", "F5438 WD", "A10", "04.05.2021 12:52:20", "3.0"}},
        {{}, {"?", "0.00", "F1612 A", "A0", "", "0.0"}},
        {{.ardel_class = 26125,
          .ardel_verH = 1,
          .ardel_verL = 5,
          .ardel_platform = 22,
          .ardel_print = 41,
          .ardel_date = "x",
          .ardel_bl = 0xFFFF,
          .ardel_bl_ver = 12},
         {"?", "1.05", "?", "?", "x", "65535.12"}},
        {{.ardel_class = 26135,
          .ardel_verH = 10,
          .ardel_verL = 123,
          .ardel_platform = 0xFFFE,
          .ardel_print = 39,
          .ardel_date = "",
          .ardel_bl = 2,
          .ardel_bl_ver = 1},
         {"ARDEL35B", "10.123", "F1611 C-SP", "A10e BLE UART", "", "2.1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(overviewRow(c.header), c.row);
    // The types must match as well, so a title added or removed stops this from compiling.
    EXPECT_EQ(kOverviewTitles,
              (std::array<std::string_view, 6>{"Firmware", "Version", "Platform", "Print", "Date", "BL"}));
}

// The file's row stands first only while the file image is the selected one.
TEST(ImageOverview, RowsOfTheStore) {
    const OverviewRow embedded{"ARDEL33", "3.80", "F5438 WD", "A10", "04.05.2021 12:52:20", "3.0"};
    ImageStore store;
    store.FileHeader = EmbeddedHeader;
    store.FileHeader.ardel_verL = 81;
    OverviewRow file = embedded;
    file[1] = "3.81";
    const struct {
        int selected;
        std::vector<OverviewRow> rows;
    } cases[] = {{-1, {embedded}}, {1, {embedded}}, {0, {file, embedded}}};
    // The cases share one store whose file header stays filled in, so a missing file row for -1 or
    // 1 comes from the selection and not from a lack of data.
    for (const auto& c : cases) {
        store.SelectedImage = c.selected;
        EXPECT_EQ(overviewRowsOf(store), c.rows) << "SelectedImage " << c.selected;
    }
}

}  // namespace
}  // namespace ardel

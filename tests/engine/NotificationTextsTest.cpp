// Every notification and outcome the window and the CLI render, with channels and effects.
#include <gtest/gtest.h>

#include "engine/uExceptions1V0.h"
#include "engine/uNotificationTexts.h"

namespace ardel {
namespace {

// Checks what describe() makes of a notification: the texts, the channels they go to, in order,
// and the effect. rows() holds the expected reactions. The parameterised Catalogue test calls
// describe() for each row with the port name COM9, the row's selected image and header() as the
// lookup, then compares both text lists after show() has flattened them to strings. A last test
// leaves the lookup out. The short channel names keep the rows readable.
constexpr Channel L = Channel::Log, S = Channel::Status, M = Channel::Message;

// Index 1 gives the V3.80 image and index 0 the V3.05 one; any other index gives a header of
// unknown ids, so a wrong index shows up in the text instead of failing the lookup.
TBl3FileHeader header(int index) {
    if (index == 1) return {26133, 3, 80, 15, 19, "04.05.2021 12:52:20", 3, 0};
    // Minor version 5 must be padded to V3.05, while bootloader 2 and 1 reads BL2.1. With print 38
    // the class reads ARDEL35W; the code 20 row, which has the class alone, expects ARDEL35X.
    if (index == 0) return {26135, 3, 5, 15, 38, "", 2, 1};  // a file image of a print-dependent class
    return {kUnknownId, 0, 0, kUnknownId, kUnknownId, "", 0, 0};
}

struct Row {
    int code;
    int32_t value;
    // Codes 0, 26 and 10/71 name this image, but code 27 carries the image index in its value:
    // {27, 1, 0} expects image 1, ARDEL33, although image 0 is selected.
    int selectedImage;
    // The order counts, because show() joins the texts in sequence: code 13 expects the status
    // text before the log text.
    std::vector<ChannelText> texts;
    Effect effect;
    int restartCommand;
};
// GoogleTest finds this by argument-dependent lookup and prints it for a failing row; without it
// the row would appear as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.code << "/" << r.value << " image " << r.selectedImage; }

std::vector<ChannelText> all(const std::string& t) { return {{L, t}, {S, t}, {M, t}}; }

// Outcome rows: the text on all three channels, idle and beep first.
Row failed(int code, const std::string& t) { return {note::kFailed, code, 1, all(t), Effect::IdleAndBeepFirst, 0}; }

const std::vector<Row>& rows() {
    // Ids above 16 bits print in full but are named by their low 16 bits: 0x10000 + 26133 prints
    // 91669, and 91669 - 65536 = 26133 gives ARDEL33. Versions hold major and minor in one byte
    // each, so 0x0350 is 3.80 because 0x50 is 80, and 0x0302 is 3.2 without padding.
    static const std::vector<Row> r = {
        {0, 0, 1, all("Update ARDEL33 V3.80 succesfully completed."), Effect::IdleFirst, 0},
        {0, 5, 0, all("Update ARDEL35W V3.05 succesfully completed."), Effect::IdleFirst, 0},
        {1, 42, 1, {{L, "Progress 42%"}}, Effect::ProgressAfter, 0},
        {1, 0, 1, {{L, "Progress 0%"}}, Effect::ProgressAfter, 0},
        failed(10, "Aborted because serial port \"COM9\" is not ready!"),
        failed(11, "Aborted because error when reading/writing to serial port!"),
        failed(20, "Process cancelled!"),
        failed(40, "Aborted because no update is available for this logger!"),
        failed(41, "Aborted because the logger is not ready!"),
        failed(42, "Aborted because last line is wrong !"),
        {10, 43, 1, {{M, "Aborted because conversion error!"}}, Effect::IdleAndBeepFirst, 0},
        {10,
         44,
         1,
         {{L, "Repeat because programming error!"}, {S, "Repeat because programming error!"}},
         Effect::RestartAfter,
         0},
        failed(45, "Update was not successfull!"),
        failed(46, "Aborted because the logger transmitted an invalid answer!"),
        failed(47, "There is no update available or the logger has another update ID!"),
        failed(70, "Only read update info!"),
        failed(71, "Logger already runs ARDEL33 V3.80: not updated."),
        {10, 71, 0, all("Logger already runs ARDEL35W V3.05: not updated."), Effect::IdleAndBeepFirst, 0},
        failed(0, "Fatal Exception has occurred!"),
        failed(30, "Fatal Exception has occurred!"),
        failed(-1, "Fatal Exception has occurred!"),
        {11,
         17,
         1,
         {{L, "Aborted because programming error at line 17 !"}, {S, "Aborted because programming error at line 17 !"}},
         Effect::None,
         0},
        {12, 5, 1, {{L, "Aborted because conversion error at line  5 !"}}, Effect::None, 0},
        {13,
         7,
         1,
         {{S, "Repeat update because communication error!"}, {L, "Repeat update because communication error!"}},
         Effect::RestartAfterWait,
         7},
        {20, 26133, 1, {{L, "Class 26133 [ARDEL33]"}}, Effect::None, 0},
        {20, 0xC802, 1, {{L, "Class 51202 [BL3]"}}, Effect::None, 0},
        {20, 26135, 1, {{L, "Class 26135 [ARDEL35X]"}}, Effect::None, 0},
        {20, 0x10000 + 26133, 1, {{L, "Class 91669 [ARDEL33]"}}, Effect::None, 0},
        {21, 0x0302, 1, {{L, "Version 3.2"}}, Effect::None, 0},
        {21, 0x0350, 1, {{L, "Version 3.80"}}, Effect::None, 0},
        {22, 15, 1, {{L, "Platform 15 [F5438 WD]"}}, Effect::None, 0},
        {22, 0x1000F, 1, {{L, "Platform 65551 [F5438 WD]"}}, Effect::None, 0},
        {22, 0xFFFF, 1, {{L, "Platform 65535 [?]"}}, Effect::None, 0},
        {23, 19, 1, {{L, "Print 19 [A10]"}}, Effect::None, 0},
        {23, 0x10013, 1, {{L, "Print 65555 [A10]"}}, Effect::None, 0},
        {24, 1234, 1, {{L, "Info 1234"}}, Effect::None, 0},
        {25, 26133, 1, {{L, "Update class 26133 [ARDEL33]"}}, Effect::None, 0},
        {25, 0xFFFF, 1, {{L, "Update class 65535 [?]"}}, Effect::None, 0},
        {26, 0, 1, {{L, "Update ARDEL33 V3.80, A10, BL3.0"}, {S, "Update ARDEL33 V3.80, A10, BL3.0"}}, Effect::None, 0},
        {26,
         0,
         0,
         {{L, "Update ARDEL35W V3.05, A10e WLAN UART, BL2.1"}, {S, "Update ARDEL35W V3.05, A10e WLAN UART, BL2.1"}},
         Effect::None,
         0},
        {27, 1, 0, {{L, "Check ARDEL33 V3.80, A10, BL3.0"}}, Effect::None, 0},
        {27, 0, 1, {{L, "Check ARDEL35W V3.05, A10e WLAN UART, BL2.1"}}, Effect::None, 0},
        {40, 0, 1, {{L, "Vector table is saved."}}, Effect::None, 0},
        {40, 1, 1, {{L, "Vector table is programmed."}}, Effect::None, 0},
        {40, 2, 1, {}, Effect::None, 0},
        {40, -1, 1, {}, Effect::None, 0},
        {2, 0, 1, {}, Effect::None, 0},
        {14, 0, 1, {}, Effect::None, 0},
        {0x400, 0, 1, {}, Effect::None, 0},
        {-1, 0, 1, {}, Effect::None, 0},
    };
    return r;
}

// One line per text with the channel as a number, so a failed comparison shows text, channel and
// order together.
std::string show(const std::vector<ChannelText>& texts) {
    std::string s;
    for (const ChannelText& t : texts) s += "[" + std::to_string(static_cast<int>(t.channel)) + "] " + t.text + "\n";
    return s;
}

class Catalogue : public ::testing::TestWithParam<Row> {};

TEST_P(Catalogue, TextsChannelsAndEffect) {
    const Row& row = GetParam();
    const NotificationContext ctx{"COM9", row.selectedImage, header};
    const Reaction r = describe({row.code, row.value}, ctx);
    EXPECT_EQ(show(r.texts), show(row.texts));
    EXPECT_EQ(r.effect, row.effect);
    // For other effects the 0 in the row is a filler and is not compared. Code 13 with value 7
    // expects command 7, while code 10 with value 44 expects 0.
    if (row.effect == Effect::RestartAfter || row.effect == Effect::RestartAfterWait) {
        EXPECT_EQ(r.restartCommand, row.restartCommand);
    }
}

// Test names must be unique and may not contain a minus sign, so a negative number becomes 9999:
// {40, -1} is code40_value9999_image1. The image belongs in the name because 26/0 occurs with both
// images. Two rows that differ just in their negative value would collide.
INSTANTIATE_TEST_SUITE_P(Rows, Catalogue, ::testing::ValuesIn(rows()), [](const auto& info) {
    const Row& r = info.param;
    return "code" + std::to_string(r.code < 0 ? 9999 : r.code) + "_value" +
           std::to_string(r.value < 0 ? 9999 : r.value) + "_image" + std::to_string(r.selectedImage);
});

TEST(CatalogueDefaults, WithoutHeaderLookupTheProcessStoreIsUsed) {
    const Reaction r = describe({note::kCheckImage, 1}, NotificationContext{"COM1", -1, {}});
    // Stops here on a wrong count, since the next line reads texts[0].
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].text, "Check ARDEL33 V3.80, A10, BL3.0");
}

}  // namespace
}  // namespace ardel

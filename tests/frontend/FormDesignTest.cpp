// The scaling rule of each window (the same above the design resolution, apart below it), and
// where the information box goes.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/FormDesign.h"

namespace ardel::form_design {
namespace {

struct ScaleCase {
    int dpi;
    int qtClientWidth;  // the main window's, 444 at design size
    int win32ClientWidth;
};

TEST(FormDesign, EachWindowScalesTheDesignWithTheScreen) {
    const ScaleCase cases[] = {
        {96, 444, 355},  // Qt: design size; Win32: 80 %
        {120, 444, 444},
        {144, 533, 533},
        {192, 710, 710},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_EQ(std::lround(444 * scaleAtLeastDesignSize(c.dpi)), c.qtClientWidth) << c.dpi << " dpi";
        EXPECT_EQ(scaledToDpi(444, c.dpi), c.win32ClientWidth) << c.dpi << " dpi";
    }
}

// Neighbouring controls keep their edges only when every edge rounds the same way.
TEST(FormDesign, Win32ScalingRoundsHalvesAwayFromZero) {
    EXPECT_EQ(scaledToDpi(5, 108), 5);   // 4.5
    EXPECT_EQ(scaledToDpi(3, 100), 3);   // 2.5
    EXPECT_EQ(scaledToDpi(13, 96), 10);  // 10.4
    EXPECT_EQ(scaledToDpi(-5, 108), -5);
    EXPECT_EQ(scaledToDpi(0, 192), 0);
}

// Left, right and bottom edge `distance` in from the main window's, the box's own height kept.
TEST(FormDesign, InformationBoxSitsOverTheLowerPartOfTheMainWindow) {
    const struct {
        int distance;
        WindowRect box;
    } cases[] = {
        {information_box::kDistanceToMain, {110, 350, 440, 140}},
        // 10 at 192 dpi
        {16, {116, 344, 428, 140}},
    };
    for (const auto& c : cases) {
        const WindowRect box = information_box::placeOver({100, 200, 460, 300}, 140, c.distance);
        EXPECT_EQ(box.left, c.box.left) << c.distance;
        EXPECT_EQ(box.top, c.box.top) << c.distance;
        EXPECT_EQ(box.width, c.box.width) << c.distance;
        EXPECT_EQ(box.height, c.box.height) << c.distance;
    }
}

// Moved left and up only as far as the screen's edges need; larger than the screen: the screen.
TEST(FormDesign, RecordsTableStaysOnTheScreen) {
    const WindowRect screen{0, 30, 1024, 738};
    const struct {
        const char* name;
        WindowRect wanted;
        WindowRect placed;
    } cases[] = {
        {"fits where wanted", {100, 200, 736, 300}, {100, 200, 736, 300}},
        {"beyond the right and bottom edges", {330, 600, 736, 300}, {288, 468, 736, 300}},
        {"left of and above the screen", {-50, 0, 736, 300}, {0, 30, 736, 300}},
        {"wider and taller than the screen", {330, 600, 1200, 900}, {0, 30, 1024, 738}},
        {"wider only", {330, 100, 1800, 300}, {0, 100, 1024, 300}},
    };
    for (const auto& c : cases) {
        const WindowRect r = records_table::keptOnScreen(c.wanted, screen);
        EXPECT_EQ(r.left, c.placed.left) << c.name;
        EXPECT_EQ(r.top, c.placed.top) << c.name;
        EXPECT_EQ(r.width, c.placed.width) << c.name;
        EXPECT_EQ(r.height, c.placed.height) << c.name;
    }
}

}  // namespace
}  // namespace ardel::form_design

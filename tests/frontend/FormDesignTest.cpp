// The scaling rule of each window: the same above the design resolution, apart below it.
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

}  // namespace
}  // namespace ardel::form_design

// Where a picture goes in its control's frame.
#include <gtest/gtest.h>

#include "components/picture/picture.h"

namespace {

using components::DrawRect;
using components::PictureDrawRect;

// Runs PictureDrawRect on a table of picture and frame sizes and compares the rectangle it
// returns. Each row holds the arguments and the expected edges, and its name becomes the name of
// the test. The expected numbers fix the rounding as well as the rule, so a change from cutting to
// rounding shows up here.
struct Placement {
    const char* name;
    // The picture's width and height, then the frame's.
    int w, h, cw, ch;
    bool stretch, proportional, center;
    // Left, top, right and bottom, with right and bottom exclusive: {0, 2, 113, 86} is 113 wide
    // and 84 high.
    DrawRect expected;
};

class PlacementTest : public testing::TestWithParam<Placement> {};

TEST_P(PlacementTest, GivesTheRectangle) {
    const Placement& p = GetParam();
    // For 1000 x 900 in 113 x 89, fitting the width would need a height of 101, so the height is
    // fitted instead: 89 * 1000 / 900 is cut to 98, and (113 - 98) / 2 = 7 gives {7, 0, 105, 89}.
    // The 500 x 300 case expects a height of 35 where integer arithmetic gives 36, so the way the
    // ratio is computed matters.
    EXPECT_EQ(PictureDrawRect(p.w, p.h, p.cw, p.ch, p.stretch, p.proportional, p.center), p.expected);
}

// The window's frame is 113 x 89 with Center and Proportional on, unless a
// case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlacementTest,
    testing::Values(
        Placement{"Photograph", 640, 480, 113, 89, false, true, true, {0, 2, 113, 86}},
        Placement{"PhotographInScaledFrame", 640, 480, 139, 109, false, true, true, {0, 2, 139, 106}},
        Placement{"PhotographInFrameHeldAt200", 640, 480, 200, 178, false, true, true, {0, 14, 200, 164}},
        Placement{"SmallerPictureKeepsItsSize", 100, 80, 113, 89, false, true, true, {6, 4, 106, 84}},
        Placement{"PictureOfTheFrameSizeFillsIt", 113, 89, 113, 89, false, true, true, {0, 0, 113, 89}},
        Placement{"WiderOnlyIsReduced", 120, 50, 113, 89, false, true, true, {0, 21, 113, 68}},
        Placement{"OnePixelTooWideIsReduced", 114, 89, 113, 89, false, true, true, {0, 0, 113, 88}},
        Placement{"SquareFitsTheHeight", 300, 300, 113, 89, false, true, true, {12, 0, 101, 89}},
        Placement{"TallFitsTheHeight", 100, 200, 113, 89, false, true, true, {34, 0, 78, 89}},
        Placement{"WideFallsBackToTheHeight", 1000, 900, 113, 89, false, true, true, {7, 0, 105, 89}},
        Placement{"ExactRatioCutWithLongDouble", 500, 300, 60, 60, false, true, true, {0, 12, 60, 47}},
        Placement{"ExtremeAspectCollapsesToNothing", 1000, 1, 113, 89, false, true, true, {0, 44, 113, 44}},
        Placement{"NotCentred", 640, 480, 113, 89, false, true, false, {0, 0, 113, 84}},
        Placement{"StretchWithoutProportionalFills", 640, 480, 113, 89, true, false, true, {0, 0, 113, 89}},
        Placement{"StretchEnlargesASmallPicture", 20, 10, 113, 89, true, false, false, {0, 0, 113, 89}},
        Placement{"StretchAndProportionalEnlargeToFit", 50, 40, 113, 89, true, true, true, {1, 0, 112, 89}},
        Placement{"ZeroWidthWithinTheFrameKeepsItsSize", 0, 50, 113, 89, false, true, true, {56, 19, 56, 69}},
        Placement{"ZeroWidthTooTallTakesTheFrame", 0, 200, 113, 89, false, true, true, {0, 0, 113, 89}},
        Placement{"ZeroHeightStretchedTakesTheFrame", 50, 0, 113, 89, true, true, false, {0, 0, 113, 89}},
        Placement{"NoPictureIsAnEmptyRectangle", 0, 0, 113, 89, false, true, true, {56, 44, 56, 44}},
        Placement{"LargerUnscaledCentresTowardZero", 640, 480, 113, 89, false, false, true, {-263, -195, 377, 285}}),
    [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

}  // namespace

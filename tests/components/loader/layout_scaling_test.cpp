// Layout scaling at load: MulDiv's rounding, the font rule for the screen's
// density and the edge-by-edge scaling by the measured text height.

#include <gtest/gtest.h>

#include <climits>

#include "components/loader/layout_scaling.h"
#include "components/controls/mul_div.h"
#include "tests/ui/window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace {

using components::MulDiv;

// Checks the scaling arithmetic by itself and then its outcome in finished windows. Two rules meet
// here: the screen's density changes the height of the window font, while the ratio of the
// measured text height to the design's 13 moves and sizes the controls. Tests that pass a text
// height to window_test::Screen set that ratio directly, whatever the real font measures. The last
// two tests ask the current screen for real measurements instead.
struct MulDivCase {
    int number, numerator, denominator, result;
};

TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    // Halves go away from zero on both sides: 5 x 1 / 2 = 2.5 gives 3 and -2.5 gives -3. The
    // layout's own numbers are here too: 232 x 16 / 13 = 285.54 gives 286. The last row needs a
    // product of 62 bits before the division brings it back into range.
    const MulDivCase cases[] = {
        {5, 1, 2, 3},       {-5, 1, 2, -3},   {5, -1, 2, -3},   {-5, -1, -2, -3}, {3, 1, 2, 2},
        {1, 1, 3, 0},       {2, 1, 3, 1},     {-2, 1, 3, -1},   {232, 16, 13, 286}, {24, 16, 13, 30},
        {-11, 144, 96, -17}, {-11, 120, 96, -14}, {8, 102, 72, 11}, {0, 7, 3, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // no overflow in between
    };
    for (const MulDivCase& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(MulDiv, ZeroDenominatorOrOverflowGivesMinusOne) {
    // The error value is also an ordinary result, as -2 x 1 / 3 gives -1 above, so a caller cannot
    // tell the two apart by the value alone.
    EXPECT_EQ(MulDiv(5, 3, 0), -1);
    EXPECT_EQ(MulDiv(INT_MAX, 2, 1), -1);
    EXPECT_EQ(MulDiv(INT_MIN, 2, 1), -1);
}

struct FontCase {
    int ppi, height;
};

TEST(FontRule, ScalesTheWindowFontExceptWhereItIsTheDefaultFont) {
    // At 102 ppi plain scaling would give -11 x 102 / 96 = -11.69, rounded to -12, yet the default
    // font stays at -11. At 120 ppi it does scale: -13.75 becomes -14.
    for (const FontCase c : {FontCase{96, -11}, FontCase{102, -11}, FontCase{120, -14}, FontCase{144, -17}}) {
        TForm1 form(window_test::Screen(c.ppi, 13));
        EXPECT_EQ(form.WindowFont().Height, c.height) << c.ppi << " ppi";
        EXPECT_EQ(W(form)->font().pixelSize(), -c.height) << c.ppi << " ppi";
        EXPECT_EQ(W(form.Button1)->geometry(), QRect(24, 136, 97, 33)) << "T = 13 scales nothing";
    }
}

TEST(FontRule, AnyOtherFontIsScaledAtEveryOtherDensity) {
    components::TWindowFont font;
    font.Name = "Arial";
    EXPECT_EQ(components::ScaledFontHeight(font, 96, 102), -12);
    // Starting again from the default font leaves bold as the only difference, so bold alone is
    // enough to end the exception.
    font = components::TWindowFont();
    font.Bold = true;
    EXPECT_EQ(components::ScaledFontHeight(font, 96, 102), -12);
    EXPECT_EQ(components::ScaledFontHeight(components::TWindowFont(), 96, 96), -11);
    EXPECT_EQ(components::ScaledFontHeight(components::TWindowFont(), 96, 95), -11);
    // The exception no longer applies at 104 ppi: -11.92 rounds to -12. At 95 ppi, -10.89 rounds
    // to -11 with or without it.
    EXPECT_EQ(components::ScaledFontHeight(components::TWindowFont(), 96, 104), -12);
}

struct Scaled {
    const char* control;
    QRect geometry;
};

void ExpectGeometries(const TForm1& form, std::initializer_list<Scaled> expected) {
    // Widgets are found by their object name, which the loader sets to the control's name. A name
    // that matches nothing gives a null pointer, so only existing controls may be listed.
    for (const Scaled& s : expected)
        EXPECT_EQ(components::platform::qt::Client(form).findChild<QWidget*>(s.control)->geometry(), s.geometry) << s.control;
}

TEST(LayoutScaling, TextHeightOf16ScalesEdgeByEdge) {
    TForm1 form(window_test::Screen(96, 16));
    // Both edges are scaled and the size is their difference. Image1's top 24 becomes 30 and its
    // bottom 24 + 89 = 113 becomes 139, which leaves a height of 109; scaling the height 89 by
    // itself would give 110.
    ExpectGeometries(form, {{"Button1", {30, 167, 119, 41}},
                            {"Button2", {187, 167, 119, 41}},
                            {"Image1", {286, 30, 139, 109}},
                            {"Edit1", {79, 49, 149, 21}},  // a field keeps its font's height
                            {"Edit2", {79, 98, 149, 21}}});
    EXPECT_EQ(W(form.Label3)->pos(), QPoint(98, 246));
    EXPECT_EQ(W(form.Label3)->height(), 13) << "labels fit their text in the unscaled font";
    // The window keeps its stored outer size and place; only what lies inside it is scaled.
    EXPECT_EQ(form.OuterSize(), (components::platform::Size{427, 317}));
    EXPECT_EQ(W(form)->pos(), QPoint(414, 161));
    EXPECT_EQ(W(form)->font().pixelSize(), 11);
}

TEST(LayoutScaling, PictureFrameIsHeldWithin200By200) {
    TForm1 form(window_test::Screen(96, 26));
    // The factor is 26 / 13 = 2, so the frame of 113 x 89 would become 226 x 178. The width is cut
    // to 200, and the height, within its limit, stays at 178.
    EXPECT_EQ(W(form.Image1)->geometry(), QRect(464, 48, 200, 178));
}

TEST(LayoutScaling, TextHeightOf13ScalesNothing) {
    TForm1 form(window_test::Screen(96, 13));
    ExpectGeometries(form, {{"Button1", {24, 136, 97, 33}}, {"Image1", {232, 24, 113, 89}}, {"Edit2", {64, 80, 121, 21}}});
}

TEST(LayoutScaling, MeasuresTheRealFontAt96PpiAs13) {
    const components::TScreenMetrics screen = components::TScreenMetrics::Current();
    TForm1 form(window_test::Screen(96));
    EXPECT_EQ(screen.TextHeight(form.WindowFont()), 13);
}

// The text height that scales the layout is the line height that fitted
// labels take, at every font size: at 120 ppi the window font of 14 pixels
// measures 16, not the 17 that counting the leading would give.
TEST(LayoutScaling, TextHeightIsTheLineHeightOfFittedLabels) {
    const components::TScreenMetrics screen = components::TScreenMetrics::Current();
    TForm1 form(window_test::Screen(96));
    // The first three sizes are those the window font takes at 96, 120 and 144 ppi.
    for (int pixels : {11, 14, 17, 25}) {
        components::TWindowFont font = form.WindowFont();
        font.Height = -pixels;
        // The label refits itself when its font changes, so its height can be read on the next
        // line.
        W(form.Label3)->setFont(components::platform::qt::ToQFont(font.ToFontSpec()));
        EXPECT_EQ(screen.TextHeight(font), W(form.Label3)->height()) << pixels << " px";
    }
}

}  // namespace

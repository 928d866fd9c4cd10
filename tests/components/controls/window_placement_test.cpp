// Where the main window opens: at its stored place when its whole frame
// fits the usable area of the screen, else moved the least that makes it
// fit, and cut to the area where it is larger.

#include <gtest/gtest.h>

#include <QScreen>
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "components/platform/qt/screen_placement.h"
#include "tests/ui/window_fixture.h"

namespace {

using components::PlacedInside;

struct PlacementCase {
    const char* what;
    QRect area;
    QRect expected;
};

// The stored frame: 427 x 317 at 414, 161.
const QRect kStored(414, 161, 427, 317);

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

TEST(WindowPlacement, KeepsTheStoredPlaceWhileTheFrameFitsElseMovesItTheLeast) {
    const PlacementCase cases[] = {
        {"a desktop screen", {0, 0, 1280, 1024}, kStored},
        {"exactly wide and high enough", {0, 0, 841, 478}, kStored},
        {"one pixel too narrow", {0, 0, 840, 478}, {413, 161, 427, 317}},
        {"one pixel too low", {0, 0, 841, 477}, {414, 160, 427, 317}},
        {"640 x 480", {0, 0, 640, 480}, {213, 161, 427, 317}},
        {"800 x 600", {0, 0, 800, 600}, {373, 161, 427, 317}},
        {"600 x 400", {0, 0, 600, 400}, {173, 83, 427, 317}},
        {"a panel above the area", {0, 200, 1280, 824}, {414, 200, 427, 317}},
        {"a panel at the left", {480, 0, 800, 1024}, {480, 161, 427, 317}},
        {"a screen to the right of the first", {1280, 0, 1024, 768}, {1280, 161, 427, 317}},
        {"a screen above the first", {0, -768, 1024, 768}, {414, -317, 427, 317}},
        {"exactly the frame's size", {0, 0, 427, 317}, {0, 0, 427, 317}},
        {"too narrow for the frame", {0, 0, 400, 1024}, {0, 161, 400, 317}},
        {"too low for the frame", {0, 0, 1280, 240}, {414, 0, 427, 240}},
        {"smaller both ways, not at the origin", {100, 50, 320, 240}, {100, 50, 320, 240}},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(Text(PlacedInside(kStored, c.area)), Text(c.expected)) << c.what;
}

TEST(WindowPlacement, AFrameWithoutAnAreaStaysWhereItIs) {
    EXPECT_EQ(Text(PlacedInside(kStored, QRect())), Text(kStored));
}

// The frame of the shown main window on the test's screen, by the usable
// area of that screen (the tests run on several).
TEST(WindowPlacement, TheShownWindowsFrameLiesOnItsScreen) {
    const PlacementCase screens[] = {
        {"1280 x 1024", {0, 0, 1280, 1024}, kStored},
        {"800 x 800, the platform's own", {0, 0, 800, 800}, {373, 161, 427, 317}},
        {"640 x 480", {0, 0, 640, 480}, {213, 161, 427, 317}},
        {"320 x 240", {0, 0, 320, 240}, {0, 0, 320, 240}},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto screen = std::find_if(std::begin(screens), std::end(screens),
                                     [&](const PlacementCase& c) { return c.area == area; });
    ASSERT_NE(screen, std::end(screens)) << "no expectation for a screen of " << Text(area);
    const std::unique_ptr<TForm1> form = window_test::ShownForm();
    ASSERT_FALSE(W(*form)->windowHandle()->frameMargins().isNull()) << "the platform draws a frame";
    EXPECT_EQ(Text(W(*form)->frameGeometry()), Text(screen->expected)) << screen->what;
    EXPECT_EQ(form->DesignedPosition(), (components::platform::Point{kStored.x(), kStored.y()})) << "the stored place is kept as stored";
}

}  // namespace

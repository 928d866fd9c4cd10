// Auto-scroll: the ranges follow the controls, the bars show only while the
// client area is smaller than the ranges, and the steps are 8 pixels and
// nine tenths of the client size.

#include <gtest/gtest.h>

#include <QScrollBar>

#include "components/platform/qt/client_scroll_area.h"
#include "tests/ui/window_fixture.h"
#include "tests/support/qt_widgets.h"

namespace {

// Shows the real form and measures its scroll area through Qt's own bars and widgets. The members
// are initialised in order of declaration: `area` is taken from `form` and the bars from `area`,
// so their order must stay.
class AutoScroll : public testing::Test {
protected:
    std::unique_ptr<TForm1> form = window_test::ShownForm();
    components::platform::qt::ClientScrollArea& area = components::platform::qt::ScrollArea(*form);
    QScrollBar& hbar = *area.horizontalScrollBar();
    QScrollBar& vbar = *area.verticalScrollBar();

    void ResizeClient(int width, int height) {
        W(*form)->resize(width, height);
        // Lets pending layout and show events run, so that the bars have settled before a test
        // looks at them.
        QApplication::processEvents();
    }
};

TEST_F(AutoScroll, RangesReachTheFurthestEdgesOfTheVisibleControls) {
    // Left plus width of the control furthest right, and top plus height of the lowest one: 345 by
    // 213. These may be different controls, so hiding Image1 below narrows the range to 249 and
    // leaves the height at 213.
    EXPECT_EQ(area.Range(), QSize(232 + 113, 200 + 13));
    W(form->Image1)->hide();
    EXPECT_EQ(area.Range(), QSize(152 + 97, 213)) << "Button2's right edge; Label3's bottom edge";
    W(form->Image1)->show();
    EXPECT_EQ(area.Content()->size(), QSize(345, 213));
}

TEST_F(AutoScroll, BarsShowOnlyWhileTheClientAreaIsSmaller) {
    ResizeClient(427, 317);
    EXPECT_FALSE(hbar.isVisible());
    EXPECT_FALSE(vbar.isVisible());
    // 200 is less than the range's 345, while 317 still exceeds 213 even with the horizontal bar
    // taking its strip, so one bar does not bring on the other.
    ResizeClient(200, 317);
    EXPECT_TRUE(hbar.isVisible());
    EXPECT_FALSE(vbar.isVisible());
    ResizeClient(427, 150);
    EXPECT_FALSE(hbar.isVisible());
    EXPECT_TRUE(vbar.isVisible());
    ResizeClient(1000, 800);
    EXPECT_FALSE(hbar.isVisible());
    EXPECT_FALSE(vbar.isVisible());
    EXPECT_EQ(W(form->Button1)->geometry(), QRect(24, 136, 97, 33)) << "controls stay where they were";
}

TEST_F(AutoScroll, ALongerResultLineBeyondTheRightEdgeShowsTheHorizontalBar) {
    // Just wider than the usual range of 345, so no bar shows until the label, starting at 80,
    // grows wider than 280.
    ResizeClient(360, 317);
    ASSERT_FALSE(hbar.isVisible());
    form->Label3->SetCaption("1000000000000000 $ = 62500000000000000 руб.");
    QApplication::processEvents();
    // The label's width depends on the font, so it is read from the widget and not written as a
    // number.
    EXPECT_EQ(area.Range().width(), 80 + W(form->Label3)->width());
    EXPECT_TRUE(hbar.isVisible());
    form->Label3->SetCaption("=");
    QApplication::processEvents();
    EXPECT_FALSE(hbar.isVisible());
}

TEST_F(AutoScroll, ArrowsStep8PixelsAndTheTrackNineTenthsOfTheClient) {
    ResizeClient(100, 80);
    ASSERT_TRUE(hbar.isVisible());
    // Read after the resize, because visible bars take their space from the viewport and the page
    // step depends on what is left.
    const int clientWidth = area.viewport()->width();
    const int clientHeight = area.viewport()->height();
    hbar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(hbar.value(), 8);
    hbar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    // Integer division rounds down: a client 86 wide gives a page of 77, so the value would be 85.
    EXPECT_EQ(hbar.value(), 8 + clientWidth * 9 / 10);
    hbar.triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(hbar.value(), 8);
    vbar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(vbar.value(), clientHeight * 9 / 10);
    EXPECT_EQ(area.Content()->pos(), QPoint(-8, -(clientHeight * 9 / 10))) << "all controls move together";
}

TEST_F(AutoScroll, AControlReceivingTheFocusOutOfViewIsScrolledIntoView) {
    ResizeClient(90, 100);
    const int clientHeight = area.viewport()->height();
    ASSERT_LT(area.viewport()->width(), 97) << "Button2 is wider than the client area";
    W(form->Button2)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(hbar.value(), 152) << "a control wider than the client shows its left edge";
    // Button2's bottom edge lies at 169. The client is at most 100 high, so this value is at least
    // 69, which leaves Edit1's top edge at 40 above the view for the next step.
    EXPECT_EQ(vbar.value(), 136 + 33 - clientHeight) << "just enough to show its bottom edge";
    // Button2 is last in the tab order, so Tab wraps round to Edit1 and the area has to scroll
    // back left and up.
    QTest::keyClick(W(form->Button2), Qt::Key_Tab);
    EXPECT_EQ(hbar.value(), 64) << "Edit1's left edge";
    EXPECT_EQ(vbar.value(), 40) << "Edit1's top edge";
}

}  // namespace
